import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// A compact e-mail log-in until the full sign-in screens arrive.
Item {
    id: root

    QtObject {
        id: internal
        property string error: ""
    }

    function submit() {
        internal.error = "";
        if (emailField.text.trim().length === 0) {
            internal.error = Translations.t("error_email_required");
            return;
        }
        if (passwordField.text.length === 0) {
            internal.error = Translations.t("error_password_required");
            return;
        }
        auth.login(emailField.text.trim(), passwordField.text);
    }

    Connections {
        target: auth
        function onLoginFailed(error) {
            internal.error = Translations.translateError(error);
        }
        function onLoginSucceeded() {
            passwordField.text = "";
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 320)
        spacing: 12

        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 72
            Layout.preferredHeight: 72
            source: "qrc:/branding/logo.svg"
            sourceSize.width: 144
            sourceSize.height: 144
        }
        Label {
            Layout.fillWidth: true
            text: Translations.t("login_heading")
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
        }
        Label {
            Layout.fillWidth: true
            text: Translations.t("login_form_hint")
            textFormat: Text.PlainText
            opacity: 0.7
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        TextField {
            id: emailField
            objectName: "emailField"
            Layout.fillWidth: true
            placeholderText: Translations.t("email")
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            enabled: !auth.isLoading
            onAccepted: passwordField.forceActiveFocus()
        }
        TextField {
            id: passwordField
            objectName: "passwordField"
            Layout.fillWidth: true
            placeholderText: Translations.t("password")
            echoMode: TextInput.Password
            enabled: !auth.isLoading
            onAccepted: root.submit()
        }
        Label {
            Layout.fillWidth: true
            visible: internal.error.length > 0
            text: internal.error
            textFormat: Text.PlainText
            color: "#d64545"
            wrapMode: Text.Wrap
        }
        Button {
            Layout.fillWidth: true
            highlighted: true
            text: auth.isLoading ? Translations.t("loading") : Translations.t("login")
            enabled: !auth.isLoading
            onClicked: root.submit()
        }
    }
}
