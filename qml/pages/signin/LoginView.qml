import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/signInRules.js" as SignInRules

// The log-in page: an e-mail address or a +86 mobile number, and a password. It has no active flag:
// it learns from its own visibility that it is shown, and it asks for the registration and the
// password-reset views by signal. The form lives in the controls; every failure goes to the one
// banner, and a user edit of any field clears it.
SignInView {
    id: loginView

    // "email" or "phone": which credentials the form takes.
    property string loginMode: "email"
    readonly property bool phoneMode: loginMode === "phone"
    property bool passwordVisible: false
    // The shell's side menu covers the view: hidden from sight, it is not left and shown again.
    property bool coveredByMenu: false

    signal navigateToRegister
    // "phone" while the view is in telephone log-in mode, else "email".
    signal navigateToResetPassword(string mode)

    function validChinaPhone(phone) {
        return SignInRules.validChinaPhone(phone);
    }

    function clearErrors() {
        errorBanner.text = "";
    }

    function resetForm(clearEmail) {
        if (clearEmail)
            contact.emailField.text = "";
        loginView.loginMode = "email";
        contact.phoneField.text = "";
        passwordField.text = "";
        loginView.passwordVisible = false;
        loginView.clearErrors();
    }

    // The e-mail text stays; the rest starts over in the chosen mode.
    function switchLoginMode(mode) {
        loginView.loginMode = mode;
        contact.phoneField.text = "";
        passwordField.text = "";
        loginView.passwordVisible = false;
        loginView.clearErrors();
    }

    function submitLogin() {
        loginView.clearErrors();
        if (!loginView.phoneMode) {
            // Sent trimmed, letter case as typed; the field keeps what the user typed.
            const email = AuthValidation.normalizedEmail(contact.emailField.text);
            if (!AuthValidation.validEmailAddress(email)) {
                errorBanner.text = Translations.t("error_invalid_email");
                return;
            }
            auth.login(email, passwordField.text);
            return;
        }
        if (!loginView.validChinaPhone(contact.phoneField.text)) {
            errorBanner.text = Translations.t("error_invalid_phone");
            return;
        }
        auth.loginWithPhonePassword(contact.phoneField.text, passwordField.text);
    }

    onVisibleChanged: {
        if (loginView.visible && !auth.isLoggedIn && !loginView.coveredByMenu)
            loginView.resetForm(true);
    }

    Connections {
        target: auth

        function onIsLoggedInChanged() {
            if (!auth.isLoggedIn)
                loginView.resetForm(true);
        }

        function onLoginSucceeded() {
            loginView.resetForm(false);
        }

        function onLoginFailed(error) {
            errorBanner.text = Translations.translateError(error);
        }
    }

    SignInCard {
        id: shell
        view: loginView
        heightLimit: 560

        SignInContactGroup {
            id: contact
            view: loginView
            phoneMode: loginView.phoneMode
            phonePrefix: "CN +86"
            onEdited: loginView.clearErrors()
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            SignInFieldLabel {
                view: loginView
                text: Translations.t("password")
            }

            SignInPasswordField {
                id: passwordField
                objectName: "passwordField"
                view: loginView
                placeholderText: Translations.t("password")
                revealed: loginView.passwordVisible
                acceptButton: loginButton
                onRevealToggled: loginView.passwordVisible = !loginView.passwordVisible
                onTextEdited: loginView.clearErrors()
            }

            // Only navigates, so it stays usable while a log-in runs.
            SignInTextLink {
                id: forgotLink
                objectName: "forgotLink"
                view: loginView
                text: Translations.t("forgot_password")
                wholeRowClickable: true
                onClicked: loginView.navigateToResetPassword(loginView.phoneMode ? "phone" : "email")
            }
        }

        SignInBanner {
            id: errorBanner
            view: loginView
            textObjectName: "errorText"
        }

        SignInPrimaryButton {
            id: loginButton
            objectName: "loginButton"
            view: loginView
            // An e-mail text that is not an address still gets here and is told so; an incomplete
            // number never does.
            ready: (loginView.phoneMode ? loginView.validChinaPhone(contact.phoneField.text)
                                        : contact.emailField.text.length > 0)
                && passwordField.text.length > 0
            idleText: Translations.t("login")
            busyText: Translations.t("logging_in")
            onClicked: loginView.submitLogin()
        }

        SignInDivider {
            view: loginView
        }

        SignInFlatButton {
            id: switchLoginMethodButton
            objectName: "switchLoginMethodButton"
            view: loginView
            text: Translations.t(loginView.phoneMode ? "login_with_email" : "login_with_phone")
            onClicked: loginView.switchLoginMode(loginView.phoneMode ? "email" : "phone")
        }

        SignInFlatButton {
            id: registerLinkButton
            objectName: "registerLinkButton"
            view: loginView
            text: Translations.t("no_account")
            onClicked: loginView.navigateToRegister()
        }
    }
}
