import QtQuick
import QtQuick.Layouts

import appclient

// The card a sign-in view holds its form in: centred in the view, as wide as the view, 64 px lower
// than the view up to a limit, with the form's blocks in one column from the top. Hidden blocks take
// no room.
//
// A form that needs more room than that (a low window, the password step with its messages) makes
// the card as tall as the form, and the view scrolls: by the wheel or a drag, and by itself to
// keep the control that takes the keyboard's focus in sight. A form that fits scrolls not at all.
Flickable {
    id: scroller
    objectName: "signInScroll"

    required property SignInView view
    property int heightLimit: 560
    // The view's blocks, top to bottom, below the top spacer.
    default property alias content: column.data
    // Kept clear above and below the focused control when it is scrolled into sight.
    readonly property int focusMargin: 16

    // Scrolls as little as it takes to show `item`, a control inside the card.
    function bringIntoView(item) {
        if (!scroller.interactive)
            return;
        const box = item.mapToItem(scroller.contentItem, 0, 0, item.width, item.height);
        let top = scroller.contentY;
        if (box.y + box.height + scroller.focusMargin > top + scroller.height)
            top = box.y + box.height + scroller.focusMargin - scroller.height;
        if (box.y - scroller.focusMargin < top)
            top = box.y - scroller.focusMargin;
        scroller.contentY = Math.max(0, Math.min(top, scroller.contentHeight - scroller.height));
    }

    function holds(item) {
        for (let candidate = item; candidate; candidate = candidate.parent) {
            if (candidate === shell)
                return true;
        }
        return false;
    }

    anchors.fill: parent
    contentWidth: width
    contentHeight: Math.max(height, shell.height + 64)
    interactive: contentHeight > height
    boundsBehavior: Flickable.StopAtBounds
    clip: interactive

    Connections {
        target: scroller.Window.window

        function onActiveFocusItemChanged() {
            const focused = scroller.Window.activeFocusItem;
            if (focused && scroller.holds(focused))
                scroller.bringIntoView(focused);
        }
    }

    Rectangle {
        id: shell
        objectName: "signInCard"

        // What the card is given when the form fits in it.
        readonly property real fittedHeight: Math.max(0, Math.min(scroller.height - 64, scroller.heightLimit))

        y: (scroller.contentHeight - height) / 2
        width: scroller.width
        height: Math.max(fittedHeight, column.implicitHeight + 48)
        radius: 34
        color: scroller.view.shellColor

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 24
            spacing: 18

            Item {
                Layout.preferredHeight: 8
                Layout.fillWidth: true
            }
        }
    }
}
