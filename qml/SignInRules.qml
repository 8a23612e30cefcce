pragma Singleton

import QtQml

import "js/signInRules.js" as Rules

// The pure rules of the sign-in screens (js/signInRules.js) for the views in pages/signin/: the
// mobile number, the new-password rules and their input filter, the resend cooldown, and which step
// a flow state shows.
QtObject {
    readonly property int phoneMaximumLength: Rules.phoneMaximumLength
    readonly property var phoneInputPattern: Rules.phoneInputPattern
    readonly property int minPasswordLength: Rules.minPasswordLength
    readonly property int maxPasswordLength: Rules.maxPasswordLength
    readonly property var passwordInputPattern: Rules.passwordInputPattern
    readonly property int resendCooldownSeconds: Rules.resendCooldownSeconds

    function validChinaPhone(phone) {
        return Rules.validChinaPhone(phone);
    }

    function passwordLengthValid(password) {
        return Rules.passwordLengthValid(password);
    }

    function passwordHasLetter(password) {
        return Rules.passwordHasLetter(password);
    }

    function passwordHasNumber(password) {
        return Rules.passwordHasNumber(password);
    }

    function passwordReady(password, confirmation) {
        return Rules.passwordReady(password, confirmation);
    }

    function passwordsMismatch(password, confirmation) {
        return Rules.passwordsMismatch(password, confirmation);
    }

    function pendingContactLabel(phoneMode, pendingPhone, pendingEmail) {
        return Rules.pendingContactLabel(phoneMode, pendingPhone, pendingEmail);
    }

    function cooldownAfterTick(seconds) {
        return Rules.cooldownAfterTick(seconds);
    }

    function resendLinkText(seconds, countdownTemplate, resendText) {
        return Rules.resendLinkText(seconds, countdownTemplate, resendText);
    }

    function stepForState(state) {
        return Rules.stepForState(state);
    }
}
