import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/signInRules.js" as SignInRules

// The password-reset page: contact, code, new password, one step at a time as the account object's
// reset state selects it (SignInCodeFlow), then a success banner that stays until the user goes back
// to log in. The shell owns the mode ("email" or "phone"): the view asks for the other one and
// starts over when it comes back through `resetMode`. Every change of `active` or of the mode
// starts the form over.
SignInFlowView {
    id: resetView

    property bool active: false
    // "phone" selects phone mode, any other value e-mail mode; only the shell writes it.
    property string resetMode: "email"
    readonly property bool phoneMode: resetMode === "phone"
    // The contact the last code went to; resend, verify and submit use it, never the field.
    property alias pendingEmail: codeFlow.pendingEmail
    property alias pendingPhone: codeFlow.pendingPhone
    property alias resendCooldown: codeFlow.resendCooldown
    readonly property int resendCooldownSeconds: codeFlow.resendCooldownSeconds
    property alias passwordsVisible: codeFlow.passwordsVisible
    property alias initialized: codeFlow.initialized

    // The account object's password-reset states.
    readonly property int stateIdle: 0
    readonly property int stateSendingCode: 1
    readonly property int stateCodeSent: 2
    readonly property int stateVerifyingCode: 3
    readonly property int stateCodeVerified: 4
    readonly property int stateResetting: 5
    readonly property int stateCompleted: 6

    readonly property string currentStep: codeFlow.currentStep

    passwordField: codeFlow.passwordStep.passwordField

    signal resetModeChangeRequested(string mode)
    signal navigateToLogin

    function clearErrors() {
        codeFlow.clearErrors();
    }

    function validChinaPhone(phone) {
        return SignInRules.validChinaPhone(phone);
    }

    function pendingContactLabel() {
        return codeFlow.pendingContactLabel();
    }

    // The mode is left alone: it belongs to the shell.
    function resetFields() {
        codeFlow.resetFields();
    }

    function resetForm() {
        auth.resetPasswordResetState();
        resetView.resetFields();
    }

    // Only asks: the form starts over when the shell's answer changes `resetMode`.
    function switchResetMode(mode) {
        resetView.resetModeChangeRequested(mode);
    }

    function sendResetCode() {
        codeFlow.sendCode();
    }

    function resendResetCode() {
        codeFlow.resendCode();
    }

    function verifyResetCode() {
        codeFlow.verifyCode();
    }

    function submitResetPassword() {
        codeFlow.submit();
    }

    onResetModeChanged: codeFlow.startOverWhenIdle()

    Connections {
        target: auth

        function onPasswordResetCodeFailed(error) {
            codeFlow.showFailure(error);
        }

        function onPasswordResetCodeVerificationFailed(error) {
            codeFlow.showFailure(error);
        }

        function onPasswordResetFailed(error) {
            codeFlow.showFailure(error);
        }

        function onPasswordResetCodeSent() {
            codeFlow.codeSent();
        }

        function onPasswordResetCodeVerified() {
            codeFlow.clearErrors();
        }

        function onPasswordResetSucceeded() {
            codeFlow.clearErrors();
        }
    }

    SignInCard {
        id: shell
        view: resetView
        heightLimit: 560

        SignInCodeFlow {
            id: codeFlow
            view: resetView
            active: resetView.active
            flowState: auth.passwordResetState
            phoneMode: resetView.phoneMode
            errorBanner: errorBanner
            phonePrefix: "CN +86"
            passwordKey: "new_password"
            withInviteCode: false
            submitObjectName: "resetButton"
            submitIdleText: Translations.t("reset_password")
            submitBusyText: Translations.t("resetting_password")
            onStartOverRequested: resetView.resetForm()
            onSendCodePressed: resetView.sendResetCode()
            onResendPressed: resetView.resendResetCode()
            onVerifyPressed: resetView.verifyResetCode()
            onSubmitPressed: resetView.submitResetPassword()
            onCodeRequested: (phone, contact) => phone ? auth.sendPhonePasswordResetCode(contact)
                                                       : auth.sendPasswordResetCode(contact)
            onVerificationRequested: (phone, contact, code) => phone
                ? auth.verifyPhonePasswordResetCode(contact, code)
                : auth.verifyPasswordResetCode(contact, code)
            onSubmissionRequested: (phone, contact, password) => phone ? auth.resetPhonePassword(contact, password)
                                                                       : auth.resetPassword(contact, password)
        }

        SignInBanner {
            id: successBanner
            view: resetView
            success: true
            textObjectName: "successText"
            text: Translations.t("password_reset_success")
            visible: auth.passwordResetState === resetView.stateCompleted
        }

        // The steps go once the password is reset; the next Tab reaches the way back to the log-in
        // view.
        SignInStepFocus {
            step: successBanner
            start: resetView
        }

        SignInBanner {
            id: errorBanner
            view: resetView
            textObjectName: "errorText"
        }

        SignInDivider {
            view: resetView
        }

        SignInFlatButton {
            id: switchResetMethodButton
            objectName: "switchResetMethodButton"
            view: resetView
            visible: auth.passwordResetState !== resetView.stateCompleted
                && (auth.phoneRegistrationEnabled || resetView.phoneMode)
            text: Translations.t(resetView.phoneMode ? "reset_with_email" : "reset_with_phone")
            onClicked: resetView.switchResetMode(resetView.phoneMode ? "email" : "phone")
        }

        SignInFlatButton {
            id: loginLinkButton
            objectName: "loginLinkButton"
            view: resetView
            text: Translations.t("back_to_login")
            onClicked: {
                auth.resetPasswordResetState();
                resetView.navigateToLogin();
            }
        }
    }
}
