.pragma library

// The rules of the sign-in screens that depend on nothing but their arguments: the mainland-China
// mobile number, the new-password rules and their input filter, the resend cooldown, and which step
// of a code flow a state of the account object shows.

// Eleven digits, the first 1, the second 3 to 9. The "+86" in front of the field is display text:
// the account object adds the area code itself.
const chinaPhonePattern = /^1[3-9][0-9]{9}$/;
// What the number field lets in at all, typed or pasted.
const phoneInputPattern = /^[0-9]*$/;
const phoneMaximumLength = 11;

const minPasswordLength = 8;
const maxPasswordLength = 64;
// The 93 printable ASCII characters but the space and the grave accent. The whole-password rule
// and the input filter of the password fields use this one class.
const passwordPattern = /^[A-Za-z0-9!@#$%^&*()_+\-=\[\]{};':"\\|,.<>\/?~]+$/;
// The filter also accepts the empty field.
const passwordInputPattern = /^[A-Za-z0-9!@#$%^&*()_+\-=\[\]{};':"\\|,.<>\/?~]*$/;

const resendCooldownSeconds = 60;

function text(value) {
    return value === undefined || value === null ? "" : String(value);
}

function validChinaPhone(phone) {
    return chinaPhonePattern.test(text(phone));
}

// Lengths count UTF-16 code units, which for the allowed characters is the number of characters.
function passwordLengthValid(password) {
    const length = text(password).length;
    return length >= minPasswordLength && length <= maxPasswordLength;
}

function passwordHasLetter(password) {
    return /[A-Za-z]/.test(text(password));
}

function passwordHasNumber(password) {
    return /[0-9]/.test(text(password));
}

function passwordHasValidCharacters(password) {
    return passwordPattern.test(text(password));
}

function passwordMeetsRequirements(password) {
    return passwordLengthValid(password) && passwordHasLetter(password) && passwordHasNumber(password)
        && passwordHasValidCharacters(password);
}

// The mismatch message shows only once the confirmation holds text that differs.
function passwordsMismatch(password, confirmation) {
    const typed = text(confirmation);
    return typed.length > 0 && text(password) !== typed;
}

// The contact a code went to, as the code step names it.
function pendingContactLabel(phoneMode, pendingPhone, pendingEmail) {
    return phoneMode ? "+86 " + text(pendingPhone) : text(pendingEmail);
}

// One second of the cooldown gone; never below zero.
function cooldownAfterTick(seconds) {
    return Math.max(0, (Number(seconds) || 0) - 1);
}

// The resend link: the count while the cooldown runs, else the invitation to resend.
// `countdownTemplate` holds %1 for the seconds.
function resendLinkText(seconds, countdownTemplate, resendText) {
    return seconds > 0 ? text(countdownTemplate).replace("%1", String(seconds)) : text(resendText);
}

// The step that a flow state (0 Idle ... 6 Completed) shows: the contact step while nothing or the
// send runs, the code step while a code is out or being checked, the password step once the code
// was accepted and while the submission runs, none once the flow is completed.
function stepForState(state) {
    switch (Number(state)) {
    case 0:
    case 1:
        return "contact";
    case 2:
    case 3:
        return "code";
    case 4:
    case 5:
        return "password";
    default:
        return "none";
    }
}
