import QtQuick
import QtQuick.Layouts

import appclient

// The registration page: contact, code, password, one step at a time as the account object's
// registration state selects it. The view keeps no step of its own; it remembers the contact the
// code went to, counts the resend cooldown, and turns the account object's failures into the one
// error banner. Every change of `active` starts the form over, so a flow never outlives the view.
SignInView {
    id: registerView

    property bool active: false
    // "email" or "phone": which contact the steps ask for.
    property string registrationMode: "email"
    readonly property bool phoneMode: registrationMode === "phone"
    // The contact the last code went to; resend, verify and create use it, never the field.
    property string pendingEmail: ""
    property string pendingPhone: ""
    property int resendCooldown: 0
    readonly property int resendCooldownSeconds: SignInRules.resendCooldownSeconds
    property bool passwordsVisible: false
    property bool initialized: false

    readonly property int minPasswordLength: SignInRules.minPasswordLength
    readonly property int maxPasswordLength: SignInRules.maxPasswordLength

    // The account object's registration states.
    readonly property int stateIdle: 0
    readonly property int stateSendingCode: 1
    readonly property int stateCodeSent: 2
    readonly property int stateVerifyingCode: 3
    readonly property int stateCodeVerified: 4
    readonly property int stateRegistering: 5
    readonly property int stateCompleted: 6

    readonly property string currentStep: SignInRules.stepForState(auth.registrationState)

    signal navigateToLogin

    function clearErrors() {
        errorBanner.text = "";
    }

    function validChinaPhone(phone) {
        return SignInRules.validChinaPhone(phone);
    }

    function pendingContactLabel() {
        return SignInRules.pendingContactLabel(registerView.phoneMode, registerView.pendingPhone,
                                               registerView.pendingEmail);
    }

    function resetFields() {
        registerView.pendingEmail = "";
        registerView.pendingPhone = "";
        registerView.resendCooldown = 0;
        registerView.passwordsVisible = false;
        contactStep.emailField.text = "";
        contactStep.phoneField.text = "";
        codeStep.codeField.text = "";
        passwordStep.passwordField.text = "";
        passwordStep.confirmPasswordField.text = "";
        passwordStep.inviteCodeField.text = "";
        registerView.clearErrors();
    }

    function switchRegistrationMode(mode) {
        auth.resetRegistrationState();
        registerView.registrationMode = mode;
        registerView.resetFields();
    }

    function resetForm() {
        registerView.switchRegistrationMode("email");
    }

    function sendRegistrationCode() {
        registerView.clearErrors();
        if (registerView.phoneMode) {
            const telephone = contactStep.phoneField.text;
            if (!registerView.validChinaPhone(telephone)) {
                errorBanner.text = Translations.t("error_invalid_phone");
                return;
            }
            // Stored first, so the code step that the state change brings up already names it.
            registerView.pendingPhone = telephone;
            requests.run(() => auth.sendPhoneVerificationCode(telephone));
            return;
        }
        const email = AuthValidation.normalizedEmail(contactStep.emailField.text);
        if (!AuthValidation.validEmailAddress(email)) {
            errorBanner.text = Translations.t("error_invalid_email");
            return;
        }
        if (!AuthValidation.registerEmailAliasAllowed(email)) {
            errorBanner.text = Translations.t("error_email_alias_not_allowed");
            return;
        }
        registerView.pendingEmail = email;
        requests.run(() => auth.sendVerificationCode(email));
    }

    // To the contact of the last send; a message on screen stays until the outcome replaces it.
    function resendRegistrationCode() {
        if (registerView.phoneMode)
            requests.run(() => auth.sendPhoneVerificationCode(registerView.pendingPhone));
        else
            requests.run(() => auth.sendVerificationCode(registerView.pendingEmail));
    }

    function verifyRegistrationCode() {
        registerView.clearErrors();
        const code = codeStep.codeField.text;
        if (registerView.phoneMode)
            requests.run(() => auth.verifyPhoneCode(registerView.pendingPhone, code));
        else
            requests.run(() => auth.verifyCode(registerView.pendingEmail, code));
    }

    // The password and the invite code go out as typed; an empty invite code means none.
    function createAccount() {
        registerView.clearErrors();
        const password = passwordStep.passwordField.text;
        const invite = passwordStep.inviteCodeField.text;
        if (registerView.phoneMode)
            requests.run(() => auth.registerPhoneAccount(registerView.pendingPhone, password, invite));
        else
            requests.run(() => auth.registerAccount(registerView.pendingEmail, password, invite));
    }

    onActiveChanged: {
        if (registerView.initialized)
            requests.whenIdle(registerView.resetForm);
    }

    Component.onCompleted: {
        registerView.initialized = true;
        if (registerView.active)
            registerView.resetForm();
    }

    SignInRequestGuard {
        id: requests
    }

    Timer {
        id: resendTimer
        objectName: "resendTimer"
        interval: 1000
        repeat: true
        running: registerView.resendCooldown > 0
        onTriggered: registerView.resendCooldown = SignInRules.cooldownAfterTick(registerView.resendCooldown)
    }

    Connections {
        target: auth

        function onVerificationCodeFailed(error) {
            errorBanner.text = Translations.translateError(error);
        }

        function onCodeVerificationFailed(error) {
            errorBanner.text = Translations.translateError(error);
        }

        function onRegistrationFailed(error) {
            errorBanner.text = Translations.translateError(error);
        }

        function onVerificationCodeSent() {
            registerView.clearErrors();
            registerView.resendCooldown = registerView.resendCooldownSeconds;
        }

        function onCodeVerified() {
            registerView.clearErrors();
        }

        function onRegistrationMethodsChanged() {
            if (!auth.phoneRegistrationEnabled && registerView.phoneMode)
                requests.whenIdle(() => registerView.switchRegistrationMode("email"));
        }
    }

    SignInCard {
        id: shell
        view: registerView
        heightLimit: 620

        SignInContactStep {
            id: contactStep
            view: registerView
            visible: registerView.currentStep === "contact"
            phoneMode: registerView.phoneMode
            phonePrefix: "+86"
            phonePrefixFlag: "qrc:/flags/cn.png"
            onEdited: registerView.clearErrors()
            onSendRequested: registerView.sendRegistrationCode()
        }

        SignInCodeStep {
            id: codeStep
            view: registerView
            visible: registerView.currentStep === "code"
            pendingContact: registerView.pendingContactLabel()
            cooldown: registerView.resendCooldown
            onEdited: registerView.clearErrors()
            onResendRequested: registerView.resendRegistrationCode()
            onVerifyRequested: registerView.verifyRegistrationCode()
        }

        SignInPasswordStep {
            id: passwordStep
            view: registerView
            visible: registerView.currentStep === "password"
            passwordKey: "password"
            withInviteCode: true
            revealed: registerView.passwordsVisible
            submitObjectName: "createButton"
            submitIdleText: Translations.t("create_account")
            submitBusyText: Translations.t("creating_account")
            onEdited: registerView.clearErrors()
            onRevealToggled: registerView.passwordsVisible = !registerView.passwordsVisible
            onSubmitRequested: registerView.createAccount()
        }

        SignInBanner {
            id: errorBanner
            view: registerView
            textObjectName: "errorText"
        }

        SignInDivider {
            view: registerView
        }

        SignInFlatButton {
            id: switchRegisterMethodButton
            objectName: "switchRegisterMethodButton"
            view: registerView
            visible: auth.phoneRegistrationEnabled
            disabledTextColor: registerView.mutedTextColor
            text: Translations.t(registerView.phoneMode ? "register_with_email" : "register_with_phone")
            onClicked: registerView.switchRegistrationMode(registerView.phoneMode ? "email" : "phone")
        }

        SignInFlatButton {
            id: loginLinkButton
            objectName: "loginLinkButton"
            view: registerView
            text: Translations.t("have_account")
            onClicked: {
                auth.resetRegistrationState();
                registerView.navigateToLogin();
            }
        }
    }
}
