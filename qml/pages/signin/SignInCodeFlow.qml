import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/signInRules.js" as SignInRules

// The code flow that registration and password reset share: the contact, code and password steps,
// one at a time as the account object's flow state selects it, the contact the code went to, the
// resend cooldown, and the one error message in the view's banner. The flow keeps no step of
// its own and knows no account operation: its controls go through the view's functions (the
// `...Pressed` signals), which run the flow's checks; the flow then asks its view, by signal, to
// make the request, and the view tells it how the request ended.
//
// Every change of the view's `active` asks the view to start over, once a request of the flow that
// is still on the stack has returned.
ColumnLayout {
    id: flow

    required property SignInFlowView view
    // The view's own `active`: true while the shell shows it.
    required property bool active
    // The account object's state of this flow (0 Idle ... 6 Completed).
    required property int flowState
    required property bool phoneMode
    // The view's error banner, below the steps; only the flow and the view's handlers write it.
    required property SignInBanner errorBanner
    // Registration refuses e-mail aliases ("+" or "." before the "@"); the reset takes them.
    property bool refusesEmailAliases: false

    // The contact the last code went to; resend, verify and submit use it, never the field.
    property string pendingEmail: ""
    property string pendingPhone: ""
    property int resendCooldown: 0
    readonly property int resendCooldownSeconds: SignInRules.resendCooldownSeconds
    property bool passwordsVisible: false
    property bool initialized: false

    readonly property string currentStep: SignInRules.stepForState(flow.flowState)
    readonly property alias contactStep: contactStep
    readonly property alias codeStep: codeStep
    readonly property alias passwordStep: passwordStep
    property alias phonePrefix: contactStep.phonePrefix
    property alias phonePrefixFlag: contactStep.phonePrefixFlag
    property alias passwordKey: passwordStep.passwordKey
    property alias withInviteCode: passwordStep.withInviteCode
    property alias submitObjectName: passwordStep.submitObjectName
    property alias submitIdleText: passwordStep.submitIdleText
    property alias submitBusyText: passwordStep.submitBusyText

    // The controls of the steps, pressed (clicked, or Return in the field that acts for them): the
    // view answers each with its function of that name.
    signal sendCodePressed
    signal resendPressed
    signal verifyPressed
    signal submitPressed
    // The requests, for the view to pass to the account object; each runs to its end (the outcome
    // signalled) before the flow goes on.
    signal codeRequested(bool phone, string contact)
    signal verificationRequested(bool phone, string contact, string code)
    signal submissionRequested(bool phone, string contact, string password, string inviteCode)
    // The view resets its form: on every change of `active`, and when `startOverWhenIdle` asks.
    signal startOverRequested

    function clearErrors() {
        flow.errorBanner.text = "";
    }

    function showError(message) {
        flow.errorBanner.text = message;
    }

    // A request of the flow failed: the account object's text, in the interface's language.
    function showFailure(error) {
        flow.showError(Translations.translateError(error));
    }

    // A code went out (the first or a resend): the cooldown starts over.
    function codeSent() {
        flow.clearErrors();
        flow.resendCooldown = flow.resendCooldownSeconds;
    }

    function pendingContactLabel() {
        return SignInRules.pendingContactLabel(flow.phoneMode, flow.pendingPhone, flow.pendingEmail);
    }

    function resetFields() {
        flow.pendingEmail = "";
        flow.pendingPhone = "";
        flow.resendCooldown = 0;
        flow.passwordsVisible = false;
        contactStep.emailField.text = "";
        contactStep.phoneField.text = "";
        codeStep.codeField.text = "";
        passwordStep.passwordField.text = "";
        passwordStep.confirmPasswordField.text = "";
        passwordStep.inviteCodeField.text = "";
        flow.clearErrors();
    }

    function sendCode() {
        flow.clearErrors();
        if (flow.phoneMode) {
            const telephone = contactStep.phoneField.text;
            if (!SignInRules.validChinaPhone(telephone)) {
                flow.showError(Translations.t("error_invalid_phone"));
                return;
            }
            // Stored first, so the code step that the state change brings up already names it.
            flow.pendingPhone = telephone;
            requests.run(() => flow.codeRequested(true, telephone));
            return;
        }
        const email = AuthValidation.normalizedEmail(contactStep.emailField.text);
        if (!AuthValidation.validEmailAddress(email)) {
            flow.showError(Translations.t("error_invalid_email"));
            return;
        }
        if (flow.refusesEmailAliases && !AuthValidation.registerEmailAliasAllowed(email)) {
            flow.showError(Translations.t("error_email_alias_not_allowed"));
            return;
        }
        flow.pendingEmail = email;
        requests.run(() => flow.codeRequested(false, email));
    }

    // To the contact of the last send; a message on screen stays until the outcome replaces it.
    function resendCode() {
        const contact = flow.phoneMode ? flow.pendingPhone : flow.pendingEmail;
        requests.run(() => flow.codeRequested(flow.phoneMode, contact));
    }

    function verifyCode() {
        flow.clearErrors();
        const code = codeStep.codeField.text;
        const contact = flow.phoneMode ? flow.pendingPhone : flow.pendingEmail;
        requests.run(() => flow.verificationRequested(flow.phoneMode, contact, code));
    }

    // The password (and the invite code, where there is one) go out as typed; the confirmation
    // does not: the button works only while it equals the password.
    function submit() {
        flow.clearErrors();
        const password = passwordStep.passwordField.text;
        const invite = flow.withInviteCode ? passwordStep.inviteCodeField.text : "";
        const contact = flow.phoneMode ? flow.pendingPhone : flow.pendingEmail;
        requests.run(() => flow.submissionRequested(flow.phoneMode, contact, password, invite));
    }

    // Runs `action` now, or once the flow's request still on the stack has returned.
    function whenIdle(action) {
        requests.whenIdle(action);
    }

    function startOverWhenIdle() {
        if (flow.initialized)
            requests.whenIdle(() => flow.startOverRequested());
    }

    Layout.fillWidth: true
    spacing: 18
    // Completed: no step shows, and the flow takes no room in the card.
    visible: flow.currentStep !== "none"

    onActiveChanged: flow.startOverWhenIdle()

    Component.onCompleted: {
        flow.initialized = true;
        if (flow.active)
            flow.startOverRequested();
    }

    SignInRequestGuard {
        id: requests
    }

    Timer {
        id: resendTimer
        objectName: "resendTimer"
        interval: 1000
        repeat: true
        running: flow.resendCooldown > 0
        onTriggered: flow.resendCooldown = SignInRules.cooldownAfterTick(flow.resendCooldown)
    }

    SignInContactStep {
        id: contactStep
        view: flow.view
        visible: flow.currentStep === "contact"
        phoneMode: flow.phoneMode
        onEdited: flow.clearErrors()
        onSendRequested: flow.sendCodePressed()
    }

    SignInCodeStep {
        id: codeStep
        view: flow.view
        visible: flow.currentStep === "code"
        pendingContact: flow.pendingContactLabel()
        cooldown: flow.resendCooldown
        onEdited: flow.clearErrors()
        onResendRequested: flow.resendPressed()
        onVerifyRequested: flow.verifyPressed()
    }

    SignInPasswordStep {
        id: passwordStep
        view: flow.view
        visible: flow.currentStep === "password"
        revealed: flow.passwordsVisible
        onEdited: flow.clearErrors()
        onRevealToggled: flow.passwordsVisible = !flow.passwordsVisible
        onSubmitRequested: flow.submitPressed()
    }
}
