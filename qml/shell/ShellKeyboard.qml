import QtQuick

import appclient

// Where the keyboard goes as the shell changes what it shows. What held it and leaves sight with
// its page (a sign-in view left, a pop-up closed after the page changed, a window that comes back
// to the front after a log-in was answered) hands it to the page now shown, where the user's next
// step is; the side menu takes it as it slides in and gives it back to the menu button as it goes.
// Whether the keyboard gave a focus is focusOrigin's to say, through FocusReturn.keyboardFocused().
QtObject {
    id: keyboard

    // The MainView it serves (var: a file cannot name the type of the file that makes it).
    required property var shell
    // The header's menu button, which gets the keyboard back when the menu goes.
    required property Item menuButton
    // The side menu's page: takeFocus(byKeyboard) and hasFocus().
    required property var menuPage

    // The menu came by the keyboard: its first control shows the focus ring, and the menu button
    // gets the keyboard back with its ring when it goes.
    property bool menuByKeyboard: false
    // How the keyboard is handed to the page shown once a page switch has taken effect.
    property int laterFocusReason: Qt.OtherFocusReason

    readonly property FocusReturn focusReturn: FocusReturn {}

    function keyboardFocused(item) {
        return keyboard.focusReturn.keyboardFocused(item);
    }

    function isInside(item, ancestor) {
        return keyboard.focusReturn.isInside(item, ancestor);
    }

    // A page, or a view's start, that holds the keyboard itself (handed over as it showed): Tab
    // goes on into it and Shift+Tab to what stands before it, as from a control there. Qt Quick
    // would start Tab over at the top of the window from an item outside its Tab chain.
    function continueTabChain(event) {
        const focused = keyboard.shell.Window.activeFocusItem;
        if (!focused || focused.activeFocusOnTab || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier)) !== 0)
            return;
        if (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab)
            return;
        const backwards = event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier) !== 0;
        const next = focused.nextItemInFocusChain(!backwards);
        if (!next || next === focused)
            return;
        next.forceActiveFocus(backwards ? Qt.BacktabFocusReason : Qt.TabFocusReason);
        event.accepted = true;
    }

    // The keyboard goes to the page shown. A page names where its next step starts with
    // takeKeyboardFocus(reason); any other takes the focus itself, so that Tab goes on through it.
    function focusShownPage(reason) {
        const page = keyboard.shell.shownPage();
        if (!page)
            keyboard.shell.forceActiveFocus(reason);
        else if (typeof page.takeKeyboardFocus === "function")
            page.takeKeyboardFocus(reason);
        else
            page.forceActiveFocus(reason);
    }

    // The same once the page switch under way has taken effect.
    function focusShownPageLater(reason) {
        keyboard.laterFocusReason = reason;
        pageFocusTimer.restart();
    }

    // Runs `change`, which leaves the page `from` (a log-in sent, a page's own button or link that
    // shows another page): when the keyboard was in that page it goes along to the page shown,
    // rather than staying behind out of sight.
    function handKeyboardOver(from, change) {
        const focused = keyboard.shell.Window.activeFocusItem;
        const along = from !== null && keyboard.isInside(focused, from);
        change();
        if (along)
            keyboard.focusShownPageLater(keyboard.keyboardFocused(focused) ? Qt.TabFocusReason : Qt.OtherFocusReason);
    }

    // The menu is asked for: by the keyboard when the menu button held it with the keyboard's
    // focus.
    function menuAsked() {
        keyboard.menuByKeyboard = keyboard.keyboardFocused(keyboard.menuButton);
    }

    // The menu takes the keyboard as it starts to slide in, so that Escape closes it at once; as it
    // goes, the keyboard it held goes back where the menu was asked for.
    function menuShownChanged(shown) {
        if (shown) {
            keyboard.menuPage.takeFocus(keyboard.menuByKeyboard);
            return;
        }
        if (!keyboard.menuPage.hasFocus())
            return;
        if (keyboard.menuButton.enabled)
            keyboard.menuButton.forceActiveFocus(keyboard.menuByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason);
        else
            keyboard.shell.forceActiveFocus();
    }

    readonly property Timer pageFocus: Timer {
        id: pageFocusTimer
        interval: 0
        onTriggered: {
            // Unless the keyboard has found a control of the page shown meanwhile.
            const focused = keyboard.shell.Window.activeFocusItem;
            const page = keyboard.shell.shownPage();
            if (page && focused && focused !== page && focused.visible && keyboard.isInside(focused, page))
                return;
            keyboard.focusShownPage(keyboard.laterFocusReason);
        }
    }

    // A window behind another holds no keyboard, and what it held comes back as it comes to the
    // front: when a page change meanwhile (a log-in answered) has hidden that, the page shown
    // takes it instead.
    readonly property Connections windowActivation: Connections {
        target: keyboard.shell.Window.window

        function onActiveChanged() {
            if (keyboard.shell.Window.active)
                activationFocusCheck.restart();
        }
    }

    readonly property Timer activationCheck: Timer {
        id: activationFocusCheck
        interval: 0
        onTriggered: {
            const focused = keyboard.shell.Window.activeFocusItem;
            if (focused && !focused.visible && keyboard.isInside(focused, keyboard.shell))
                keyboard.focusShownPage(keyboard.keyboardFocused(focused) ? Qt.TabFocusReason : Qt.OtherFocusReason);
        }
    }
}
