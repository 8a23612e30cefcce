import QtQuick

import "../js/keyboardRules.js" as KeyboardRules

// Up and Down move the keyboard between the rows of a list, as Tab and Shift+Tab do; Home and End
// to its first and last row; Left and Right instead of Up and Down in a row that runs across
// (`across`, tabs). The row that takes it comes into sight; a row that cannot take it (greyed or
// hidden) is passed over. The rows are a Repeater's, a ListView's (made on demand: the list is
// scrolled to the row first), or the items of `rows`; a ListView's header counts as the row before
// row 0 when `first` is −1. Each row (or, in a list whose delegate wraps its row, the delegate)
// hands its key presses to handle() with its number; a row taken by a FocusScope passes the
// keyboard on to the row inside it.
QtObject {
    id: root

    property Repeater repeater: null
    property ListView view: null
    // The rows themselves, in order, where they are neither one Repeater's nor a ListView's.
    property var rows: null
    property int first: 0
    property bool across: false
    // The rows are one Tab stop (focusPolicy): Tab and Shift+Tab leave them from any row (leave()).
    property bool oneTabStop: false
    readonly property int count: repeater ? repeater.count : view ? view.count : rows ? rows.length : 0

    // Reached through a function: qmllint 6.4 loses a library that a file in a subfolder imports.
    function rules() {
        return KeyboardRules;
    }

    function rowAt(index) {
        if (root.repeater)
            return root.repeater.itemAt(index);
        if (root.rows)
            return root.rows[index] || null;
        if (!root.view)
            return null;
        if (index < 0) {
            root.view.positionViewAtBeginning();
            return root.view.headerItem;
        }
        root.view.positionViewAtIndex(index, ListView.Contain);
        return root.view.itemAtIndex(index);
    }

    // Scrolls the nearest area that scrolls `item` until it shows whole (its top first when it is
    // taller than the area). A ListView places its own rows.
    function reveal(item) {
        for (let at = item ? item.parent : null; at; at = at.parent) {
            const area = at.parent;
            if (!area || area.contentItem !== at || area.contentY === undefined)
                continue;
            const top = item.mapToItem(at, 0, 0).y;
            const origin = area.originY || 0;
            area.contentY = origin + root.rules().revealY(top - origin, top - origin + item.height,
                                                         area.contentY - origin, area.height, area.contentHeight);
            return;
        }
    }

    // The row of a group with one row checked (`checkedIndex`, below `first` for none) where Tab
    // stops: the checked row, else the first (a ListView's header where it counts as a row).
    function tabStop(checkedIndex) {
        return Math.max(checkedIndex, root.first);
    }

    // The focus policy of row `index` of a group with one row checked (`checkedIndex`, as for
    // tabStop): as in any group of radio buttons, Tab stops at the checked row alone (at the first
    // while none is), and the arrows go to the others.
    function focusPolicy(index, checkedIndex) {
        return index === root.tabStop(checkedIndex) ? Qt.StrongFocus : Qt.ClickFocus;
    }

    // Gives the keyboard to the group's Tab stop as Tab does. For the control before a ListView's
    // rows: a row out of sight is not made yet, and Tab alone would pass the list by. False when
    // there is no such row.
    function enter(checkedIndex) {
        const row = root.rowAt(root.tabStop(checkedIndex));
        if (!row || !row.visible || !row.enabled)
            return false;
        row.forceActiveFocus(Qt.TabFocusReason);
        return true;
    }

    // Tab and Shift+Tab leave a group that is one Tab stop from whichever row the arrows reached, on
    // to the control after the group or back to the one before it; Qt's own Tab would stop at the
    // checked row when it lies that way. True when the key was one of them and the keyboard moved.
    function leave(event) {
        const backwards = event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier) !== 0;
        if ((event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab)
                || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) !== 0)
            return false;
        const anyRow = root.view || root.rowAt(Math.max(root.first, 0));
        const from = anyRow ? anyRow.Window.activeFocusItem : null;
        if (!from || !root.inGroup(from))
            return false;
        // The group's own stop is passed once; meeting it again, the window has nothing else.
        let passed = null;
        let to = from.nextItemInFocusChain(!backwards);
        while (to && to !== from && to !== passed && root.inGroup(to)) {
            passed = passed || to;
            to = to.nextItemInFocusChain(!backwards);
        }
        if (!to || to === from || to === passed)
            return false;
        event.accepted = true;
        to.forceActiveFocus(backwards ? Qt.BacktabFocusReason : Qt.TabFocusReason);
        return true;
    }

    // Whether `item` is a row or inside one (for a view, inside the view: its rows are made as they
    // come into sight). Only the rows count: a toolbar's button beside its tabs is not of the group.
    function inGroup(item) {
        if (root.view)
            return root.isInside(item, root.view);
        for (let i = Math.max(root.first, 0); i < root.count; ++i) {
            const row = root.rowAt(i);
            if (row && root.isInside(item, row))
                return true;
        }
        return false;
    }

    function isInside(item, ancestor) {
        for (let at = item; at; at = at.parent) {
            if (at === ancestor)
                return true;
        }
        return false;
    }

    // Moves the keyboard for `event`, a key pressed on row `index`; any other key is left to
    // whatever comes next.
    function handle(event, index) {
        if (root.oneTabStop && root.leave(event))
            return;
        let to = root.rules().rowTarget(event.key, event.modifiers, index, root.first, root.count, root.across);
        if (to === null)
            return;
        event.accepted = true;
        // Past a row that cannot take the keyboard, on in the way the key goes: towards the end
        // for the next row and Home, towards the start for the previous row and End.
        const onwards = event.key === Qt.Key_Home || (to > index && event.key !== Qt.Key_End);
        let row = root.rowAt(to);
        while (to !== index && !(row && row.visible && row.enabled)) {
            to += onwards ? 1 : -1;
            if (to < root.first || to >= root.count)
                return;
            row = root.rowAt(to);
        }
        if (to === index || !row)
            return;
        row.forceActiveFocus(to > index ? Qt.TabFocusReason : Qt.BacktabFocusReason);
        if (!root.view)
            root.reveal(row);
    }
}
