import QtQuick
import QtTest

// What the pages' tests share: an item as a screen reader learns of it (testSupport.accessible)
// compared with a row of a table, the keyboard's Tab walked, and a click once the window is laid
// out.
TestCase {
    id: accessibleCase

    readonly property var accessibleKeys: ["role", "name", "description", "disabled", "invisible", "focusable",
        "focused", "checkable", "checked", "selected", "actions", "childCount"]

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

    // Presses Tab until `item` holds the keyboard, at most `steps` times, as a user walks the
    // window; true once it does.
    function tabTo(item, steps) {
        for (let step = 0; step < (steps || 30) && !item.activeFocus; ++step)
            keyClick(Qt.Key_Tab);
        return item.activeFocus;
    }

    // Whether the keyboard's ring shows on `control`.
    function ringShown(control) {
        const ring = findChild(control, "focusRing");
        return ring !== null && ring.visible;
    }

    // A left click on `item`, at its centre or at `x`, `y` within it, once nothing in the window
    // waits to be laid out: an item that just showed (a step, a row, a sheet's part) is placed and
    // sized by its layout only when the window polishes, and a click computed before that lands
    // where the item is not. A place measured on the item is given as a function of it
    // (`link => link.width - 4`), so that it is measured after the layout too.
    function clickOn(item, x, y) {
        verify(item !== null && item !== undefined, "nothing to click");
        verify(item.visible, (item.objectName || "item") + " is shown");
        laidOut(item);
        const at = place => typeof place === "function" ? place(item) : place;
        mouseClick(item, at(x), at(y));
    }

    // `item`, once nothing in its window waits to be laid out: for the pointer's other moves
    // (mouseMove(laidOut(row))), which place themselves on the item as clickOn does.
    function laidOut(item) {
        verify(item !== null && item !== undefined, "no item");
        verify(testSupport.waitForPolish(item), (item.objectName || "item") + " laid out");
        return item;
    }
}
