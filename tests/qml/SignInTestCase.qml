import QtQuick
import QtTest

// What the tests of the sign-in views share: a view made in the test window, its controls found by
// object name, and input as a user gives it (clicks, typed characters, Enter).
AccessibleTestCase {
    id: testCase

    // The item the views are made in; it fills the test window.
    property Item host: parent

    when: windowShown

    function makeView(component, properties) {
        const view = createTemporaryObject(component, testCase.host,
                                           Object.assign({ width: testCase.host.width, height: testCase.host.height },
                                                         properties || {}));
        verify(view !== null, "view created");
        return view;
    }

    function control(view, name) {
        const item = findChild(view, name);
        verify(item !== null, "no control " + name);
        return item;
    }

    // Types like a keyboard: focus by a click, then one key per character.
    function typeInto(field, text) {
        field.forceActiveFocus();
        verify(field.activeFocus, "focus in " + field.objectName);
        for (const character of text)
            keyClick(character);
    }

    function enterIn(field) {
        field.forceActiveFocus();
        keyClick(Qt.Key_Return);
    }

    // Pastes `text` into `field` through the clipboard, as a user's Ctrl+V would.
    function paste(field, text, scratchField) {
        scratchField.text = text;
        scratchField.selectAll();
        scratchField.copy();
        field.forceActiveFocus();
        field.paste();
    }

    // Calls of `auth` whose name starts with `prefix`, e.g. "login(".
    function authCalls(prefix) {
        return auth.calls.filter(call => call.startsWith(prefix));
    }

    // The next played request waits inside its nested event loop; `during` runs there (as a
    // user's input would), then the request is let go. Returns what `during` returned.
    function holdingNextCall(start, during) {
        let result;
        let heldName = "";
        const handler = function (name) {
            heldName = name;
            result = during(name);
            auth.releaseHeldCall();
        };
        auth.callHeld.connect(handler);
        auth.holdNextCall();
        try {
            start();
        } finally {
            auth.callHeld.disconnect(handler);
        }
        verify(heldName !== "", "a request was held");
        return result;
    }
}
