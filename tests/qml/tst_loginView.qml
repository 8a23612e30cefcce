import QtQuick
import appclient

// The log-in view against the fake account object: what it sends and when, what it refuses, its
// one error banner, the busy state of a running request, its resets, and the signals the shell
// acts on.
Item {
    id: root
    width: 480
    height: 720

    TextInput {
        id: scratch
        visible: false
    }

    Component {
        id: loginComponent
        LoginView {}
    }

    SignInTestCase {
        name: "LoginView"

        function init() {
            testSupport.reset();
            auth.playsRequests = true;
        }

        function cleanup() {
            Theme.darkMode = false;
        }

        function test_emailLoginSendsTheTrimmedAddressAndThePasswordAsTyped() {
            const view = makeView(loginComponent);
            typeInto(control(view, "emailField"), " User@Example.com ");
            typeInto(control(view, "passwordField"), " pw 1 ");
            enterIn(control(view, "passwordField"));
            compare(auth.calls, ['login("User@Example.com"," pw 1 ")']);
            // The field keeps what the user typed.
            compare(control(view, "emailField").text, " User@Example.com ");
        }

        function test_submitRules_data() {
            return [
                { tag: "not an address", mode: "email", contact: "abc", ready: true, error: "Enter a valid email address" },
                { tag: "blanks only", mode: "email", contact: "   ", ready: true, error: "Enter a valid email address" },
                { tag: "empty e-mail", mode: "email", contact: "", ready: false },
                { tag: "number starting 12", mode: "phone", contact: "12345678901", ready: false },
                { tag: "ten digits", mode: "phone", contact: "1380013800", ready: false },
                { tag: "mobile number", mode: "phone", contact: "13800138000", ready: true,
                  call: 'loginWithPhonePassword("13800138000","secret1")' }
            ];
        }

        function test_submitRules(data) {
            const view = makeView(loginComponent);
            if (data.mode === "phone")
                clickOn(control(view, "switchLoginMethodButton"));
            typeInto(control(view, data.mode === "phone" ? "phoneField" : "emailField"), data.contact);
            typeInto(control(view, "passwordField"), "secret1");
            const loginButton = control(view, "loginButton");
            compare(loginButton.enabled, data.ready);
            if (data.ready)
                clickOn(loginButton);
            else
                enterIn(control(view, "passwordField"));
            compare(control(view, "errorText").text, data.error || "");
            compare(auth.calls, data.call ? [data.call] : []);
        }

        function test_emptyPasswordKeepsTheButtonDisabled() {
            const view = makeView(loginComponent);
            typeInto(control(view, "emailField"), "user@example.com");
            verify(!control(view, "loginButton").enabled);
            enterIn(control(view, "passwordField"));
            enterIn(control(view, "emailField"));
            compare(auth.calls, []);
        }

        function test_phoneFieldTakesElevenDigitsOnly() {
            const view = makeView(loginComponent);
            clickOn(control(view, "switchLoginMethodButton"));
            const phoneField = control(view, "phoneField");
            typeInto(phoneField, "1a3+8 -0013800099");
            compare(phoneField.text, "13800138000");
            phoneField.text = "";
            paste(phoneField, "138 0013 8000", scratch);
            compare(phoneField.text, "");
            paste(phoneField, "13800138000", scratch);
            compare(phoneField.text, "13800138000");
        }

        function test_failureShowsTheTranslatedTextKeepsTheFieldsAndAKeystrokeClearsIt_data() {
            return [
                { tag: "known phrase", error: "Invalid email or password", shown: "error_invalid_credentials" },
                { tag: "server text outside the table", error: "Account locked for 5 minutes", shown: null },
                { tag: "network failure", error: "Connection timed out", shown: "error_timeout" }
            ];
        }

        function test_failureShowsTheTranslatedTextKeepsTheFieldsAndAKeystrokeClearsIt(data) {
            const view = makeView(loginComponent);
            typeInto(control(view, "emailField"), "user@example.com");
            typeInto(control(view, "passwordField"), "wrong-pass");
            auth.failNextCall(data.error);
            enterIn(control(view, "passwordField"));
            const errorText = control(view, "errorText");
            compare(errorText.text, data.shown ? Translations.t(data.shown) : data.error);
            verify(errorText.parent.visible);
            compare(control(view, "emailField").text, "user@example.com");
            compare(control(view, "passwordField").text, "wrong-pass");
            // The form works again once the failure is in.
            verify(control(view, "loginButton").enabled);

            typeInto(control(view, "passwordField"), "x");
            compare(errorText.text, "");
            verify(!errorText.parent.visible);
        }

        function test_failureTextInTheCurrentLanguage() {
            Translations.setLanguagePreference("zh");
            const view = makeView(loginComponent);
            auth.loginFailed("Invalid email or password");
            compare(control(view, "errorText").text, Translations.t("error_invalid_credentials"));
            verify(control(view, "errorText").text !== "Invalid email or password");
        }

        // A server's text is shown as it came, never as markup.
        function test_serverTextIsPlainText() {
            const view = makeView(loginComponent);
            const markup = "<b>Blocked</b><br>see <a href=\"http://x.example\">here</a>";
            auth.loginFailed(markup);
            const errorText = control(view, "errorText");
            compare(errorText.text, markup);
            compare(errorText.textFormat, Text.PlainText);
            compare(errorText.lineCount, 1);
            compare(errorText.hoveredLink, "");
        }

        function test_successClearsAllButTheEmail() {
            const view = makeView(loginComponent);
            clickOn(control(view, "switchLoginMethodButton"));
            typeInto(control(view, "phoneField"), "13800138000");
            typeInto(control(view, "passwordField"), "secret1");
            clickOn(control(view, "passwordFieldEyeToggle"));
            verify(view.passwordVisible);
            clickOn(control(view, "loginButton"));
            compare(auth.userEmail, "+86 13800138000");
            compare(view.loginMode, "email");
            compare(control(view, "phoneField").text, "");
            compare(control(view, "passwordField").text, "");
            verify(!view.passwordVisible);

            view.visible = false;
            auth.isLoggedIn = false;
            auth.isLoggedInChanged();
            compare(view.loginMode, "email");
        }

        function test_successKeepsTheEmailALogOutEmptiesIt() {
            const view = makeView(loginComponent);
            typeInto(control(view, "emailField"), "user@example.com");
            typeInto(control(view, "passwordField"), "secret1");
            clickOn(control(view, "loginButton"));
            compare(control(view, "emailField").text, "user@example.com");
            compare(control(view, "passwordField").text, "");

            auth.isLoggedIn = false;
            auth.isLoggedInChanged();
            compare(control(view, "emailField").text, "");
        }

        function test_showingThePageWhileLoggedOutResetsIt() {
            const view = makeView(loginComponent);
            clickOn(control(view, "switchLoginMethodButton"));
            typeInto(control(view, "phoneField"), "138");
            auth.loginFailed("Login failed.");
            view.visible = false;
            view.visible = true;
            compare(view.loginMode, "email");
            compare(control(view, "phoneField").text, "");
            compare(control(view, "errorText").text, "");
        }

        function test_modeSwitchKeepsOnlyTheEmail() {
            const view = makeView(loginComponent);
            typeInto(control(view, "emailField"), "user@example.com");
            typeInto(control(view, "passwordField"), "secret1");
            clickOn(control(view, "passwordFieldEyeToggle"));
            auth.loginFailed("Login failed.");
            const switchButton = control(view, "switchLoginMethodButton");
            compare(switchButton.text, "Login with phone number");
            clickOn(switchButton);
            compare(switchButton.text, "Login with email");
            verify(control(view, "phoneInput").visible);
            verify(!control(view, "emailField").visible);
            compare(control(view, "passwordField").text, "");
            compare(control(view, "errorText").text, "");
            verify(!view.passwordVisible);
            clickOn(switchButton);
            compare(control(view, "emailField").text, "user@example.com");
        }

        function test_eyeToggleShowsThePassword() {
            const view = makeView(loginComponent);
            const passwordField = control(view, "passwordField");
            const eye = control(view, "passwordFieldEye");
            compare(passwordField.echoMode, TextInput.Password);
            compare(String(eye.source), "qrc:/icons/eye-off.svg");
            clickOn(control(view, "passwordFieldEyeToggle"));
            compare(passwordField.echoMode, TextInput.Normal);
            compare(String(eye.source), "qrc:/icons/eye.svg");
        }

        function test_forgotLinkPassesTheMode_data() {
            return [
                { tag: "e-mail mode", phone: false, mode: "email" },
                { tag: "phone mode", phone: true, mode: "phone" }
            ];
        }

        function test_forgotLinkPassesTheMode(data) {
            const view = makeView(loginComponent);
            const modes = [];
            view.navigateToResetPassword.connect(mode => modes.push(mode));
            if (data.phone)
                clickOn(control(view, "switchLoginMethodButton"));
            // Anywhere on the row, also left of the text.
            const link = control(view, "forgotLink");
            clickOn(link, 4, link.height / 2);
            compare(modes, [data.mode]);
        }

        function test_registerButtonAsksForRegistration() {
            const view = makeView(loginComponent);
            let asked = 0;
            view.navigateToRegister.connect(() => asked += 1);
            clickOn(control(view, "registerLinkButton"));
            compare(asked, 1);
        }

        // Mid-request the form is inert but for the forgot-password row, which still leaves for
        // the reset view; the request's outcome still reaches the view.
        function test_busyWhileALogInRuns() {
            const view = makeView(loginComponent);
            typeInto(control(view, "emailField"), "user@example.com");
            typeInto(control(view, "passwordField"), "secret1");
            const resetModes = [];
            view.navigateToResetPassword.connect(mode => resetModes.push(mode));
            auth.failNextCall("Invalid email or password");
            const seen = holdingNextCall(() => clickOn(control(view, "loginButton")), function () {
                const loginButton = control(view, "loginButton");
                const seen = {
                    fields: [control(view, "emailField").enabled, control(view, "passwordField").enabled],
                    button: [loginButton.enabled, loginButton.text, control(view, "loginButtonSpinner").running],
                    flat: [control(view, "switchLoginMethodButton").enabled, control(view, "registerLinkButton").enabled],
                    fill: String(control(view, "emailField").background.color)
                };
                clickOn(control(view, "passwordFieldEyeToggle"));
                seen.revealed = view.passwordVisible;
                clickOn(control(view, "switchLoginMethodButton"));
                seen.mode = view.loginMode;
                clickOn(control(view, "forgotLink"));
                return seen;
            });
            compare(seen.fields, [false, false]);
            compare(seen.button, [false, "Logging in...", true]);
            compare(seen.flat, [false, false]);
            compare(seen.fill, String(view.fieldDisabledFillColor));
            verify(!seen.revealed);
            compare(seen.mode, "email");
            compare(resetModes, ["email"]);
            compare(authCalls("login(").length, 1);
            compare(control(view, "errorText").text, Translations.t("error_invalid_credentials"));
            compare(control(view, "loginButton").text, "Login");
            verify(!control(view, "loginButtonSpinner").running);
        }
    

        // ---- As a screen reader and the keyboard meet the form ----

        function test_accessible_data() {
            const t = Translations.t;
            return [
                { tag: "e-mail field", item: "emailField", role: Accessible.EditableText, name: t("email"),
                  disabled: false, focusable: true },
                { tag: "password field", item: "passwordField", role: Accessible.EditableText, name: t("password"),
                  focusable: true },
                { tag: "eye toggle, password hidden", item: "passwordFieldEyeToggle", role: Accessible.CheckBox,
                  name: t("show_password"), checkable: true, checked: false, focusable: true },
                { tag: "eye toggle, password shown", reveal: true, item: "passwordFieldEyeToggle", checked: true },
                { tag: "forgot link", item: "forgotLink", role: Accessible.Link, name: t("forgot_password"),
                  focusable: true, disabled: false },
                { tag: "login greyed on an empty form", item: "loginButton", role: Accessible.Button, name: t("login"),
                  disabled: true },
                { tag: "login on a filled form", fill: true, item: "loginButton", name: t("login"), disabled: false,
                  focusable: true },
                { tag: "other log-in method", item: "switchLoginMethodButton", role: Accessible.Button,
                  name: t("login_with_phone"), disabled: false },
                { tag: "registration", item: "registerLinkButton", role: Accessible.Button, name: t("no_account") },
                { tag: "failure read out", fill: true, fail: true, banner: true, role: Accessible.AlertMessage,
                  name: t("error_invalid_credentials"), invisible: false }
            ];
        }

        function test_accessible(data) {
            const view = makeView(loginComponent);
            if (data.fill) {
                typeInto(control(view, "emailField"), "user@example.com");
                typeInto(control(view, "passwordField"), "secret1");
            }
            if (data.reveal)
                clickOn(control(view, "passwordFieldEyeToggle"));
            if (data.fail) {
                auth.failNextCall("Invalid email or password");
                clickOn(control(view, "loginButton"));
            }
            compareAccessible(data.banner ? control(view, "errorText").parent : control(view, data.item), data);
        }

        // Tab walks the form top to bottom, the greyed button left out; Return on the button
        // logs in.
        function test_keyboardWalksTheFormAndLogsIn() {
            const view = makeView(loginComponent);
            const emailField = control(view, "emailField");
            compare(tabOrder(emailField, 6), ["passwordField", "passwordFieldEyeToggle", "forgotLink",
                                              "switchLoginMethodButton", "registerLinkButton", "emailField"]);
            typeInto(emailField, "user@example.com");
            typeInto(control(view, "passwordField"), "secret1");
            compare(tabOrder(emailField, 4), ["passwordField", "passwordFieldEyeToggle", "forgotLink", "loginButton"]);
            keyClick(Qt.Key_Return);
            compare(auth.calls, ['login("user@example.com","secret1")']);
        }
    }
}
