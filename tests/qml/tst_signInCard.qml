import QtQuick
import appclient

// The look the three sign-in views share: the card's size, a banner that takes room only while it
// shows, the field box, the primary button's colours, and dark mode followed live.
Item {
    id: root
    width: 480
    height: 720

    Component {
        id: loginComponent
        LoginView {}
    }
    Component {
        id: registerComponent
        RegisterView {}
    }
    Component {
        id: resetComponent
        ResetPasswordView {}
    }

    SignInTestCase {
        name: "SignInCard"

        function init() {
            testSupport.reset();
        }

        function cleanup() {
            Theme.darkMode = false;
        }

        function component(name) {
            return name === "login" ? loginComponent : name === "register" ? registerComponent : resetComponent;
        }

        function test_cardHeight_data() {
            return [
                { tag: "log-in, tall", view: "login", height: 700, card: 560 },
                { tag: "registration, tall", view: "register", height: 700, card: 620 },
                { tag: "reset, tall", view: "reset", height: 700, card: 560 },
                { tag: "log-in, 624 high", view: "login", height: 624, card: 560 },
                { tag: "log-in, short", view: "login", height: 600, card: 536 },
                { tag: "registration, short", view: "register", height: 600, card: 536 },
                { tag: "reset, short", view: "reset", height: 600, card: 536 }
            ];
        }

        function test_cardHeight(data) {
            const view = makeView(component(data.view), { height: data.height });
            const card = control(view, "signInCard");
            compare(card.height, data.card);
            compare(card.width, view.width);
            compare(card.radius, 34);
            compare(card.y, (data.height - data.card) / 2);
        }

        // A form taller than its card makes the card as tall as the form, and the view scrolls;
        // a form that fits does not scroll.
        function test_lowViewScrolls_data() {
            return [
                { tag: "password step, low view", height: 480, scrolls: true },
                { tag: "password step, tall view", height: 900, scrolls: false }
            ];
        }

        function test_lowViewScrolls(data) {
            auth.registrationState = 4;
            const view = makeView(registerComponent, { height: data.height });
            const card = control(view, "signInCard");
            const scroller = control(view, "signInScroll");
            const column = card.children[0];
            tryVerify(() => column.implicitHeight > 0);
            compare(scroller.interactive, data.scrolls);
            if (data.scrolls) {
                compare(card.height, column.implicitHeight + 48);
                compare(scroller.contentHeight, card.height + 64);
                compare(card.y, 32);
            } else {
                compare(card.height, 620);
                compare(scroller.contentY, 0);
            }
        }

        // A hidden banner leaves no gap; a long message wraps and the banner grows with it.
        function test_bannerTakesRoomOnlyWhileShown() {
            const view = makeView(loginComponent);
            const loginButton = control(view, "loginButton");
            const errorText = control(view, "errorText");
            const restingY = loginButton.y;
            errorText.text = "Short";
            const banner = errorText.parent;
            compare(banner.height, errorText.implicitHeight + 22);
            // Layouts settle at the next polish.
            tryCompare(loginButton, "y", restingY + banner.height + 18);
            const oneLine = banner.height;
            errorText.text = new Array(40).join("a long message ");
            tryVerify(() => banner.height > oneLine && banner.height === errorText.implicitHeight + 22);
            errorText.text = "";
            tryCompare(loginButton, "y", restingY);
        }

        function test_fieldBox() {
            const view = makeView(loginComponent);
            const emailField = control(view, "emailField");
            const box = emailField.background;
            compare(box.border.width, 1);
            compare(box.border.color, view.fieldBorderColor);
            compare(box.color, view.fieldFillColor);
            emailField.forceActiveFocus();
            compare(box.border.width, 2);
            compare(box.border.color, view.accentColor);

            // In the phone row the number field drives the box around the whole row.
            clickOn(control(view, "switchLoginMethodButton"));
            const phoneField = control(view, "phoneField");
            const rowBox = control(view, "phoneInput").children[0];
            phoneField.forceActiveFocus();
            compare(rowBox.border.width, 2);
            auth.isLoading = true;
            compare(rowBox.color, view.fieldDisabledFillColor);
            compare(phoneField.color, view.textColor);
        }

        function test_primaryButtonColours() {
            const view = makeView(loginComponent);
            const loginButton = control(view, "loginButton");
            compare(loginButton.background.color, view.disabledButtonColor);
            typeInto(control(view, "emailField"), "a");
            typeInto(control(view, "passwordField"), "b");
            mouseMove(laidOut(loginButton), 10, 10);
            tryCompare(loginButton, "hovered", true);
            compare(loginButton.background.color, view.accentHoverColor);
            mousePress(loginButton);
            compare(loginButton.background.color, view.accentPressedColor);
            mouseRelease(loginButton, -5, -5);
            auth.isLoading = true;
            compare(loginButton.background.color, view.disabledButtonColor);
            compare(loginButton.text, "Logging in...");
        }

        function test_darkModeRecoloursLive_data() {
            return [
                { tag: "log-in", view: "login" },
                { tag: "registration", view: "register" },
                { tag: "reset", view: "reset" }
            ];
        }

        function test_darkModeRecoloursLive(data) {
            const view = makeView(component(data.view));
            const card = control(view, "signInCard");
            const box = control(view, "emailField").background;
            const errorBanner = control(view, "errorText").parent;
            compare(card.color, Qt.color("#ffffff"));
            compare(box.color, Qt.color("#f7faff"));
            Theme.darkMode = true;
            compare(card.color, Qt.color("#181818"));
            compare(box.color, Qt.color("#2b2b2b"));
            compare(errorBanner.color, Qt.color("#35191c"));
            // The accents are the same in both modes.
            compare(view.accentColor, Qt.color("#327dff"));
            compare(view.buttonTextColor, Qt.color("#ffffff"));
        }

        // Every control a user acts on tells assistive tools what it is.
        function test_accessibleNames_data() {
            return [
                { tag: "log-in", view: "login",
                  names: ["emailField", "passwordField", "passwordFieldEyeToggle", "forgotLink", "loginButton",
                          "switchLoginMethodButton", "registerLinkButton"] },
                { tag: "registration", view: "register",
                  names: ["emailField", "phoneField", "sendCodeButton", "codeField", "resendLink", "verifyButton",
                          "passwordField", "confirmPasswordField", "inviteCodeField", "createButton", "loginLinkButton"] },
                { tag: "reset", view: "reset", names: ["emailField", "sendCodeButton", "resetButton", "loginLinkButton"] }
            ];
        }

        function test_accessibleNames(data) {
            const view = makeView(component(data.view));
            for (const name of data.names)
                verify(control(view, name).Accessible.name.length > 0, name);
        }

        // With a screen reader listening each field is named by its label's words and says them
        // once: no description repeats the name; the number field tells the fixed prefix it goes
        // after, which the eye reads before it.
        function test_fieldsSayTheirNameOnce_data() {
            const t = Translations.t;
            return [
                { tag: "log-in e-mail", view: "login", field: "emailField", name: t("email"), description: "" },
                { tag: "log-in number", view: "login", phone: true, field: "phoneField", name: t("phone_number"),
                  description: "CN +86" },
                { tag: "registration e-mail", view: "register", field: "emailField", name: t("email"), description: "" },
                { tag: "registration number", view: "register", phone: true, field: "phoneField",
                  name: t("phone_number"), description: "+86" },
                { tag: "registration code", view: "register", state: 2, field: "codeField",
                  name: t("verification_code"), description: "" },
                { tag: "invite code", view: "register", state: 4, field: "inviteCodeField",
                  name: t("invite_code_optional"), description: "" },
                { tag: "reset number", view: "reset", phone: true, field: "phoneField", name: t("phone_number"),
                  description: "CN +86" },
                { tag: "listening before the view is made", first: true, view: "reset", field: "emailField",
                  name: t("email"), description: "" }
            ];
        }

        function test_fieldsSayTheirNameOnce(data) {
            if (data.first)
                testSupport.setScreenReaderListening(true);
            if (data.state !== undefined)
                auth.registrationState = data.state;
            const view = makeView(component(data.view), data.phone ? (data.view === "login" ? { loginMode: "phone" }
                                                                        : data.view === "register" ? { registrationMode: "phone" }
                                                                        : { resetMode: "phone" }) : {});
            testSupport.setScreenReaderListening(true);
            compareAccessible(control(view, data.field), { tag: data.tag, role: Accessible.EditableText, name: data.name,
                                                           description: data.description });
        }

        // With a screen reader listening, Qt Quick withholds the name of a password edit; each
        // password field still reads by its label's words, the placeholder not read twice, and
        // protected, its value the mask, never the password.
        function test_passwordFieldsNamedForScreenReaders_data() {
            const t = Translations.t;
            return [
                { tag: "log-in", view: "login", field: "passwordField", name: t("password") },
                { tag: "registration", view: "register", field: "passwordField", name: t("password") },
                { tag: "registration, confirmation", view: "register", field: "confirmPasswordField",
                  name: t("confirm_password") },
                { tag: "reset", view: "reset", field: "passwordField", name: t("new_password") },
                { tag: "reset, confirmation", view: "reset", field: "confirmPasswordField", name: t("confirm_password") },
                { tag: "log-in, listening before the view is made", first: true, view: "login", field: "passwordField",
                  name: t("password") }
            ];
        }

        function test_passwordFieldsNamedForScreenReaders(data) {
            if (data.first)
                testSupport.setScreenReaderListening(true);
            const view = makeView(component(data.view));
            const field = control(view, data.field);
            field.text = "Secret-pass-1";
            testSupport.setScreenReaderListening(true);
            compareAccessible(field, { tag: data.tag, role: Accessible.EditableText, name: data.name, description: "",
                                       focusable: true });
            const read = testSupport.accessible(field);
            verify(read.value.indexOf("Secret") < 0, "the password is not read");
            verify(read.passwordEdit, "protected");
        }
    }
}
