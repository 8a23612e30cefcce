import QtQuick

import "../js/keyboardRules.js" as KeyboardRules

// Up and Down move the keyboard between the rows of a list, as Tab and Shift+Tab do; Home and End
// to its first and last row. The row that takes it comes into sight. The rows are a Repeater's,
// or a ListView's (made on demand: the list is scrolled to the row first); a ListView's header
// counts as the row before row 0 when `first` is −1. Each row (or, in a list whose delegate wraps
// its row, the delegate) hands its key presses to handle() with its number; a row taken by a
// FocusScope passes the keyboard on to the row inside it.
QtObject {
    id: root

    property Repeater repeater: null
    property ListView view: null
    property int first: 0
    readonly property int count: repeater ? repeater.count : (view ? view.count : 0)

    // Reached through a function: qmllint 6.4 loses a library that a file in a subfolder imports.
    function rules() {
        return KeyboardRules;
    }

    function rowAt(index) {
        if (root.repeater)
            return root.repeater.itemAt(index);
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

    // Moves the keyboard for `event`, a key pressed on row `index`; any other key is left to
    // whatever comes next.
    function handle(event, index) {
        const to = root.rules().rowTarget(event.key, event.modifiers, index, root.first, root.count);
        if (to === null)
            return;
        event.accepted = true;
        if (to === index)
            return;
        const row = root.rowAt(to);
        if (!row)
            return;
        row.forceActiveFocus(to > index ? Qt.TabFocusReason : Qt.BacktabFocusReason);
        if (root.repeater)
            root.reveal(row);
    }
}
