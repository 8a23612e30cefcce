pragma Singleton

import QtQml

import "js/emailRules.js" as EmailRules

// The e-mail rules of the sign-in screens, as the views call them: `normalizedEmail` is what they
// send, `validEmailAddress` what they accept, `registerEmailAliasAllowed` the registration's refusal
// of address aliases. The rules themselves are js/emailRules.js.
QtObject {
    function normalizedEmail(email) {
        return EmailRules.normalizedEmail(email);
    }

    function validEmailAddress(email) {
        return EmailRules.validEmailAddress(email);
    }

    function registerEmailAliasAllowed(email) {
        return EmailRules.registerEmailAliasAllowed(email);
    }
}
