import QtQuick

// A step that replaces the one whose control held the keyboard (the code sent, the code checked,
// the password set, a resend under way): the keyboard, left on a control out of sight or on
// nothing, goes to the view's start, where nothing shows focus and the next Tab reaches the first
// control of the step now shown. No field of the step takes it by itself, so a click leaves no
// caret and no ring in it. A step shown while the keyboard is somewhere else in sight leaves it
// there.
QtObject {
    id: keeper

    required property Item step
    // The view's start: its root.
    required property Item start

    // Once the change of steps has settled: the old step hides in the same turn.
    readonly property Timer settle: Timer {
        interval: 0
        onTriggered: keeper.takeIfLost()
    }

    readonly property Connections stepShown: Connections {
        target: keeper.step

        function onVisibleChanged() {
            if (keeper.step.visible)
                keeper.settle.restart();
        }
    }

    // Nobody holds the keyboard, a control out of sight does, or only what stands around the view
    // does: the scope it fell back to as its control went.
    function lost(focused) {
        if (!focused || !focused.visible)
            return true;
        for (let at = keeper.start.parent; at; at = at.parent) {
            if (at === focused)
                return true;
        }
        return false;
    }

    function takeIfLost() {
        const window = keeper.step.Window.window;
        if (window && keeper.step.visible && keeper.lost(window.activeFocusItem))
            keeper.start.forceActiveFocus(focusOrigin.keyboard ? Qt.TabFocusReason : Qt.OtherFocusReason);
    }
}
