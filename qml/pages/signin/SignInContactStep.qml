import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/signInRules.js" as SignInRules

// The first step of registration and password reset: the contact and the button that asks for a
// code. A mobile number must be complete before the button works; an e-mail text only must not be
// empty, since the view checks the address itself and says what is wrong with it.
SignInContactGroup {
    id: step

    readonly property alias sendCodeButton: sendCodeButton

    signal sendRequested

    // Back from the code step (a resend): the link that held the keyboard has gone.
    SignInStepFocus {
        step: step
        start: step.view
    }

    SignInPrimaryButton {
        id: sendCodeButton
        objectName: "sendCodeButton"
        view: step.view
        Layout.topMargin: 10
        ready: step.phoneMode ? SignInRules.validChinaPhone(step.phoneField.text) : step.emailField.text.length > 0
        idleText: Translations.t("send_verification_code")
        busyText: Translations.t("sending")
        onClicked: step.sendRequested()
    }
}
