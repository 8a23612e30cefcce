import QtQuick

// Keeps the keyboard where the user left it around a dialog or a sheet: the item that held the
// focus when it opened takes it back when it closes (Qt Quick leaves it with the window), so Tab
// goes on from there. Not an item: a popup sizes itself to its one content item.
//
// A popup is followed through its signals; a sheet made of plain items calls remember() as it
// opens and giveBack() as it closes. What held the focus and is hidden or disabled by then hands
// the keyboard to the page shown, through the nearest ancestor with focusShownPage(reason) (the
// shell).
QtObject {
    id: root

    // A Popup, a Dialog or a Drawer (var: qmllint 6.4 takes no Dialog for a Popup); none for a sheet.
    property var popup: null
    // What to focus when the popup opens; the popup itself when none.
    property Item initialFocus: null

    property Item previous: null
    property bool keyboardFocus: false

    // `item` holds the keyboard's focus, and the keyboard gave it (focusOrigin: a click, or a
    // hand-off that follows one, does not).
    function keyboardFocused(item) {
        return !!item && item.activeFocus && focusOrigin.keyboard;
    }

    function isInside(item, ancestor) {
        for (let at = item; at; at = at.parent) {
            if (at === ancestor)
                return true;
        }
        return false;
    }

    // Notes what holds the keyboard as `container` (the dialog's or the sheet's item) opens.
    function remember(container) {
        const window = container ? container.Window.window : null;
        const previous = window ? window.activeFocusItem : null;
        // Within it already (it opens again while open): nothing to return to.
        if (previous && root.isInside(previous, container))
            return;
        root.previous = previous;
        root.keyboardFocus = root.keyboardFocused(previous);
    }

    // Notes what holds the keyboard in the window of `item` as a dialog opens that is no item of
    // that window (the file dialog).
    function rememberFrom(item) {
        const window = item ? item.Window.window : null;
        root.previous = window ? window.activeFocusItem : null;
        root.keyboardFocus = root.keyboardFocused(root.previous);
    }

    // The focus the keyboard wants on opening: a ring shows only when the keyboard was in use.
    function focusReason() {
        return root.keyboardFocus ? Qt.TabFocusReason : Qt.OtherFocusReason;
    }

    function giveBack() {
        const previous = root.previous;
        root.previous = null;
        if (!previous)
            return;
        if (previous.visible && previous.enabled) {
            previous.forceActiveFocus(root.focusReason());
            return;
        }
        // Its page has gone meanwhile (a log-in left the log-in view under a pop-up): the page now
        // shown takes the keyboard, through the nearest ancestor that hands it to its page.
        for (let at = previous.parent; at; at = at.parent) {
            if (at.visible && typeof at.focusShownPage === "function") {
                at.focusShownPage(root.focusReason());
                return;
            }
        }
    }

    // The same once the current change has settled, when what held the focus shows again only
    // as the closing takes effect.
    function giveBackLater() {
        giveBackTimer.restart();
    }

    readonly property Timer giveBackTimer: Timer {
        id: giveBackTimer
        interval: 0
        onTriggered: root.giveBack()
    }

    // The popup opens at its start every time. Qt Quick hands a popup that opens again the
    // keyboard back on the control that held it last inside (Purchase, say), with no ring and ready
    // to be pressed by one key; that control and the items on its way up lose their claim as the
    // popup opens, so the popup itself holds the keyboard and the next Tab reaches its first
    // control.
    function forgetInside(container) {
        for (let at = root.lastInside; at && at !== container; at = at.parent)
            at.focus = false;
        root.lastInside = null;
    }

    // What last held the keyboard inside the shown popup.
    property Item lastInside: null

    // A sheet of plain items held in a focus scope (the ticket thread) opens at its start every
    // time too. Qt Quick hands a focus scope that takes the keyboard again to the item inside that
    // held it last (Upload image, say), ring and all, ready to be pressed by one key; the sheet
    // names itself here and calls forgetSheetInside() as it opens, so it holds the keyboard
    // itself and the next Tab reaches its first control.
    property Item sheet: null
    // What holds the sheet's own claim on the keyboard: the item inside it that held the keyboard
    // last, or the scope within the sheet around that item (the thread's list, which keeps its
    // current message for Tab to land on).
    property Item sheetClaim: null

    function forgetSheetInside() {
        if (root.sheetClaim)
            root.sheetClaim.focus = false;
        root.sheetClaim = null;
    }

    readonly property Connections insideSignals: Connections {
        target: root.popup && root.popup.visible ? root.popup.contentItem.Window.window : null

        function onActiveFocusItemChanged() {
            const container = root.popup.contentItem.parent;
            const focused = root.popup.contentItem.Window.activeFocusItem;
            if (focused && focused !== container && root.isInside(focused, container))
                root.lastInside = focused;
        }
    }

    // The claim is the outermost item with the focus below the sheet, on the way up from what
    // holds the keyboard: Qt Quick marks the item that takes it and each scope around it.
    readonly property Connections sheetInsideSignals: Connections {
        target: root.sheet && root.sheet.visible ? root.sheet.Window.window : null

        function onActiveFocusItemChanged() {
            let claim = null;
            for (let at = root.sheet.Window.activeFocusItem; at; at = at.parent) {
                if (at === root.sheet) {
                    root.sheetClaim = claim;
                    return;
                }
                if (at.focus)
                    claim = at;
            }
        }
    }

    readonly property Connections popupSignals: Connections {
        target: root.popup
        enabled: !!root.popup

        function onAboutToShow() {
            const container = root.popup.contentItem.parent;
            root.forgetInside(container);
            root.remember(container);
        }

        function onOpened() {
            if (root.initialFocus)
                root.initialFocus.forceActiveFocus(root.focusReason());
        }

        function onClosed() {
            root.giveBack();
        }
    }
}
