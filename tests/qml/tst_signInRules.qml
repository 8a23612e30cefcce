import QtQuick
import QtTest

import "qrc:/appclient/js/signInRules.js" as Rules

// The pure rules of the sign-in screens: the mobile number, the new-password rules, the mismatch
// message of the password step, the resend cooldown and which step a flow state shows.
TestCase {
    name: "SignInRules"

    function repeated(text, count) {
        return new Array(count + 1).join(text);
    }

    function test_chinaPhone_data() {
        return [
            { tag: "mobile number", phone: "13800138000", valid: true },
            { tag: "second digit 9", phone: "19912345678", valid: true },
            { tag: "second digit 3", phone: "13012345678", valid: true },
            { tag: "second digit 2", phone: "12345678901", valid: false },
            { tag: "second digit 0", phone: "10345678901", valid: false },
            { tag: "ten digits", phone: "1380013800", valid: false },
            { tag: "twelve digits", phone: "138001380001", valid: false },
            { tag: "not starting with 1", phone: "23800138000", valid: false },
            { tag: "with the area code", phone: "8613800138000", valid: false },
            { tag: "with a blank", phone: "138 0013 8000", valid: false },
            { tag: "with a plus", phone: "+13800138000", valid: false },
            { tag: "empty", phone: "", valid: false },
            { tag: "missing", phone: undefined, valid: false }
        ];
    }

    function test_chinaPhone(data) {
        compare(Rules.validChinaPhone(data.phone), data.valid);
    }

    function test_phoneInputFilter_data() {
        return [
            { tag: "digits", text: "138", accepted: true },
            { tag: "empty", text: "", accepted: true },
            { tag: "letter", text: "13a", accepted: false },
            { tag: "blank", text: "13 8", accepted: false },
            { tag: "plus", text: "+86", accepted: false },
            { tag: "dash", text: "138-0", accepted: false },
            { tag: "full-width digit", text: "１３８", accepted: false }
        ];
    }

    function test_phoneInputFilter(data) {
        compare(Rules.phoneInputPattern.test(data.text), data.accepted);
        compare(Rules.phoneMaximumLength, 11);
    }

    // length, letter, number, allowed characters, all four
    function test_passwordRules_data() {
        return [
            { tag: "empty", password: "", rules: [false, false, false, false, false] },
            { tag: "7 characters with letter and digit", password: "abc1234", rules: [false, true, true, true, false] },
            { tag: "8 characters", password: "abcd1234", rules: [true, true, true, true, true] },
            { tag: "64 characters", password: repeated("a1", 32), rules: [true, true, true, true, true] },
            { tag: "65 characters", password: repeated("a1", 32) + "b", rules: [false, true, true, true, false] },
            { tag: "digits only", password: "12345678", rules: [true, false, true, true, false] },
            { tag: "letters only", password: "abcdefgh", rules: [true, true, false, true, false] },
            { tag: "upper case letter counts", password: "ABCDEFG1", rules: [true, true, true, true, true] },
            { tag: "symbols allowed", password: "a1!@#$%^&*()_+-=[]{};':\"\\|,.<>/?~", rules: [true, true, true, true, true] },
            { tag: "space refused", password: "abcd 1234", rules: [true, true, true, false, false] },
            { tag: "grave accent refused", password: "abcd`1234", rules: [true, true, true, false, false] },
            { tag: "accented letter refused", password: "abcdé1234", rules: [true, true, true, false, false] },
            { tag: "Chinese character refused", password: "abcd密1234", rules: [true, true, true, false, false] },
            { tag: "full-width digit is no digit", password: "abcdefg１", rules: [true, true, false, false, false] }
        ];
    }

    function test_passwordRules(data) {
        compare([Rules.passwordLengthValid(data.password), Rules.passwordHasLetter(data.password),
                 Rules.passwordHasNumber(data.password), Rules.passwordHasValidCharacters(data.password),
                 Rules.passwordMeetsRequirements(data.password)], data.rules);
    }

    // The input filter refuses an edit as a whole: the field never holds a refused character.
    function test_passwordInputFilter_data() {
        return [
            { tag: "empty field", text: "", accepted: true },
            { tag: "letters, digits and symbols", text: "aB3!~", accepted: true },
            { tag: "space", text: "ab c", accepted: false },
            { tag: "grave accent", text: "`", accepted: false },
            { tag: "tab", text: "a\tb", accepted: false },
            { tag: "non-ASCII", text: "ü", accepted: false }
        ];
    }

    function test_passwordInputFilter(data) {
        compare(Rules.passwordInputPattern.test(data.text), data.accepted);
    }

    // The 93 allowed characters are exactly the printable ASCII ones but the space and the grave
    // accent.
    function test_allowedCharacterSet() {
        let allowed = "";
        for (let code = 0x20; code < 0x7f; ++code) {
            const character = String.fromCharCode(code);
            if (Rules.passwordInputPattern.test(character))
                allowed += character;
        }
        compare(allowed.length, 93);
        verify(allowed.indexOf(" ") < 0);
        verify(allowed.indexOf("`") < 0);
    }

    // The message shows only once the confirmation holds text that differs; whether the password
    // can be sent is the view's (tst_registerView).
    function test_passwordsMismatch_data() {
        return [
            { tag: "equal", password: "abcd1234", confirmation: "abcd1234", mismatch: false },
            { tag: "empty confirmation", password: "abcd1234", confirmation: "", mismatch: false },
            { tag: "one letter's case differs", password: "abcd1234", confirmation: "Abcd1234", mismatch: true },
            { tag: "one more character", password: "abcd12345", confirmation: "abcd1234", mismatch: true },
            { tag: "equal but no digit", password: "abcdefgh", confirmation: "abcdefgh", mismatch: false },
            { tag: "both empty", password: "", confirmation: "", mismatch: false }
        ];
    }

    function test_passwordsMismatch(data) {
        compare(Rules.passwordsMismatch(data.password, data.confirmation), data.mismatch);
    }

    function test_pendingContactLabel_data() {
        return [
            { tag: "phone", phoneMode: true, phone: "13800138000", email: "", label: "+86 13800138000" },
            { tag: "e-mail", phoneMode: false, phone: "", email: "User@Example.com", label: "User@Example.com" }
        ];
    }

    function test_pendingContactLabel(data) {
        compare(Rules.pendingContactLabel(data.phoneMode, data.phone, data.email), data.label);
    }

    function test_cooldown_data() {
        return [
            { tag: "counting", seconds: 60, afterTick: 59, text: "Resend in 60s" },
            { tag: "last second", seconds: 1, afterTick: 0, text: "Resend in 1s" },
            { tag: "over", seconds: 0, afterTick: 0, text: "Resend Code" },
            { tag: "never below zero", seconds: -3, afterTick: 0, text: "Resend Code" }
        ];
    }

    function test_cooldown(data) {
        compare(Rules.resendCooldownSeconds, 60);
        compare(Rules.cooldownAfterTick(data.seconds), data.afterTick);
        compare(Rules.resendLinkText(data.seconds, "Resend in %1s", "Resend Code"), data.text);
    }

    function test_stepForState_data() {
        return [
            { tag: "0 idle", state: 0, step: "contact" },
            { tag: "1 sending", state: 1, step: "contact" },
            { tag: "2 code sent", state: 2, step: "code" },
            { tag: "3 verifying", state: 3, step: "code" },
            { tag: "4 verified", state: 4, step: "password" },
            { tag: "5 submitting", state: 5, step: "password" },
            { tag: "6 completed", state: 6, step: "none" },
            { tag: "unknown", state: 9, step: "none" }
        ];
    }

    function test_stepForState(data) {
        compare(Rules.stepForState(data.state), data.step);
    }
}
