import QtQuick
import QtTest

import "qrc:/appclient/js/keyboardRules.js" as KeyboardRules

// Where the keyboard goes in lists and scrolling areas: the row the arrow keys reach, the position
// a key scrolls to, and the least scroll that shows an item.
TestCase {
    name: "KeyboardRules"

    // Rows 0 to 4, or a header row (−1) before them.
    function test_rowTarget_data() {
        return [
            { tag: "down", key: Qt.Key_Down, index: 1, expected: 2 },
            { tag: "up", key: Qt.Key_Up, index: 2, expected: 1 },
            { tag: "down at the last row stays", key: Qt.Key_Down, index: 4, expected: 4 },
            { tag: "up at the first row stays", key: Qt.Key_Up, index: 0, expected: 0 },
            { tag: "home", key: Qt.Key_Home, index: 3, expected: 0 },
            { tag: "end", key: Qt.Key_End, index: 1, expected: 4 },
            { tag: "up from the first row to the header", key: Qt.Key_Up, index: 0, first: -1, expected: -1 },
            { tag: "down from the header", key: Qt.Key_Down, index: -1, first: -1, expected: 0 },
            { tag: "home to the header", key: Qt.Key_Home, index: 4, first: -1, expected: -1 },
            { tag: "up at the header stays", key: Qt.Key_Up, index: -1, first: -1, expected: -1 },
            { tag: "down from the header alone stays", key: Qt.Key_Down, index: -1, first: -1, count: 0, expected: -1 },
            { tag: "no rows", key: Qt.Key_Down, index: 0, count: 0, expected: null },
            { tag: "a row that is not there", key: Qt.Key_Down, index: 7, expected: null },
            { tag: "another key", key: Qt.Key_Tab, index: 1, expected: null },
            { tag: "left", key: Qt.Key_Left, index: 1, expected: null },
            { tag: "with Ctrl", key: Qt.Key_Down, modifiers: Qt.ControlModifier, index: 1, expected: null },
            { tag: "with Alt", key: Qt.Key_End, modifiers: Qt.AltModifier, index: 1, expected: null },
            { tag: "with Shift", key: Qt.Key_Down, modifiers: Qt.ShiftModifier, index: 1, expected: 2 },
            { tag: "keypad", key: Qt.Key_Down, modifiers: Qt.KeypadModifier, index: 1, expected: 2 },
            { tag: "across: right", across: true, key: Qt.Key_Right, index: 1, expected: 2 },
            { tag: "across: left", across: true, key: Qt.Key_Left, index: 1, expected: 0 },
            { tag: "across: left at the first stays", across: true, key: Qt.Key_Left, index: 0, expected: 0 },
            { tag: "across: right at the last stays", across: true, key: Qt.Key_Right, index: 4, expected: 4 },
            { tag: "across: home", across: true, key: Qt.Key_Home, index: 3, expected: 0 },
            { tag: "across: end", across: true, key: Qt.Key_End, index: 1, expected: 4 },
            { tag: "across: down is not the row's", across: true, key: Qt.Key_Down, index: 1, expected: null },
            { tag: "across: up is not the row's", across: true, key: Qt.Key_Up, index: 1, expected: null },
            { tag: "across: with Ctrl", across: true, key: Qt.Key_Right, modifiers: Qt.ControlModifier, index: 1,
              expected: null }
        ];
    }

    function test_rowTarget(data) {
        compare(KeyboardRules.rowTarget(data.key, data.modifiers || Qt.NoModifier, data.index,
                                        data.first === undefined ? 0 : data.first,
                                        data.count === undefined ? 5 : data.count, data.across === true),
                data.expected);
    }

    // A view 300 high over content 1000 high, lines of 40: a page is 260.
    function test_scrollTarget_data() {
        return [
            { tag: "down a line", key: Qt.Key_Down, at: 100, expected: 140 },
            { tag: "up a line", key: Qt.Key_Up, at: 100, expected: 60 },
            { tag: "up at the top", key: Qt.Key_Up, at: 0, expected: 0 },
            { tag: "down near the bottom", key: Qt.Key_Down, at: 690, expected: 700 },
            { tag: "page down", key: Qt.Key_PageDown, at: 100, expected: 360 },
            { tag: "page up", key: Qt.Key_PageUp, at: 300, expected: 40 },
            { tag: "page up near the top", key: Qt.Key_PageUp, at: 100, expected: 0 },
            { tag: "home", key: Qt.Key_Home, at: 500, expected: 0 },
            { tag: "end", key: Qt.Key_End, at: 0, expected: 700 },
            { tag: "page down while a field holds the keyboard", key: Qt.Key_PageDown, at: 0, field: true, expected: 260 },
            { tag: "arrows belong to that field", key: Qt.Key_Down, at: 0, field: true, expected: null },
            { tag: "so do home", key: Qt.Key_Home, at: 500, field: true, expected: null },
            { tag: "and end", key: Qt.Key_End, at: 0, field: true, expected: null },
            { tag: "content that fits", key: Qt.Key_PageDown, at: 0, content: 280, expected: null },
            { tag: "another key", key: Qt.Key_Space, at: 0, expected: null },
            { tag: "with Ctrl", key: Qt.Key_PageDown, modifiers: Qt.ControlModifier, at: 0, expected: null }
        ];
    }

    function test_scrollTarget(data) {
        compare(KeyboardRules.scrollTarget(data.key, data.modifiers || Qt.NoModifier, data.at, 300,
                                           data.content === undefined ? 1000 : data.content, 40, !data.field),
                data.expected);
    }

    // An item from `top` to `bottom` in a view 300 high over content 1000 high, now at 200.
    function test_revealY_data() {
        return [
            { tag: "already shown", top: 250, bottom: 300, expected: 200 },
            { tag: "below", top: 560, bottom: 620, expected: 320 },
            { tag: "above", top: 120, bottom: 180, expected: 120 },
            { tag: "partly below", top: 480, bottom: 540, expected: 240 },
            { tag: "taller than the view: its top", top: 400, bottom: 900, expected: 400 },
            { tag: "at the very end", top: 960, bottom: 1000, expected: 700 },
            { tag: "at the very start", top: 0, bottom: 40, expected: 0 }
        ];
    }

    function test_revealY(data) {
        compare(KeyboardRules.revealY(data.top, data.bottom, 200, 300, 1000), data.expected);
    }
}
