import QtQuick

import appclient

import "../../js/signInRules.js" as SignInRules

// The root that registration and password reset share: a sign-in view that leads through the
// contact, code and password steps. It holds the rules on the new password, which the password
// step's checklist and submit button ask of the view; each reads the step's password field and
// nothing else.
SignInView {
    id: flowView

    // The password step's first field (the new password in reset); each view hands over its own.
    property SignInPasswordField passwordField: null

    readonly property int minPasswordLength: SignInRules.minPasswordLength
    readonly property int maxPasswordLength: SignInRules.maxPasswordLength

    function passwordLengthValid() {
        return SignInRules.passwordLengthValid(flowView.passwordField?.text);
    }

    function passwordHasLetter() {
        return SignInRules.passwordHasLetter(flowView.passwordField?.text);
    }

    function passwordHasNumber() {
        return SignInRules.passwordHasNumber(flowView.passwordField?.text);
    }

    function passwordHasValidCharacters() {
        return SignInRules.passwordHasValidCharacters(flowView.passwordField?.text);
    }

    function passwordMeetsRequirements() {
        return SignInRules.passwordMeetsRequirements(flowView.passwordField?.text);
    }
}
