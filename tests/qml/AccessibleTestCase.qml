import QtQuick
import QtTest

// What the pages' accessibility tests share: an item as a screen reader learns of it
// (testSupport.accessible) compared with a row of a table, and the keyboard's Tab walked.
TestCase {
    id: accessibleCase

    readonly property var accessibleKeys: ["role", "name", "description", "disabled", "invisible", "focusable",
        "checkable", "checked", "selected", "actions", "childCount"]

    // Compares what a screen reader learns of `item` with the keys of `row` that name something
    // it learns (role, name, description, states, actions, how many children); other keys (tag, item, ...) are the
    // table's own.
    function compareAccessible(item, row) {
        const where = (row.tag || (item && item.objectName) || "item") + ": ";
        verify(item !== null && item !== undefined, where + "no item");
        const found = testSupport.accessible(item);
        verify(found.role !== undefined, where + "not in the accessibility tree");
        for (const key of accessibleKeys) {
            if (row[key] !== undefined)
                compare(found[key], row[key], where + key);
        }
    }

    // The items that take the keyboard focus, in order, as Tab walks from `start` (which takes
    // the focus first), `count` steps; each by its object name, or its accessible name without one.
    function tabOrder(start, count) {
        start.forceActiveFocus(Qt.TabFocusReason);
        const order = [];
        for (let step = 0; step < count; ++step) {
            keyClick(Qt.Key_Tab);
            const item = start.Window.activeFocusItem;
            order.push(item ? (item.objectName || testSupport.accessible(item).name || String(item)) : "");
        }
        return order;
    }
}
