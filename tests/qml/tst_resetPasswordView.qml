import QtQuick
import appclient

// The password-reset view against the fake account object, which plays its requests in the order
// the real one emits: the whole road in both modes to the success banner, the mode the shell owns,
// the failures that go back one step, the resets, and a view left mid-request.
Item {
    id: root
    width: 480
    height: 720

    Component {
        id: resetComponent
        ResetPasswordView {}
    }

    // Notes which of the view's functions its controls call, and calls nothing further.
    Component {
        id: recordingComponent
        ResetPasswordView {
            property var called: []
            function sendResetCode() { called.push("sendResetCode"); }
            function resendResetCode() { called.push("resendResetCode"); }
            function verifyResetCode() { called.push("verifyResetCode"); }
            function submitResetPassword() { called.push("submitResetPassword"); }
        }
    }

    SignInTestCase {
        name: "ResetPasswordView"

        function init() {
            testSupport.reset();
            auth.playsRequests = true;
        }

        function openedView(mode) {
            const view = makeView(resetComponent, { resetMode: mode || "email" });
            view.active = true;
            auth.clearCalls();
            return view;
        }

        function visibleParts(view) {
            const parts = {
                contact: control(view, "sendCodeButton").parent,
                code: control(view, "codeField").parent,
                password: control(view, "resetButton").parent,
                success: control(view, "successText").parent,
                error: control(view, "errorText").parent,
                modeSwitch: control(view, "switchResetMethodButton"),
                backToLogin: control(view, "loginLinkButton")
            };
            return Object.keys(parts).filter(name => parts[name].visible);
        }

        function test_wholeRoadEndsOnTheSuccessBanner_data() {
            return [
                { tag: "e-mail", mode: "email", contact: " User@Example.com ", field: "emailField",
                  calls: ['sendPasswordResetCode("User@Example.com")', 'verifyPasswordResetCode("User@Example.com","654321")',
                          'resetPassword("User@Example.com","New-pass-1")'],
                  line: "Code sent to User@Example.com" },
                { tag: "phone", mode: "phone", contact: "13800138000", field: "phoneField",
                  calls: ['sendPhonePasswordResetCode("13800138000")', 'verifyPhonePasswordResetCode("13800138000","654321")',
                          'resetPhonePassword("13800138000","New-pass-1")'],
                  line: "Code sent to +86 13800138000" }
            ];
        }

        function test_wholeRoadEndsOnTheSuccessBanner(data) {
            const view = openedView(data.mode);
            if (data.mode === "phone")
                compare(control(view, "phonePrefix").text, "CN +86");
                verify(!control(view, "phonePrefixFlag").visible);
            compare(visibleParts(view), data.mode === "phone" ? ["contact", "modeSwitch", "backToLogin"]
                                                              : ["contact", "backToLogin"]);
            typeInto(control(view, data.field), data.contact);
            clickOn(control(view, "sendCodeButton"));
            compare(control(view, "pendingContactLine").text, data.line);
            compare(control(view, "resendLink").text, "Resend in 60s");
            typeInto(control(view, "codeField"), "654321");
            enterIn(control(view, "codeField"));
            compare(control(view, "passwordField").placeholderText, "New Password");
            verify(!control(view, "inviteCodeField").visible);
            typeInto(control(view, "passwordField"), "New-pass-1");
            typeInto(control(view, "confirmPasswordField"), "New-pass-1");
            enterIn(control(view, "confirmPasswordField"));

            compare(auth.calls, data.calls);
            compare(auth.passwordResetState, view.stateCompleted);
            compare(visibleParts(view), ["success", "backToLogin"]);
            compare(control(view, "successText").text, Translations.t("password_reset_success"));
            compare(control(view, "loginLinkButton").text, "Back to Login");
            verify(!auth.isLoggedIn);

            let asked = [];
            view.navigateToLogin.connect(() => asked.push(auth.passwordResetState));
            clickOn(control(view, "loginLinkButton"));
            compare(asked, [view.stateIdle]);
            compare(auth.calls.slice(-1), ["resetPasswordResetState()"]);
        }

        // The resend link waits out the cooldown, then sends to the contact the code went to, not
        // to what the field holds now; a message on screen stays until the outcome replaces it.
        function test_resend_data() {
            return [
                { tag: "e-mail", mode: "email", field: "emailField", contact: "user@example.com", other: "other@example.com",
                  call: 'sendPasswordResetCode("user@example.com")' },
                { tag: "phone", mode: "phone", field: "phoneField", contact: "13800138000", other: "13900139000",
                  call: 'sendPhonePasswordResetCode("13800138000")' }
            ];
        }

        function test_resend(data) {
            const view = openedView(data.mode);
            typeInto(control(view, data.field), data.contact);
            clickOn(control(view, "sendCodeButton"));
            const resendLink = control(view, "resendLink");
            compare(resendLink.text, "Resend in 60s");
            clickOn(resendLink, link => link.width - 4);
            compare(auth.calls, [data.call], "nothing during the cooldown");
            for (let tick = 0; tick < 60; ++tick)
                control(view, "resendTimer").triggered();
            compare(resendLink.text, "Resend Code");

            typeInto(control(view, "codeField"), "12");
            control(view, data.field).text = data.other;
            control(view, "errorText").text = "Earlier message";
            auth.playsRequests = false;
            // On the text, at the row's right end: the rest of the row takes no click.
            clickOn(resendLink, link => link.width - 4);
            compare(auth.calls, [data.call, data.call]);
            compare(control(view, "errorText").text, "Earlier message", "a resend clears nothing by itself");
            auth.passwordResetState = view.stateCodeSent;
            auth.passwordResetCodeSent();
            compare(control(view, "errorText").text, "");
            compare(resendLink.text, "Resend in 60s");
            compare(control(view, "codeField").text, "12");
        }

        function test_failuresGoBackOneStepWithTheInputKept_data() {
            return [
                { tag: "send", at: 0, error: "Failed to send code", key: "error_send_code_failed",
                  field: "emailField", text: "user@example.com", parts: ["contact", "error", "backToLogin"] },
                { tag: "verify", at: 1, error: "Invalid code", key: "error_invalid_code",
                  field: "codeField", text: "111111", parts: ["code", "error", "backToLogin"] },
                { tag: "reset", at: 2, error: "Failed to reset password", key: "error_reset_password_failed",
                  field: "confirmPasswordField", text: "New-pass-1", parts: ["password", "error", "backToLogin"] }
            ];
        }

        function test_failuresGoBackOneStepWithTheInputKept(data) {
            const view = openedView();
            typeInto(control(view, "emailField"), "user@example.com");
            if (data.at === 0)
                auth.failNextCall(data.error);
            clickOn(control(view, "sendCodeButton"));
            if (data.at >= 1) {
                typeInto(control(view, "codeField"), "111111");
                if (data.at === 1)
                    auth.failNextCall(data.error);
                clickOn(control(view, "verifyButton"));
            }
            if (data.at === 2) {
                typeInto(control(view, "passwordField"), "New-pass-1");
                typeInto(control(view, "confirmPasswordField"), "New-pass-1");
                auth.failNextCall(data.error);
                clickOn(control(view, "resetButton"));
            }
            compare(visibleParts(view), data.parts);
            compare(control(view, "errorText").text, Translations.t(data.key));
            compare(control(view, data.field).text, data.text);
        }

        function test_invalidContactIsRefusedBeforeAnyRequest_data() {
            return [
                { tag: "not an address", text: "abc", key: "error_invalid_email" },
                { tag: "blanks only", text: "   ", key: "error_invalid_email" },
                // The registration's alias rule does not apply to a reset.
                { tag: "alias accepted", text: "first.last+x@example.com", call: 'sendPasswordResetCode("first.last+x@example.com")' }
            ];
        }

        function test_invalidContactIsRefusedBeforeAnyRequest(data) {
            const view = openedView();
            typeInto(control(view, "emailField"), data.text);
            clickOn(control(view, "sendCodeButton"));
            compare(control(view, "errorText").text, data.key ? Translations.t(data.key) : "");
            compare(auth.calls, data.call ? [data.call] : []);
        }

        // The view only asks; the form starts over when the shell's answer comes back.
        function test_modeBelongsToTheShell() {
            auth.phoneRegistrationEnabled = true;
            const view = openedView();
            typeInto(control(view, "emailField"), "user@example.com");
            clickOn(control(view, "sendCodeButton"));
            const asked = [];
            view.resetModeChangeRequested.connect(mode => asked.push(mode));
            clickOn(control(view, "switchResetMethodButton"));
            compare(asked, ["phone"]);
            verify(!view.phoneMode);
            compare(auth.passwordResetState, view.stateCodeSent);

            view.resetMode = "phone";
            verify(view.phoneMode);
            compare(auth.passwordResetState, view.stateIdle);
            compare(view.resendCooldown, 0);
            compare(view.pendingEmail, "");
            compare(visibleParts(view), ["contact", "modeSwitch", "backToLogin"]);
            compare(control(view, "switchResetMethodButton").text, Translations.t("reset_with_email"));
        }

        // Each control of the steps goes through the view's function for it.
        function test_controlsGoThroughTheViewsFunctions_data() {
            return [
                { tag: "send code clicked", state: 0, field: "emailField", text: "user@example.com", act: "click",
                  control: "sendCodeButton", called: "sendResetCode" },
                { tag: "resend clicked", state: 2, act: "click", control: "resendLink", called: "resendResetCode" },
                { tag: "confirm clicked", state: 2, field: "codeField", text: "654321", act: "click",
                  control: "verifyButton", called: "verifyResetCode" },
                { tag: "Return in the code field", state: 2, field: "codeField", text: "654321", act: "enter",
                  control: "codeField", called: "verifyResetCode" },
                { tag: "reset clicked", state: 4, password: "New-pass-1", act: "click", control: "resetButton",
                  called: "submitResetPassword" },
                { tag: "Return in the confirmation", state: 4, password: "New-pass-1", act: "enter",
                  control: "confirmPasswordField", called: "submitResetPassword" }
            ];
        }

        function test_controlsGoThroughTheViewsFunctions(data) {
            const view = makeView(recordingComponent);
            view.active = true;
            auth.passwordResetState = data.state;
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

        // The view's rules on the new password, on what its field holds.
        function test_passwordRulesOfTheView_data() {
            return [
                { tag: "empty", typed: "", rules: [false, false, false, false, false] },
                { tag: "short", typed: "abc123", rules: [false, true, true, true, false] },
                { tag: "no digit", typed: "abcdefgh", rules: [true, true, false, true, false] },
                { tag: "all met", typed: "New-pass-1", rules: [true, true, true, true, true] }
            ];
        }

        function test_passwordRulesOfTheView(data) {
            const view = openedView();
            auth.passwordResetState = view.stateCodeVerified;
            typeInto(control(view, "passwordField"), data.typed);
            compare([view.passwordLengthValid(), view.passwordHasLetter(), view.passwordHasNumber(),
                     view.passwordHasValidCharacters(), view.passwordMeetsRequirements()], data.rules);
            compare([control(view, "lengthRule").met, control(view, "letterRule").met, control(view, "numberRule").met],
                    data.rules.slice(0, 3));
        }

        // A step or the success banner that replaces what the pressed button stood in gives no
        // control the focus: the keyboard is at the view's start, whence the next Tab reaches the
        // first control shown. By the keyboard as by the pointer.
        function test_whatShowsNextGivesNoControlTheFocus_data() {
            return [
                { tag: "reset by the keyboard", keys: true },
                { tag: "reset by the pointer", keys: false }
            ];
        }

        function test_whatShowsNextGivesNoControlTheFocus(data) {
            const view = openedView();
            typeInto(control(view, "emailField"), "user@example.com");
            clickOn(control(view, "sendCodeButton"));
            typeInto(control(view, "codeField"), "654321");
            enterIn(control(view, "codeField"));
            typeInto(control(view, "passwordField"), "New-pass-1");
            typeInto(control(view, "confirmPasswordField"), "New-pass-1");
            const button = control(view, "resetButton");
            if (data.keys) {
                button.forceActiveFocus(Qt.TabFocusReason);
                keyClick(Qt.Key_Return);
            } else {
                clickOn(button);
            }
            compare(auth.passwordResetState, view.stateCompleted);
            tryCompare(view, "activeFocus", true);
            compare(view.Window.activeFocusItem, view);
            compare(view.nextItemInFocusChain(true), control(view, "loginLinkButton"));
            compare(focusOrigin.keyboard, data.keys);
        }

        function test_modeSwitchShownWhilePhoneIsPossible_data() {
            return [
                { tag: "e-mail, phone off", mode: "email", phoneEnabled: false, shown: false },
                { tag: "e-mail, phone on", mode: "email", phoneEnabled: true, shown: true },
                { tag: "phone, phone off", mode: "phone", phoneEnabled: false, shown: true }
            ];
        }

        function test_modeSwitchShownWhilePhoneIsPossible(data) {
            auth.phoneRegistrationEnabled = data.phoneEnabled;
            const view = openedView(data.mode);
            compare(control(view, "switchResetMethodButton").visible, data.shown);
            // The service's registration methods never change the form.
            auth.registrationMethodsChanged();
            compare(view.resetMode, data.mode);
        }

        function test_leavingMidRequestKeepsTheFlowState() {
            const view = openedView();
            typeInto(control(view, "emailField"), "user@example.com");
            clickOn(control(view, "sendCodeButton"));
            typeInto(control(view, "codeField"), "123456");
            clickOn(control(view, "verifyButton"));
            typeInto(control(view, "passwordField"), "New-pass-1");
            typeInto(control(view, "confirmPasswordField"), "New-pass-1");
            let succeeded = 0;
            const count = () => succeeded += 1;
            auth.passwordResetSucceeded.connect(count);
            auth.clearCalls();
            const seen = holdingNextCall(() => clickOn(control(view, "resetButton")), function () {
                view.active = false;
                view.resetMode = "phone";
                return { state: auth.passwordResetState, calls: auth.calls.slice() };
            });
            auth.passwordResetSucceeded.disconnect(count);
            compare(seen.state, view.stateResetting);
            compare(seen.calls, ['resetPassword("user@example.com","New-pass-1")']);
            compare(succeeded, 1);
            compare(auth.calls.slice(1), ["resetPasswordResetState()"]);
            compare(auth.passwordResetState, view.stateIdle);
            compare(control(view, "passwordField").text, "");
        }

        function test_everyActivationStartsOver() {
            const view = openedView();
            typeInto(control(view, "emailField"), "user@example.com");
            clickOn(control(view, "sendCodeButton"));
            auth.passwordResetCodeFailed("Failed to send code");
            view.active = false;
            compare(auth.passwordResetState, view.stateIdle);
            view.active = true;
            compare(visibleParts(view), ["contact", "backToLogin"]);
            compare(control(view, "emailField").text, "");
            compare(view.resetMode, "email");
        }
    

        // ---- As a screen reader meets the steps ----

        function test_accessible_data() {
            const t = Translations.t;
            return [
                { tag: "phone field", mode: "phone", item: "phoneField", role: Accessible.EditableText,
                  name: t("phone_number") },
                { tag: "mode switch", mode: "phone", item: "switchResetMethodButton", role: Accessible.Button,
                  disabled: false },
                { tag: "new password field", step: "password", item: "passwordField", role: Accessible.EditableText,
                  name: t("new_password") },
                { tag: "reset greyed", step: "password", item: "resetButton", role: Accessible.Button, disabled: true },
                // The two toggles say which field they stand in.
                { tag: "new password eye toggle", step: "password", item: "passwordFieldEyeToggle",
                  role: Accessible.CheckBox, name: t("show_password") },
                { tag: "confirmation eye toggle", step: "password", item: "confirmPasswordFieldEyeToggle",
                  role: Accessible.CheckBox, name: t("show_confirm_password") },
                { tag: "success read out", step: "done", banner: "successText", role: Accessible.AlertMessage,
                  name: t("password_reset_success"), invisible: false },
                { tag: "back to log-in", item: "loginLinkButton", role: Accessible.Button, name: "Back to Login" }
            ];
        }

        function test_accessible(data) {
            const view = openedView(data.mode);
            if (data.step) {
                typeInto(control(view, "emailField"), "user@example.com");
                clickOn(control(view, "sendCodeButton"));
                typeInto(control(view, "codeField"), "654321");
                enterIn(control(view, "codeField"));
            }
            if (data.step === "done") {
                typeInto(control(view, "passwordField"), "New-pass-1");
                typeInto(control(view, "confirmPasswordField"), "New-pass-1");
                enterIn(control(view, "confirmPasswordField"));
            }
            compareAccessible(data.banner ? control(view, data.banner).parent : control(view, data.item), data);
        }
    }
}
