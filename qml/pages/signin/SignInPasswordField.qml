import QtQuick
import QtQuick.Controls

import appclient

// A sign-in password field with its eye toggle: the text shows in clear while `revealed`, masked
// otherwise. The toggle only asks (`revealToggled`); the view owns the flag, which in registration
// and reset serves both password fields at once.
SignInTextField {
    id: passwordField

    property bool revealed: false
    // The toggle's name for a screen reader: where two password fields stand together, each toggle
    // says which one it stands in.
    property string revealName: Translations.t("show_password")
    // Holds a password whatever it shows: screen readers meet it through AccessiblePasswordField,
    // which names it by its label's words (Qt Quick 6.4 withholds a password field's name) and
    // tells it protected. Qt asks while the field is being made, before any value here is set, so
    // the property's being there is what counts.
    readonly property bool holdsPassword: true

    signal revealToggled

    function toggleRevealed() {
        if (passwordField.enabled)
            passwordField.revealToggled();
    }

    rightPadding: 48
    echoMode: revealed ? TextInput.Normal : TextInput.Password

    AppIcon {
        objectName: passwordField.objectName + "Eye"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 18
        implicitHeight: 18
        source: passwordField.revealed ? "qrc:/icons/eye.svg" : "qrc:/icons/eye-off.svg"
        tint: passwordField.view.placeholderColor
    }

    MouseArea {
        objectName: passwordField.objectName + "EyeToggle"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        enabled: passwordField.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: passwordField.toggleRevealed()
        // The keyboard reaches it after its field; Space, Return and Enter flip it.
        activeFocusOnTab: true

        FocusRing {
            radius: width / 2
        }

        // Checked while the typed password shows.
        Accessible.role: Accessible.CheckBox
        Accessible.name: passwordField.revealName
        Accessible.checkable: true
        Accessible.checked: passwordField.revealed
        Accessible.onPressAction: passwordField.toggleRevealed()
        Accessible.onToggleAction: passwordField.toggleRevealed()
    }
}
