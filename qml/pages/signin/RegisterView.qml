import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/signInRules.js" as SignInRules

// The registration page: contact, code, password, one step at a time as the account object's
// registration state selects it (SignInCodeFlow). The view chooses the contact mode, passes the
// flow's requests to the account object's registration operations and their outcomes back, and
// holds the footer. Every change of `active` starts the form over, so a flow never outlives the
// view.
SignInFlowView {
    id: registerView

    property bool active: false
    // "email" or "phone": which contact the steps ask for.
    property string registrationMode: "email"
    readonly property bool phoneMode: registrationMode === "phone"
    // The contact the last code went to; resend, verify and create use it, never the field.
    property alias pendingEmail: codeFlow.pendingEmail
    property alias pendingPhone: codeFlow.pendingPhone
    property alias resendCooldown: codeFlow.resendCooldown
    readonly property int resendCooldownSeconds: codeFlow.resendCooldownSeconds
    property alias passwordsVisible: codeFlow.passwordsVisible
    property alias initialized: codeFlow.initialized

    // The account object's registration states.
    readonly property int stateIdle: 0
    readonly property int stateSendingCode: 1
    readonly property int stateCodeSent: 2
    readonly property int stateVerifyingCode: 3
    readonly property int stateCodeVerified: 4
    readonly property int stateRegistering: 5
    readonly property int stateCompleted: 6

    readonly property string currentStep: codeFlow.currentStep

    passwordField: codeFlow.passwordStep.passwordField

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

    function resetFields() {
        codeFlow.resetFields();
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
        codeFlow.sendCode();
    }

    function resendRegistrationCode() {
        codeFlow.resendCode();
    }

    function verifyRegistrationCode() {
        codeFlow.verifyCode();
    }

    function createAccount() {
        codeFlow.submit();
    }

    Connections {
        target: auth

        function onVerificationCodeFailed(error) {
            codeFlow.showFailure(error);
        }

        function onCodeVerificationFailed(error) {
            codeFlow.showFailure(error);
        }

        function onRegistrationFailed(error) {
            codeFlow.showFailure(error);
        }

        function onVerificationCodeSent() {
            codeFlow.codeSent();
        }

        function onCodeVerified() {
            codeFlow.clearErrors();
        }

        function onRegistrationMethodsChanged() {
            if (!auth.phoneRegistrationEnabled && registerView.phoneMode)
                codeFlow.whenIdle(() => registerView.switchRegistrationMode("email"));
        }
    }

    SignInCard {
        id: shell
        view: registerView
        heightLimit: 620

        SignInCodeFlow {
            id: codeFlow
            view: registerView
            active: registerView.active
            flowState: auth.registrationState
            phoneMode: registerView.phoneMode
            errorBanner: errorBanner
            refusesEmailAliases: true
            phonePrefix: "+86"
            phonePrefixFlag: "qrc:/flags/cn.png"
            passwordKey: "password"
            withInviteCode: true
            submitObjectName: "createButton"
            submitIdleText: Translations.t("create_account")
            submitBusyText: Translations.t("creating_account")
            onStartOverRequested: registerView.resetForm()
            onSendCodePressed: registerView.sendRegistrationCode()
            onResendPressed: registerView.resendRegistrationCode()
            onVerifyPressed: registerView.verifyRegistrationCode()
            onSubmitPressed: registerView.createAccount()
            onCodeRequested: (phone, contact) => phone ? auth.sendPhoneVerificationCode(contact)
                                                       : auth.sendVerificationCode(contact)
            onVerificationRequested: (phone, contact, code) => phone ? auth.verifyPhoneCode(contact, code)
                                                                     : auth.verifyCode(contact, code)
            // An empty invite code means none.
            onSubmissionRequested: (phone, contact, password, inviteCode) => phone
                ? auth.registerPhoneAccount(contact, password, inviteCode)
                : auth.registerAccount(contact, password, inviteCode)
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
