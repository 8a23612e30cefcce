import QtQuick
import QtQuick.Layouts

import appclient

// The password-reset page: contact, code, new password, one step at a time as the account object's
// reset state selects it, then a success banner that stays until the user goes back to log in. The
// shell owns the mode ("email" or "phone"): the view asks for the other one and starts over when it
// comes back through `resetMode`. Every change of `active` or of the mode starts the form over.
SignInView {
    id: resetView

    property bool active: false
    // "phone" selects phone mode, any other value e-mail mode; only the shell writes it.
    property string resetMode: "email"
    readonly property bool phoneMode: resetMode === "phone"
    // The contact the last code went to; resend, verify and submit use it, never the field.
    property string pendingEmail: ""
    property string pendingPhone: ""
    property int resendCooldown: 0
    readonly property int resendCooldownSeconds: SignInRules.resendCooldownSeconds
    property bool passwordsVisible: false
    property bool initialized: false

    readonly property int minPasswordLength: SignInRules.minPasswordLength
    readonly property int maxPasswordLength: SignInRules.maxPasswordLength

    // The account object's password-reset states.
    readonly property int stateIdle: 0
    readonly property int stateSendingCode: 1
    readonly property int stateCodeSent: 2
    readonly property int stateVerifyingCode: 3
    readonly property int stateCodeVerified: 4
    readonly property int stateResetting: 5
    readonly property int stateCompleted: 6

    readonly property string currentStep: SignInRules.stepForState(auth.passwordResetState)

    signal resetModeChangeRequested(string mode)
    signal navigateToLogin

    function clearErrors() {
        errorBanner.text = "";
    }

    function validChinaPhone(phone) {
        return SignInRules.validChinaPhone(phone);
    }

    function pendingContactLabel() {
        return SignInRules.pendingContactLabel(resetView.phoneMode, resetView.pendingPhone, resetView.pendingEmail);
    }

    // The mode is left alone: it belongs to the shell.
    function resetFields() {
        resetView.pendingEmail = "";
        resetView.pendingPhone = "";
        resetView.resendCooldown = 0;
        resetView.passwordsVisible = false;
        contactStep.emailField.text = "";
        contactStep.phoneField.text = "";
        codeStep.codeField.text = "";
        passwordStep.passwordField.text = "";
        passwordStep.confirmPasswordField.text = "";
        resetView.clearErrors();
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
        resetView.clearErrors();
        if (resetView.phoneMode) {
            const telephone = contactStep.phoneField.text;
            if (!resetView.validChinaPhone(telephone)) {
                errorBanner.text = Translations.t("error_invalid_phone");
                return;
            }
            // Stored first, so the code step that the state change brings up already names it.
            resetView.pendingPhone = telephone;
            requests.run(() => auth.sendPhonePasswordResetCode(telephone));
            return;
        }
        const email = AuthValidation.normalizedEmail(contactStep.emailField.text);
        if (!AuthValidation.validEmailAddress(email)) {
            errorBanner.text = Translations.t("error_invalid_email");
            return;
        }
        resetView.pendingEmail = email;
        requests.run(() => auth.sendPasswordResetCode(email));
    }

    // To the contact of the last send; a message on screen stays until the outcome replaces it.
    function resendResetCode() {
        if (resetView.phoneMode)
            requests.run(() => auth.sendPhonePasswordResetCode(resetView.pendingPhone));
        else
            requests.run(() => auth.sendPasswordResetCode(resetView.pendingEmail));
    }

    function verifyResetCode() {
        resetView.clearErrors();
        const code = codeStep.codeField.text;
        if (resetView.phoneMode)
            requests.run(() => auth.verifyPhonePasswordResetCode(resetView.pendingPhone, code));
        else
            requests.run(() => auth.verifyPasswordResetCode(resetView.pendingEmail, code));
    }

    // The confirmation is not sent: the button works only while it equals the password.
    function submitResetPassword() {
        resetView.clearErrors();
        const password = passwordStep.passwordField.text;
        if (resetView.phoneMode)
            requests.run(() => auth.resetPhonePassword(resetView.pendingPhone, password));
        else
            requests.run(() => auth.resetPassword(resetView.pendingEmail, password));
    }

    onActiveChanged: {
        if (resetView.initialized)
            requests.whenIdle(resetView.resetForm);
    }

    onResetModeChanged: {
        if (resetView.initialized)
            requests.whenIdle(resetView.resetForm);
    }

    Component.onCompleted: {
        resetView.initialized = true;
        if (resetView.active)
            resetView.resetForm();
    }

    SignInRequestGuard {
        id: requests
    }

    Timer {
        id: resendTimer
        objectName: "resendTimer"
        interval: 1000
        repeat: true
        running: resetView.resendCooldown > 0
        onTriggered: resetView.resendCooldown = SignInRules.cooldownAfterTick(resetView.resendCooldown)
    }

    Connections {
        target: auth

        function onPasswordResetCodeFailed(error) {
            errorBanner.text = Translations.translateError(error);
        }

        function onPasswordResetCodeVerificationFailed(error) {
            errorBanner.text = Translations.translateError(error);
        }

        function onPasswordResetFailed(error) {
            errorBanner.text = Translations.translateError(error);
        }

        function onPasswordResetCodeSent() {
            resetView.clearErrors();
            resetView.resendCooldown = resetView.resendCooldownSeconds;
        }

        function onPasswordResetCodeVerified() {
            resetView.clearErrors();
        }

        function onPasswordResetSucceeded() {
            resetView.clearErrors();
        }
    }

    SignInCard {
        id: shell
        view: resetView
        heightLimit: 560

        SignInContactStep {
            id: contactStep
            view: resetView
            visible: resetView.currentStep === "contact"
            phoneMode: resetView.phoneMode
            phonePrefix: "CN +86"
            onEdited: resetView.clearErrors()
            onSendRequested: resetView.sendResetCode()
        }

        SignInCodeStep {
            id: codeStep
            view: resetView
            visible: resetView.currentStep === "code"
            pendingContact: resetView.pendingContactLabel()
            cooldown: resetView.resendCooldown
            onEdited: resetView.clearErrors()
            onResendRequested: resetView.resendResetCode()
            onVerifyRequested: resetView.verifyResetCode()
        }

        SignInPasswordStep {
            id: passwordStep
            view: resetView
            visible: resetView.currentStep === "password"
            passwordKey: "new_password"
            withInviteCode: false
            revealed: resetView.passwordsVisible
            submitObjectName: "resetButton"
            submitIdleText: Translations.t("reset_password")
            submitBusyText: Translations.t("resetting_password")
            onEdited: resetView.clearErrors()
            onRevealToggled: resetView.passwordsVisible = !resetView.passwordsVisible
            onSubmitRequested: resetView.submitResetPassword()
        }

        SignInBanner {
            id: successBanner
            view: resetView
            success: true
            textObjectName: "successText"
            text: Translations.t("password_reset_success")
            visible: auth.passwordResetState === resetView.stateCompleted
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
