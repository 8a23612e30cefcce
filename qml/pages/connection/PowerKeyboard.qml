import QtQuick

import appclient

// Keeps the keyboard on the connection page's power control: the shell hands it there (take()),
// and a power control that goes out of sight with the keyboard on it (the empty page's gives way
// to the plan card's as the plans arrive) passes it to the one shown next. Not taken from anything
// that holds the keyboard meanwhile (a pop-up, the menu), nor kept once the user has moved on.
QtObject {
    id: keeper

    // The page the power controls are on, and whether it is the one in front.
    required property Item page
    required property bool pageActive

    // The power control shown (the plan card's or the empty state's); var, as the 6.4 compiler
    // mistakes an Item property read through a local for a value type. And whether the keyboard
    // was on a power control when it last left one for something in sight.
    property var control: null
    property bool heldKeyboard: false

    readonly property FocusReturn focusReturn: FocusReturn {}

    function take(reason) {
        if (keeper.control && keeper.control.visible)
            keeper.control.forceActiveFocus(reason);
        else
            keeper.page.forceActiveFocus(reason);
    }

    // A hero panel's power control has come into sight.
    function shown(control) {
        keeper.control = control;
        if (keeper.heldKeyboard && !control.activeFocus)
            Qt.callLater(keeper.passOn);
    }

    // Gone out of sight, a power control keeps the claim; left by the user (Tab, a click
    // elsewhere), it gives it up. Seen once the change has settled.
    function focusChanged(control) {
        if (control.activeFocus)
            keeper.heldKeyboard = true;
        else
            Qt.callLater(keeper.noteLeft);
    }

    function noteLeft() {
        if (keeper.control && keeper.control.visible && !keeper.control.activeFocus)
            keeper.heldKeyboard = false;
    }

    function pageLeft() {
        keeper.heldKeyboard = false;
    }

    function passOn() {
        const control = keeper.control;
        if (!keeper.heldKeyboard || !keeper.pageActive || !control || !control.visible || control.activeFocus)
            return;
        // Lost: on nothing, on something out of sight, or back on a scope around the page.
        const focused = keeper.page.Window.activeFocusItem;
        if (focused && focused.visible && !keeper.focusReturn.isInside(keeper.page, focused))
            return;
        control.forceActiveFocus(Qt.TabFocusReason);
    }
}
