import QtQuick
import QtTest
import appclient

// AppIcon draws the interface's icons in its tint through the "icon" image provider, at twice its
// size, and follows the theme at once. The window beneath is white.
Item {
    id: root
    width: 200
    height: 200

    Component {
        id: iconComponent
        AppIcon {}
    }

    TestCase {
        name: "AppIcon"
        when: windowShown

        // The check mark's corner point is (9, 17) of its 24 x 24 drawing: (18, 34) at 48 px.
        readonly property point checkCorner: Qt.point(18, 34)

        function createIcon(properties) {
            const icon = createTemporaryObject(iconComponent, root, properties);
            verify(icon !== null);
            return icon;
        }

        function image(icon) {
            return findChild(icon, "appIconImage");
        }

        function cleanup() {
            Theme.darkMode = false;
        }

        function test_rendersAtTwiceItsSize_data() {
            return [
                { tag: "no size: 22 px", size: undefined, expectedItem: 22, expectedSource: 44 },
                { tag: "14 px", size: 14, expectedItem: 14, expectedSource: 28 },
                { tag: "18.5 px", size: 18.5, expectedItem: 18.5, expectedSource: 37 },
                { tag: "10.25 px", size: 10.25, expectedItem: 10.25, expectedSource: 20 }
            ];
        }

        function test_rendersAtTwiceItsSize(data) {
            const properties = { source: "qrc:/icons/close.svg" };
            if (data.size !== undefined) {
                properties.width = data.size;
                properties.height = data.size;
            }
            const icon = createIcon(properties);
            compare(icon.width, data.expectedItem);
            compare(icon.height, data.expectedItem);
            compare(image(icon).sourceSize, Qt.size(data.expectedSource, data.expectedSource));
            compare(image(icon).status, Image.Ready);
        }

        function test_drawsInItsTint() {
            const icon = createIcon({ source: "qrc:/icons/check.svg", width: 48, height: 48, tint: "#ff0000" });
            const red = grabImage(icon);
            compare(red.pixel(checkCorner.x, checkCorner.y), Qt.color("#ff0000"));
            compare(red.pixel(44, 44), Qt.color("#ffffff"));

            icon.tint = "#0000ff";
            compare(grabImage(icon).pixel(checkCorner.x, checkCorner.y), Qt.color("#0000ff"));
        }

        function test_defaultTintFollowsTheTheme() {
            const icon = createIcon({ source: "qrc:/icons/check.svg", width: 48, height: 48 });
            compare(grabImage(icon).pixel(checkCorner.x, checkCorner.y), Qt.color("#3a4555"));
            Theme.darkMode = true;
            compare(grabImage(icon).pixel(checkCorner.x, checkCorner.y), Qt.color("#f3f7ff"));
        }

        function test_keepsTheDrawingsProportionsInAWideItem() {
            const icon = createIcon({ source: "qrc:/icons/check.svg", width: 96, height: 48 });
            compare(image(icon).paintedWidth, 48);
            compare(image(icon).paintedHeight, 48);
            // Centred: the corner point lies 24 px further right than in a square item.
            const grabbed = grabImage(icon);
            compare(grabbed.pixel(24 + checkCorner.x, checkCorner.y), Qt.color("#3a4555"));
            compare(grabbed.pixel(checkCorner.x, checkCorner.y), Qt.color("#ffffff"));
        }

        function test_drawsNothingWithoutAnInterfaceIcon_data() {
            return [
                { tag: "empty source", source: "" },
                { tag: "not an interface icon", source: "qrc:/branding/logo.svg" },
                { tag: "unknown icon", source: "qrc:/icons/no-such-icon.svg" }
            ];
        }

        function test_drawsNothingWithoutAnInterfaceIcon(data) {
            if (data.tag === "unknown icon")
                ignoreWarning(new RegExp("Failed to get image from provider"));
            const icon = createIcon({ source: data.source, width: 24, height: 24, tint: "#000000" });
            verify(image(icon).status !== Image.Ready);
            const grabbed = grabImage(icon);
            for (let y = 0; y < 24; y += 2) {
                for (let x = 0; x < 24; x += 2)
                    compare(grabbed.pixel(x, y), Qt.color("#ffffff"), "pixel " + x + ", " + y);
            }
        }
    }
}
