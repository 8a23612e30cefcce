import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/signInRules.js" as SignInRules

// The second step of registration and password reset: where the code went, the code field, the
// resend link that waits out the cooldown, and the button that checks the code.
ColumnLayout {
    id: step

    required property SignInView view
    property string pendingContact
    // Seconds before the resend link works again.
    property int cooldown: 0
    readonly property alias codeField: codeField
    readonly property alias resendLink: resendLink
    readonly property alias verifyButton: verifyButton

    signal resendRequested
    signal verifyRequested
    signal edited

    Layout.fillWidth: true
    spacing: 14

    SignInStepFocus {
        step: step
        start: step.view
    }

    PlainText {
        objectName: "pendingContactLine"
        Layout.fillWidth: true
        text: Translations.t("enter_code_sent_to") + " " + step.pendingContact
        color: step.view.mutedTextColor
        font.pixelSize: step.view.labelFontSize
        wrapMode: Text.Wrap
    }

    SignInTextField {
        id: codeField
        objectName: "codeField"
        view: step.view
        placeholderText: Translations.t("verification_code")
        inputMethodHints: Qt.ImhDigitsOnly
        maximumLength: 6
        acceptButton: verifyButton
        onTextEdited: step.edited()
    }

    SignInTextLink {
        id: resendLink
        objectName: "resendLink"
        view: step.view
        text: SignInRules.resendLinkText(step.cooldown, Translations.t("resend_in"), Translations.t("resend_code"))
        active: step.cooldown === 0 && !auth.isLoading
        onClicked: step.resendRequested()
    }

    SignInPrimaryButton {
        id: verifyButton
        objectName: "verifyButton"
        view: step.view
        ready: codeField.text.length > 0
        idleText: Translations.t("confirm")
        busyText: Translations.t("verifying")
        onClicked: step.verifyRequested()
    }
}
