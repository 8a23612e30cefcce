import QtQuick
import QtTest
import appclient

// The flash message: where it sits, what it shows, that it leaves by itself after the latest call,
// and that it never takes a click.
Item {
    id: root
    width: 400
    height: 300

    MouseArea {
        id: beneath
        anchors.fill: parent
        property int clicks: 0
        onClicked: clicks += 1
    }

    Component {
        id: flashComponent
        FlashMessage {
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            z: 80
        }
    }

    Component {
        id: pageComponent
        Item {}
    }

    TestCase {
        name: "FlashMessage"
        when: windowShown

        function createFlash(parentItem) {
            const flash = createTemporaryObject(flashComponent, parentItem === undefined ? root : parentItem);
            verify(flash !== null);
            return flash;
        }

        function child(flash, name) {
            return findChild(flash, name);
        }

        function cleanup() {
            Theme.darkMode = false;
            beneath.clicks = 0;
        }

        function test_widthFollowsItsParent_data() {
            return [
                { tag: "narrow page: 16 px clear each side", width: 400, expected: 368 },
                { tag: "wide page: 440 at most", width: 600, expected: 440 },
                { tag: "no parent", width: undefined, expected: 440 }
            ];
        }

        function test_widthFollowsItsParent(data) {
            let parentItem = null;
            if (data.width !== undefined)
                parentItem = createTemporaryObject(pageComponent, root, { width: data.width, height: 200 });
            const flash = createFlash(parentItem);
            compare(flash.width, data.expected);
        }

        function test_showsAndLeavesByItself() {
            const flash = createFlash();
            const hideTimer = findChild(flash, "flashHideTimer");
            verify(!flash.visible);
            verify(flash.y < -flash.height);

            flash.showSuccess("Saved", "");
            verify(flash.active);
            verify(hideTimer.running);
            compare(hideTimer.interval, 2800);
            tryCompare(flash, "y", 16);
            tryCompare(flash, "opacity", 1);
            verify(flash.visible);

            // The 2800 ms are up.
            hideTimer.stop();
            hideTimer.triggered();
            verify(!flash.active);
            tryCompare(flash, "visible", false);
            tryCompare(flash, "y", -flash.height - 12);
            // A hiding card keeps its texts.
            compare(flash.title, "Saved");
        }

        // Two calls: the card stays up, shows the second texts, and leaves displayDuration after
        // the second call. Timers never fire early, so these bounds hold however slow the machine.
        function test_theLatestCallRestartsTheCount() {
            const flash = createFlash();
            flash.displayDuration = 800;
            const activeChanges = createTemporaryObject(spyComponent, root, { target: flash, signalName: "activeChanged" });
            const firstCall = Date.now();
            flash.showSuccess("Copied", "The code is on the clipboard");
            wait(300);
            const secondCall = Date.now();
            flash.showError("Failed", "Try again");
            // Unless the machine stalled past the first deadline, the card never left in between.
            if (secondCall - firstCall < flash.displayDuration)
                compare(activeChanges.count, 1);
            verify(flash.active);
            compare(flash.success, false);
            compare(flash.title, "Failed");
            compare(flash.message, "Try again");
            tryCompare(flash, "active", false, 5000);
            const shownFor = Date.now() - secondCall;
            verify(shownFor >= flash.displayDuration - 5, "hid " + shownFor + " ms after the second call");
        }

        function test_missingTextsAreEmpty() {
            const flash = createFlash();
            flash.showError(undefined, null);
            compare(flash.title, "");
            compare(flash.message, "");
            verify(!child(flash, "flashMessageText").visible);
            // The title line is laid out even when empty.
            verify(child(flash, "flashTitle").height > 0);
        }

        function test_cardShrinksToTheTitleWithoutAMessage() {
            const flash = createFlash();
            flash.showSuccess("Saved", "");
            const title = child(flash, "flashTitle");
            const card = child(flash, "flashCard");
            tryCompare(card, "height", Math.max(25, title.height) + 22);
            compare(flash.height, card.height);
            flash.showSuccess("Saved", "Your order is paid");
            tryVerify(() => card.height > Math.max(25, title.height) + 22);
        }

        function test_longTextsAreCutWithAnEllipsis_data() {
            const longText = new Array(60).join("word ");
            return [
                { tag: "title: two lines", name: "flashTitle", title: longText, message: "", lines: 2 },
                { tag: "message: three lines", name: "flashMessageText", title: "Saved", message: longText, lines: 3 }
            ];
        }

        function test_longTextsAreCutWithAnEllipsis(data) {
            const flash = createFlash();
            flash.showSuccess(data.title, data.message);
            const text = child(flash, data.name);
            tryCompare(text, "lineCount", data.lines);
            verify(text.truncated);
        }

        function test_successAndFailureLooks_data() {
            return [
                { tag: "success, light", success: true, dark: false, fill: "#eaf7ee", border: "#bee0c8", badge: "#0aa388", glyph: "qrc:/icons/check.svg", tint: "#ffffff" },
                { tag: "failure, light", success: false, dark: false, fill: "#fdecec", border: "#f1b8b8", badge: "#d23030", glyph: "qrc:/icons/close.svg", tint: "#ffffff" },
                { tag: "success, dark", success: true, dark: true, fill: "#15301f", border: "#3b6f4d", badge: "#5fd3a0", glyph: "qrc:/icons/check.svg", tint: "#0b1322" },
                { tag: "failure, dark", success: false, dark: true, fill: "#351b1f", border: "#7a3a43", badge: "#ff8a8a", glyph: "qrc:/icons/close.svg", tint: "#0b1322" }
            ];
        }

        function test_successAndFailureLooks(data) {
            const flash = createFlash();
            flash.show(data.success, "Title", "");
            Theme.darkMode = data.dark;
            const card = child(flash, "flashCard");
            compare(card.color, Qt.color(data.fill));
            compare(card.border.color, Qt.color(data.border));
            compare(child(flash, "flashBadge").color, Qt.color(data.badge));
            compare(String(child(flash, "flashGlyph").source), data.glyph);
            compare(child(flash, "flashGlyph").tint, Qt.color(data.tint));
            // The theme switch changes the look only: the card stays up.
            verify(flash.active);
        }

        function test_clicksReachWhatLiesBeneath() {
            const flash = createFlash();
            flash.showSuccess("Saved", "");
            tryCompare(flash, "y", 16);
            mouseClick(flash, flash.width / 2, flash.height / 2);
            compare(beneath.clicks, 1);
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
