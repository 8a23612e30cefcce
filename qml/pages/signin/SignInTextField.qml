import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// A text field of the sign-in card. It is usable only while no account request runs, never marks
// itself as wrong (errors go to the view's banner), and on Enter clicks `acceptButton` when that
// button is enabled at that moment, so Enter can never start what the button could not.
TextField {
    id: field

    required property SignInView view
    // The button Enter clicks; none: Enter does nothing.
    property Button acceptButton: null
    // False inside the +86 phone row, whose box is the field's background.
    property bool framed: true
    // What a screen reader hears after the field's name: nothing, unless the field has more to tell.
    property string accessibleDescription: ""

    Layout.fillWidth: true
    implicitHeight: 54
    enabled: !auth.isLoading
    leftPadding: framed ? 16 : 0
    rightPadding: framed ? 16 : 0
    topPadding: 16
    bottomPadding: 16
    font.pixelSize: view.bodyFontSize
    color: view.textColor
    placeholderTextColor: view.placeholderColor
    selectionColor: view.accentColor
    selectedTextColor: Theme.authButtonTextColor

    // Named by its placeholder, the same words as its label. (Qt 6.4 gives a password field no
    // name; it reads its placeholder as its description.)
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholderText

    FieldDescription {
        field: field
        text: field.accessibleDescription
    }

    background: SignInFieldBox {
        visible: field.framed
        view: field.view
        fieldEnabled: field.enabled
        focused: field.activeFocus
    }

    onAccepted: {
        if (field.acceptButton && field.acceptButton.enabled)
            field.acceptButton.clicked();
    }
}
