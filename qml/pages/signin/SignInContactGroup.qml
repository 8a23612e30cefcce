import QtQuick
import QtQuick.Layouts

import appclient

// The contact a sign-in view asks for: its label, then the e-mail field or, in phone mode, the +86
// phone row. `edited` reports every user edit of either field (not the texts the view sets).
ColumnLayout {
    id: group

    required property SignInView view
    property bool phoneMode: false
    property string phonePrefix: "CN +86"
    property url phonePrefixFlag: ""
    readonly property alias emailField: emailField
    readonly property alias phoneInput: phoneInput
    readonly property SignInTextField phoneField: phoneInput.field

    signal edited

    Layout.fillWidth: true
    spacing: 8

    SignInFieldLabel {
        view: group.view
        text: Translations.t(group.phoneMode ? "phone_number" : "email")
    }

    SignInTextField {
        id: emailField
        objectName: "emailField"
        view: group.view
        visible: !group.phoneMode
        placeholderText: Translations.t("email")
        inputMethodHints: Qt.ImhEmailCharactersOnly
        onTextEdited: group.edited()
    }

    SignInPhoneRow {
        id: phoneInput
        objectName: "phoneInput"
        view: group.view
        visible: group.phoneMode
        prefix: group.phonePrefix
        prefixFlag: group.phonePrefixFlag
    }

    Connections {
        target: phoneInput.field
        function onTextEdited() {
            group.edited();
        }
    }
}
