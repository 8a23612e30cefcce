import QtQuick
import QtTest
import appclient

// The loading overlay: declared in a small page, it covers and blocks the whole window while
// active, and only its parent with coverWindow false.
Item {
    id: root
    width: 400
    height: 300

    // A control under the whole window, and one that holds the keyboard focus.
    MouseArea {
        id: beneath
        anchors.fill: parent
        hoverEnabled: true
        property int presses: 0
        onPressed: presses += 1
    }

    TextInput {
        id: focusedField
        width: 100
        height: 20
        focus: true
    }

    Item {
        id: page
        x: 100
        y: 100
        width: 120
        height: 80
    }

    Component {
        id: overlayComponent
        PageLoadingOverlay {}
    }

    TestCase {
        name: "PageLoadingOverlay"
        when: windowShown

        function createOverlay(properties) {
            const overlay = createTemporaryObject(overlayComponent, page, properties || {});
            verify(overlay !== null);
            return overlay;
        }

        function overlayLayer(overlay) {
            return findChild(overlay, "overlayLayer");
        }

        function init() {
            beneath.presses = 0;
            Theme.darkMode = false;
        }

        function cleanup() {
            Theme.darkMode = false;
        }

        function test_coversAndBlocksTheWholeWindow() {
            const overlay = createOverlay({ active: true });
            const shown = overlayLayer(overlay);
            const windowContent = root.Window.window.contentItem;
            compare(overlay.overlayParent, windowContent);
            compare(shown.parent, windowContent);
            compare(shown.z, 95);
            compare(shown.width, windowContent.width);
            compare(shown.height, windowContent.height);
            verify(shown.visible);
            verify(findChild(overlay, "overlaySpinner").running);

            // Far outside the page that declares it.
            mousePress(root, 10, 280);
            mouseRelease(root, 10, 280);
            mouseMove(root, 380, 20);
            compare(beneath.presses, 0);
            verify(!beneath.containsMouse);
            // The keyboard focus stays where it was.
            verify(focusedField.activeFocus);

            overlay.active = false;
            verify(!shown.visible);
            verify(!findChild(overlay, "overlaySpinner").running);
            mouseClick(root, 10, 280);
            compare(beneath.presses, 1);
        }

        function test_coversOnlyItsParentWhenAsked() {
            const overlay = createOverlay({ active: true, coverWindow: false, z: 7 });
            const shown = overlayLayer(overlay);
            compare(overlay.overlayParent, page);
            compare(shown.parent, page);
            compare(shown.width, page.width);
            compare(shown.height, page.height);
            compare(shown.z, 7);
            mouseClick(root, page.x + 10, page.y + 10);
            compare(beneath.presses, 0);
            mouseClick(root, 10, 280);
            compare(beneath.presses, 1);
        }

        function test_veilFollowsTheThemeWhileShown() {
            const overlay = createOverlay({ active: true });
            const veil = findChild(overlay, "overlayVeil");
            compare(veil.opacity, 0.62);
            compare(veil.color, Qt.color("#ffffff"));
            Theme.darkMode = true;
            compare(veil.opacity, 0.56);
            compare(veil.color, Qt.color("#181818"));
            verify(overlayLayer(overlay).visible);
        }

        function test_layerGoesWithTheOverlay() {
            const windowContent = root.Window.window.contentItem;
            const childrenBefore = windowContent.children.length;
            const overlay = createOverlay({ active: true });
            compare(windowContent.children.length, childrenBefore + 1);
            overlay.destroy();
            tryCompare(windowContent.children, "length", childrenBefore);
            mouseClick(root, 10, 280);
            compare(beneath.presses, 1);
        }
    }
}
