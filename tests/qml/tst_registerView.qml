import QtQuick
import appclient

import "qrc:/appclient/js/signInRules.js" as SignInRules

// The registration view against the fake account object, which plays its requests in the order
// the real one emits: the steps the flow state selects, the contact checks, the cooldown, the
// password rules as the fields take them, the banner, the resets, and a view left mid-request.
Item {
    id: root
    width: 480
    height: 760

    TextInput {
        id: scratch
        visible: false
    }

    Component {
        id: registerComponent
        RegisterView {}
    }

    // Notes which of the view's functions its controls call, and calls nothing further.
    Component {
        id: recordingComponent
        RegisterView {
            property var called: []
            function sendRegistrationCode() { called.push("sendRegistrationCode"); }
            function resendRegistrationCode() { called.push("resendRegistrationCode"); }
            function verifyRegistrationCode() { called.push("verifyRegistrationCode"); }
            function createAccount() { called.push("createAccount"); }
        }
    }

    SignInTestCase {
        id: testCase
        name: "RegisterView"

        function init() {
            testSupport.reset();
            auth.playsRequests = true;
        }

        function cleanup() {
            Theme.darkMode = false;
        }

        function openedView(properties) {
            const view = makeView(registerComponent, properties);
            view.active = true;
            auth.clearCalls();
            return view;
        }

        function shownSteps(view) {
            return ["contactStep", "codeStep", "passwordStep"].filter(function (name) {
                const step = name === "contactStep" ? control(view, "sendCodeButton").parent
                    : name === "codeStep" ? control(view, "codeField").parent
                    : control(view, "createButton").parent;
                return step.visible;
            });
        }

        function sendCodeTo(view, email) {
            typeInto(control(view, "emailField"), email);
            clickOn(control(view, "sendCodeButton"));
        }

        // Through the first two steps by e-mail to the password step.
        function toPasswordStep(view) {
            sendCodeTo(view, "newuser@example.com");
            typeInto(control(view, "codeField"), "123456");
            enterIn(control(view, "codeField"));
            compare(auth.registrationState, view.stateCodeVerified);
        }

        function test_stepFollowsTheFlowState_data() {
            return [
                { tag: "0", state: 0, steps: ["contactStep"] },
                { tag: "1", state: 1, steps: ["contactStep"] },
                { tag: "2", state: 2, steps: ["codeStep"] },
                { tag: "3", state: 3, steps: ["codeStep"] },
                { tag: "4", state: 4, steps: ["passwordStep"] },
                { tag: "5", state: 5, steps: ["passwordStep"] },
                { tag: "6", state: 6, steps: [] }
            ];
        }

        function test_stepFollowsTheFlowState(data) {
            const view = openedView();
            auth.registrationState = data.state;
            compare(shownSteps(view), data.steps);
        }

        function test_contactChecks_data() {
            return [
                { tag: "invalid address", email: "abc", error: "error_invalid_email" },
                { tag: "blanks only", email: "   ", error: "error_invalid_email" },
                { tag: "dot before @", email: "first.last@example.com", error: "error_email_alias_not_allowed" },
                { tag: "plus before @", email: "user+tag@example.com", error: "error_email_alias_not_allowed" },
                { tag: "validity before the alias rule", email: "a.b@", error: "error_invalid_email" },
                { tag: "dot after @ is fine", email: " NewUser@mail.example.com ",
                  call: 'sendVerificationCode("NewUser@mail.example.com")' }
            ];
        }

        function test_contactChecks(data) {
            const view = openedView();
            sendCodeTo(view, data.email);
            compare(control(view, "errorText").text, data.error ? Translations.t(data.error) : "");
            compare(auth.calls, data.call ? [data.call] : []);
            compare(auth.registrationState, data.call ? view.stateCodeSent : view.stateIdle);
        }

        function test_codeStepNamesThePendingContact_data() {
            return [
                { tag: "e-mail", phone: false, contact: " NewUser@example.com ", line: "Code sent to NewUser@example.com" },
                { tag: "phone", phone: true, contact: "13900139000", line: "Code sent to +86 13900139000" }
            ];
        }

        function test_codeStepNamesThePendingContact(data) {
            auth.phoneRegistrationEnabled = true;
            const view = openedView();
            if (data.phone) {
                clickOn(control(view, "switchRegisterMethodButton"));
                compare(control(view, "phonePrefix").text, "+86");
                const flag = control(view, "phonePrefixFlag");
                verify(flag.visible);
                tryCompare(flag, "status", Image.Ready);
            }
            typeInto(control(view, data.phone ? "phoneField" : "emailField"), data.contact);
            clickOn(control(view, "sendCodeButton"));
            compare(control(view, "pendingContactLine").text, data.line);
            compare(authCalls(data.phone ? "sendPhoneVerificationCode(" : "sendVerificationCode(").length, 1);
        }

        function test_phoneSendNeedsACompleteNumber() {
            auth.phoneRegistrationEnabled = true;
            const view = openedView();
            clickOn(control(view, "switchRegisterMethodButton"));
            const phoneField = control(view, "phoneField");
            const sendCodeButton = control(view, "sendCodeButton");
            typeInto(phoneField, "12345678901");
            verify(!sendCodeButton.enabled);
            compare(control(view, "errorText").text, "");
            phoneField.text = "";
            typeInto(phoneField, "1390013900");
            verify(!sendCodeButton.enabled);
            typeInto(phoneField, "0");
            verify(sendCodeButton.enabled);
        }

        // "Resend in 60s" once the code is out, counting down a second at a time to the resend
        // link, which then sends to the contact of the first send.
        function test_resendCooldown() {
            const view = openedView();
            sendCodeTo(view, "newuser@example.com");
            const resendLink = control(view, "resendLink");
            const resendTimer = control(view, "resendTimer");
            compare(resendLink.text, "Resend in 60s");
            verify(!resendLink.active);
            verify(resendTimer.running);
            compare(resendTimer.interval, 1000);
            // On its words: only they take a click.
            clickOn(resendLink, link => link.width - 4);
            compare(auth.calls.length, 1);

            resendTimer.triggered();
            compare(resendLink.text, "Resend in 59s");
            for (let tick = 0; tick < 58; ++tick)
                resendTimer.triggered();
            compare(resendLink.text, "Resend in 1s");
            resendTimer.triggered();
            compare(resendLink.text, "Resend Code");
            verify(resendLink.active);
            verify(!resendTimer.running);
            compare(resendLink.activeColor, view.accentDarkColor);

            control(view, "codeField").text = "12";
            // The contact field no longer counts: the code goes to the pending contact again.
            control(view, "emailField").text = "other@example.com";
            clickOn(resendLink, link => link.width - 4);
            compare(auth.calls, ['sendVerificationCode("newuser@example.com")', 'sendVerificationCode("newuser@example.com")']);
            compare(resendLink.text, "Resend in 60s");
            compare(control(view, "codeField").text, "12");
        }

        function test_failedResendFallsBackToTheContactStep() {
            const view = openedView();
            sendCodeTo(view, "newuser@example.com");
            for (let tick = 0; tick < 60; ++tick)
                control(view, "resendTimer").triggered();
            auth.failNextCall("Failed to send code");
            const resendLink = control(view, "resendLink");
            clickOn(resendLink, link => link.width - 4);
            compare(shownSteps(view), ["contactStep"]);
            compare(control(view, "emailField").text, "newuser@example.com");
            compare(control(view, "errorText").text, Translations.t("error_send_code_failed"));
            compare(view.resendCooldown, 0);
        }

        function test_codeRejectedKeepsTheCodeAndTheCooldown() {
            const view = openedView();
            sendCodeTo(view, "newuser@example.com");
            control(view, "resendTimer").triggered();
            typeInto(control(view, "codeField"), "12x");
            auth.failNextCall("Invalid code");
            clickOn(control(view, "verifyButton"));
            compare(shownSteps(view), ["codeStep"]);
            compare(control(view, "codeField").text, "12x");
            compare(view.resendCooldown, 59);
            compare(control(view, "errorText").text, Translations.t("error_invalid_code"));
            typeInto(control(view, "codeField"), "4");
            compare(control(view, "errorText").text, "");
        }

        function test_codeFieldTakesSixCharactersAndEnterVerifies() {
            const view = openedView();
            sendCodeTo(view, "newuser@example.com");
            const codeField = control(view, "codeField");
            enterIn(codeField);
            compare(authCalls("verifyCode(").length, 0);
            typeInto(codeField, "12345678");
            compare(codeField.text, "123456");
            enterIn(codeField);
            compare(authCalls("verifyCode("), ['verifyCode("newuser@example.com","123456")']);
            compare(shownSteps(view), ["passwordStep"]);
        }

        // What the password fields let in and what the checklist and the button make of it.
        function test_passwordRules_data() {
            return [
                { tag: "7 characters", typed: "abcd123", kept: "abcd123", rules: [false, true, true], ready: false },
                { tag: "8 characters", typed: "abcd1234", kept: "abcd1234", rules: [true, true, true], ready: true },
                { tag: "64 characters", typed: "a1".repeat(32), kept: "a1".repeat(32), rules: [true, true, true], ready: true },
                { tag: "a 65th is refused", typed: "a1".repeat(32) + "b", kept: "a1".repeat(32), rules: [true, true, true], ready: true },
                { tag: "no letter", typed: "12345678", kept: "12345678", rules: [true, false, true], ready: false },
                { tag: "no digit", typed: "abcdefgh", kept: "abcdefgh", rules: [true, true, false], ready: false },
                { tag: "blank and grave accent can't be typed", typed: "ab cd`12 34", kept: "abcd1234", rules: [true, true, true], ready: true },
                { tag: "symbols welcome", typed: "a1!@#$%^&*", kept: "a1!@#$%^&*", rules: [true, true, true], ready: true }
            ];
        }

        function test_passwordRules(data) {
            const view = openedView();
            toPasswordStep(view);
            typeInto(control(view, "passwordField"), data.typed);
            compare(control(view, "passwordField").text, data.kept);
            compare([control(view, "lengthRule").met, control(view, "letterRule").met, control(view, "numberRule").met],
                    data.rules);
            // The view's own rules on what the field holds, which the checklist and the button ask.
            compare([view.passwordLengthValid(), view.passwordHasLetter(), view.passwordHasNumber(),
                     view.passwordHasValidCharacters(), view.passwordMeetsRequirements()],
                    data.rules.concat([true, data.ready]));
            typeInto(control(view, "confirmPasswordField"), data.typed);
            compare(control(view, "confirmPasswordField").text, data.kept);
            compare(control(view, "createButton").enabled, data.ready);
        }

        // The button takes the rules and the very same text in the confirmation; the message shows
        // only once the confirmation holds text that differs.
        function test_submitNeedsTheRulesAndTheSameConfirmation_data() {
            return [
                { tag: "equal and valid", password: "abcd1234", confirmation: "abcd1234", meets: true, ready: true,
                  mismatch: false },
                { tag: "empty confirmation", password: "abcd1234", confirmation: "", meets: true, ready: false,
                  mismatch: false },
                { tag: "one letter's case differs", password: "abcd1234", confirmation: "Abcd1234", meets: true,
                  ready: false, mismatch: true },
                { tag: "one more character", password: "abcd12345", confirmation: "abcd1234", meets: true,
                  ready: false, mismatch: true },
                { tag: "equal but no digit", password: "abcdefgh", confirmation: "abcdefgh", meets: false,
                  ready: false, mismatch: false },
                { tag: "both empty", password: "", confirmation: "", meets: false, ready: false, mismatch: false }
            ];
        }

        function test_submitNeedsTheRulesAndTheSameConfirmation(data) {
            const view = openedView();
            toPasswordStep(view);
            typeInto(control(view, "passwordField"), data.password);
            typeInto(control(view, "confirmPasswordField"), data.confirmation);
            compare(view.passwordMeetsRequirements(), data.meets);
            compare(control(view, "createButton").enabled, data.ready);
            compare(control(view, "passwordMatchError").parent.visible, data.mismatch);
        }

        function test_refusedCharactersCannotBePasted_data() {
            return [
                { tag: "space", text: "abcd 1234" },
                { tag: "grave accent", text: "abcd`1234" },
                { tag: "non-ASCII", text: "abcdé1234" },
                { tag: "Chinese", text: "密码abc12345" }
            ];
        }

        function test_refusedCharactersCannotBePasted(data) {
            const view = openedView();
            toPasswordStep(view);
            for (const name of ["passwordField", "confirmPasswordField"]) {
                const field = control(view, name);
                field.text = "ok";
                field.cursorPosition = 2;
                paste(field, data.text, scratch);
                compare(field.text, "ok", name);
            }
        }

        function test_checklistAndMismatch() {
            const view = openedView();
            toPasswordStep(view);
            const mismatch = control(view, "passwordMatchError");
            const createButton = control(view, "createButton");
            compare(control(view, "lengthRule").children[0].text, "\u25CB");
            compare(control(view, "lengthRule").text, "8 to 64 characters");
            verify(!mismatch.parent.visible);
            verify(!createButton.enabled);

            typeInto(control(view, "passwordField"), "abcd1234");
            compare(control(view, "lengthRule").children[0].text, "\u2713");
            verify(!mismatch.parent.visible);
            verify(!createButton.enabled);

            typeInto(control(view, "confirmPasswordField"), "Abcd1234");
            verify(mismatch.parent.visible);
            compare(mismatch.text, "Passwords do not match");
            verify(!createButton.enabled);
            control(view, "confirmPasswordField").text = "abcd1234";
            verify(!mismatch.parent.visible);
            verify(createButton.enabled);
            typeInto(control(view, "passwordField"), "5");
            verify(mismatch.parent.visible);
            verify(!createButton.enabled);
        }

        function test_bothEyeTogglesServeBothFields() {
            const view = openedView();
            toPasswordStep(view);
            clickOn(control(view, "confirmPasswordFieldEyeToggle"));
            compare(control(view, "passwordField").echoMode, TextInput.Normal);
            compare(control(view, "confirmPasswordField").echoMode, TextInput.Normal);
            compare(String(control(view, "passwordFieldEye").source), "qrc:/icons/eye.svg");
            clickOn(control(view, "passwordFieldEyeToggle"));
            compare(control(view, "confirmPasswordField").echoMode, TextInput.Password);
        }

        function test_createAccountSendsAsTyped_data() {
            return [
                { tag: "no invite", invite: "", call: 'registerAccount("newuser@example.com","Secret-2026","")' },
                { tag: "invite with blanks", invite: " INV 42 ",
                  call: 'registerAccount("newuser@example.com","Secret-2026"," INV 42 ")' }
            ];
        }

        function test_createAccountSendsAsTyped(data) {
            const view = openedView();
            toPasswordStep(view);
            typeInto(control(view, "passwordField"), "Secret-2026");
            typeInto(control(view, "confirmPasswordField"), "Secret-2026");
            enterIn(control(view, "passwordField"));
            enterIn(control(view, "inviteCodeField"));
            compare(authCalls("register").length, 0);
            if (data.invite !== "")
                typeInto(control(view, "inviteCodeField"), data.invite);
            enterIn(control(view, "confirmPasswordField"));
            compare(authCalls("register"), [data.call]);
            compare(auth.isLoggedIn, true);
        }

        function test_rejectedRegistrationKeepsTheStep() {
            const view = openedView();
            toPasswordStep(view);
            typeInto(control(view, "passwordField"), "Secret-2026");
            typeInto(control(view, "confirmPasswordField"), "Secret-2026");
            typeInto(control(view, "inviteCodeField"), "INV");
            clickOn(control(view, "confirmPasswordFieldEyeToggle"));
            auth.failNextCall("email already exists");
            clickOn(control(view, "createButton"));
            compare(shownSteps(view), ["passwordStep"]);
            compare(control(view, "errorText").text, Translations.translateError("email already exists"));
            compare([control(view, "passwordField").text, control(view, "confirmPasswordField").text,
                     control(view, "inviteCodeField").text], ["Secret-2026", "Secret-2026", "INV"]);
            verify(view.passwordsVisible);
            typeInto(control(view, "inviteCodeField"), "1");
            compare(control(view, "errorText").text, "");
        }

        // The shell leaves the view when the registration logs the user in (the section beneath
        // shows again); leaving starts the form over once the request has returned.
        function test_successLeavesWithTheFlowResetAfterwards() {
            const view = openedView();
            let left = false;
            const leave = function () {
                if (auth.isLoggedIn) {
                    left = true;
                    view.active = false;
                }
            };
            auth.isLoggedInChanged.connect(leave);
            toPasswordStep(view);
            typeInto(control(view, "passwordField"), "Secret-2026");
            typeInto(control(view, "confirmPasswordField"), "Secret-2026");
            clickOn(control(view, "createButton"));
            auth.isLoggedInChanged.disconnect(leave);
            verify(left);
            compare(auth.userEmail, "newuser@example.com");
            compare(auth.calls.slice(-2), ['registerAccount("newuser@example.com","Secret-2026","")',
                                           "resetRegistrationState()"]);
            compare(auth.registrationState, view.stateIdle);
            compare(control(view, "passwordField").text, "");
            compare(control(view, "emailField").text, "");
        }

        // A user who leaves while a request waits (the shell's controls stay usable in the nested
        // event loop) must not pull the flow from under it: the answer still lands, and the form
        // starts over only once the request has returned.
        function test_leavingMidRequestKeepsTheFlowState_data() {
            return [
                { tag: "send", step: 0 },
                { tag: "verify", step: 1 },
                { tag: "create", step: 2 }
            ];
        }

        function test_leavingMidRequestKeepsTheFlowState(data) {
            const view = openedView();
            let start;
            let expected;
            if (data.step === 0) {
                typeInto(control(view, "emailField"), "newuser@example.com");
                start = () => clickOn(control(view, "sendCodeButton"));
                expected = { running: view.stateSendingCode, signal: "verificationCodeSent" };
            } else {
                sendCodeTo(view, "newuser@example.com");
                typeInto(control(view, "codeField"), "123456");
                start = () => clickOn(control(view, "verifyButton"));
                expected = { running: view.stateVerifyingCode, signal: "codeVerified" };
                if (data.step === 2) {
                    clickOn(control(view, "verifyButton"));
                    typeInto(control(view, "passwordField"), "Secret-2026");
                    typeInto(control(view, "confirmPasswordField"), "Secret-2026");
                    start = () => clickOn(control(view, "createButton"));
                    expected = { running: view.stateRegistering, signal: "registrationSucceeded" };
                }
            }
            let outcome = 0;
            const count = () => outcome += 1;
            auth[expected.signal].connect(count);
            auth.clearCalls();
            const seen = holdingNextCall(start, function () {
                view.active = false;
                return { state: auth.registrationState, calls: auth.calls.slice() };
            });
            auth[expected.signal].disconnect(count);
            compare(seen.state, expected.running);
            compare(seen.calls.length, 1);
            compare(outcome, 1);
            compare(auth.calls.slice(1), ["resetRegistrationState()"]);
            compare(auth.registrationState, view.stateIdle);
            compare(control(view, "emailField").text, "");
        }

        function test_modeSwitchMidFlowStartsOver() {
            auth.phoneRegistrationEnabled = true;
            const view = openedView();
            sendCodeTo(view, "newuser@example.com");
            typeInto(control(view, "codeField"), "12");
            const switchButton = control(view, "switchRegisterMethodButton");
            compare(switchButton.text, Translations.t("register_with_phone"));
            clickOn(switchButton);
            verify(view.phoneMode);
            compare(auth.registrationState, view.stateIdle);
            compare(shownSteps(view), ["contactStep"]);
            compare(view.resendCooldown, 0);
            verify(!control(view, "resendTimer").running);
            compare(control(view, "codeField").text, "");
            compare(control(view, "emailField").text, "");
            compare(view.pendingEmail, "");
            compare(switchButton.text, Translations.t("register_with_email"));
        }

        // Each control of the steps goes through the view's function for it.
        function test_controlsGoThroughTheViewsFunctions_data() {
            return [
                { tag: "send code clicked", state: 0, field: "emailField", text: "newuser@example.com",
                  act: "click", control: "sendCodeButton", called: "sendRegistrationCode" },
                { tag: "resend clicked", state: 2, act: "click", control: "resendLink", called: "resendRegistrationCode" },
                { tag: "confirm clicked", state: 2, field: "codeField", text: "123456", act: "click",
                  control: "verifyButton", called: "verifyRegistrationCode" },
                { tag: "Return in the code field", state: 2, field: "codeField", text: "123456", act: "enter",
                  control: "codeField", called: "verifyRegistrationCode" },
                { tag: "create clicked", state: 4, password: "Secret-2026", act: "click", control: "createButton",
                  called: "createAccount" },
                { tag: "Return in the confirmation", state: 4, password: "Secret-2026", act: "enter",
                  control: "confirmPasswordField", called: "createAccount" }
            ];
        }

        function test_controlsGoThroughTheViewsFunctions(data) {
            const view = makeView(recordingComponent);
            view.active = true;
            auth.registrationState = data.state;
            if (data.field)
                typeInto(control(view, data.field), data.text);
            if (data.password) {
                typeInto(control(view, "passwordField"), data.password);
                typeInto(control(view, "confirmPasswordField"), data.password);
            }
            auth.clearCalls();
            if (data.act === "click")
                clickOn(control(view, data.control), item => item.width - 4);
            else
                enterIn(control(view, data.control));
            compare(view.called, [data.called]);
            compare(auth.calls, []);
        }

        function test_phoneModeOnlyWhileTheServiceAllowsIt() {
            const view = openedView();
            verify(!control(view, "switchRegisterMethodButton").visible);
            auth.phoneRegistrationEnabled = true;
            verify(control(view, "switchRegisterMethodButton").visible);
            clickOn(control(view, "switchRegisterMethodButton"));
            verify(view.phoneMode);
            auth.phoneRegistrationEnabled = false;
            auth.registrationMethodsChanged();
            verify(!view.phoneMode);
            compare(auth.registrationState, view.stateIdle);
        }

        function test_haveAccountResetsTheFlowThenAsksForLogIn() {
            const view = openedView();
            sendCodeTo(view, "newuser@example.com");
            let asked = [];
            view.navigateToLogin.connect(() => asked.push(auth.registrationState));
            auth.clearCalls();
            clickOn(control(view, "loginLinkButton"));
            compare(asked, [view.stateIdle]);
            compare(auth.calls, ["resetRegistrationState()"]);
        }

        function test_everyActivationStartsOver() {
            const view = openedView();
            sendCodeTo(view, "newuser@example.com");
            view.active = false;
            compare(auth.registrationState, view.stateIdle);
            compare(control(view, "emailField").text, "");
            view.active = true;
            compare(shownSteps(view), ["contactStep"]);
        }

        function test_footerDisabledWhileARequestRuns() {
            auth.phoneRegistrationEnabled = true;
            const view = openedView();
            typeInto(control(view, "emailField"), "newuser@example.com");
            const seen = holdingNextCall(() => clickOn(control(view, "sendCodeButton")), function () {
                return {
                    contact: [control(view, "emailField").enabled, control(view, "sendCodeButton").enabled,
                              control(view, "sendCodeButton").text],
                    footer: [control(view, "switchRegisterMethodButton").enabled, control(view, "loginLinkButton").enabled],
                    colour: String(control(view, "switchRegisterMethodButton").contentItem.color)
                };
            });
            compare(seen.contact, [false, false, "Sending..."]);
            compare(seen.footer, [false, false]);
            compare(seen.colour, String(view.mutedTextColor));
        }
    

        // ---- As a screen reader meets each step ----

        function test_accessible_data() {
            const t = Translations.t;
            const rule = t("password_requirement_length").arg(SignInRules.minPasswordLength)
                .arg(SignInRules.maxPasswordLength);
            return [
                { tag: "send code greyed without an address", item: "sendCodeButton", role: Accessible.Button,
                  name: t("send_verification_code"), disabled: true },
                { tag: "pending contact read", step: "code", item: "pendingContactLine", role: Accessible.StaticText,
                  name: t("enter_code_sent_to") + " newuser@example.com" },
                { tag: "code field", step: "code", item: "codeField", role: Accessible.EditableText,
                  name: t("verification_code") },
                { tag: "resend greyed while counting down", step: "code", item: "resendLink", role: Accessible.Link,
                  name: "Resend in 60s", disabled: true },
                { tag: "confirm greyed without a code", step: "code", item: "verifyButton", role: Accessible.Button,
                  name: t("confirm"), disabled: true },
                { tag: "password field", step: "password", item: "passwordField", role: Accessible.EditableText,
                  name: t("password") },
                { tag: "rule not met", step: "password", item: "lengthRule", role: Accessible.StaticText,
                  name: "\u25CB " + rule },
                { tag: "rule met", step: "password", password: "abcd1234", item: "lengthRule", name: "\u2713 " + rule },
                { tag: "letter rule", step: "password", password: "abcd1234", item: "letterRule",
                  name: "\u2713 " + t("password_requirement_letter") },
                { tag: "number rule", step: "password", item: "numberRule",
                  name: "\u25CB " + t("password_requirement_number") },
                { tag: "confirmation field", step: "password", item: "confirmPasswordField",
                  role: Accessible.EditableText, name: t("confirm_password") },
                // The two toggles say which field they stand in.
                { tag: "password eye toggle", step: "password", item: "passwordFieldEyeToggle",
                  role: Accessible.CheckBox, name: t("show_password"), checked: false },
                { tag: "confirmation eye toggle", step: "password", item: "confirmPasswordFieldEyeToggle",
                  role: Accessible.CheckBox, name: t("show_confirm_password"), checked: false },
                { tag: "invite code field", step: "password", item: "inviteCodeField", role: Accessible.EditableText,
                  name: t("invite_code_optional") },
                { tag: "mismatch read out", step: "password", password: "abcd1234", confirm: "abcd12345",
                  mismatch: true, role: Accessible.AlertMessage, name: t("passwords_no_match"), invisible: false },
                { tag: "create greyed", step: "password", item: "createButton", role: Accessible.Button,
                  name: t("create_account"), disabled: true },
                { tag: "create ready", step: "password", password: "abcd1234", confirm: "abcd1234",
                  item: "createButton", disabled: false }
            ];
        }

        // A step that replaces the one whose button was pressed gives none of its fields the focus
        // (no caret, no ring): the keyboard is at the view's start, whence the next Tab reaches
        // the step's first field. By the keyboard as by the pointer.
        function test_aStepShownGivesNoFieldTheFocus_data() {
            return [
                { tag: "send code by the keyboard", keys: true, button: "sendCodeButton", first: "codeField" },
                { tag: "send code by the pointer", keys: false, button: "sendCodeButton", first: "codeField" },
                { tag: "confirm by the keyboard", keys: true, button: "verifyButton", first: "passwordField" },
                { tag: "confirm by the pointer", keys: false, button: "verifyButton", first: "passwordField" }
            ];
        }

        function test_aStepShownGivesNoFieldTheFocus(data) {
            const view = openedView();
            typeInto(control(view, "emailField"), "newuser@example.com");
            if (data.button === "verifyButton") {
                clickOn(control(view, "sendCodeButton"));
                typeInto(control(view, "codeField"), "123456");
            }
            const button = control(view, data.button);
            if (data.keys) {
                button.forceActiveFocus(Qt.TabFocusReason);
                keyClick(Qt.Key_Return);
            } else {
                clickOn(button);
            }
            const first = control(view, data.first);
            verify(first.visible);
            tryCompare(view, "activeFocus", true);
            compare(view.Window.activeFocusItem, view);
            verify(!first.activeFocus);
            compare(view.nextItemInFocusChain(true), first);
            compare(focusOrigin.keyboard, data.keys);
        }

        // The e-mail field has no action on Return: the code goes out by its button alone.
        function test_returnInTheEmailFieldSendsNothing() {
            const view = openedView();
            typeInto(control(view, "emailField"), "newuser@example.com");
            control(view, "emailField").forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            compare(shownSteps(view), ["contactStep"]);
            verify(control(view, "emailField").activeFocus, "the keyboard stays in the field");
        }

        function test_accessible(data) {
            const view = openedView();
            if (data.step === "code")
                sendCodeTo(view, "newuser@example.com");
            if (data.step === "password")
                toPasswordStep(view);
            if (data.password)
                typeInto(control(view, "passwordField"), data.password);
            if (data.confirm)
                typeInto(control(view, "confirmPasswordField"), data.confirm);
            compareAccessible(data.mismatch ? control(view, "passwordMatchError").parent : control(view, data.item),
                              data);
        }
    }
}
