import QtQuick
import QtTest
import appclient

import "qrc:/appclient/js/emailRules.js" as EmailRules

// The e-mail rules of the sign-in screens: trimming, acceptance and the registration's alias rule,
// each as the rules' file gives it and as the views ask it of AuthValidation.
TestCase {
    name: "EmailRules"

    function repeated(text, count) {
        return new Array(count + 1).join(text);
    }

    function test_normalizedEmail_data() {
        return [
            { tag: "unchanged", email: "User@Example.COM", expected: "User@Example.COM" },
            { tag: "spaces and tabs", email: " \t user@example.com \t", expected: "user@example.com" },
            { tag: "line breaks", email: "\r\nuser@example.com\n", expected: "user@example.com" },
            { tag: "no-break space and BOM", email: "\u00a0\ufeffuser@example.com\u3000", expected: "user@example.com" },
            { tag: "inner space kept", email: " a b@example.com ", expected: "a b@example.com" },
            { tag: "empty", email: "", expected: "" }
        ];
    }

    function test_normalizedEmail(data) {
        compare(EmailRules.normalizedEmail(data.email), data.expected);
        compare(AuthValidation.normalizedEmail(data.email), data.expected);
    }

    function test_validEmailAddress_data() {
        const local64 = repeated("a", 64);
        const label63 = repeated("b", 63);
        // 64 + "@" + 63 + "." + 63 + "." + 57 + ".com" = 254 characters.
        const longest = local64 + "@" + label63 + "." + label63 + "." + repeated("c", 57) + ".com";
        return [
            { tag: "plain", email: "user@example.com", valid: true },
            { tag: "shortest: six characters", email: "a@b.cd", valid: true },
            { tag: "five characters", email: "a@b.c", valid: false },
            { tag: "surrounding white space ignored", email: "  user@example.com\n", valid: true },
            { tag: "capitals anywhere", email: "John.Doe@Example.COM", valid: true },
            { tag: "all allowed signs", email: "a.!#$%&'*+/=?^_{|}~-z@example.com", valid: true },
            { tag: "dot inside the local part", email: "first.last@example.com", valid: true },
            { tag: "plus tag", email: "user+tag@example.com", valid: true },
            { tag: "subdomain and hyphen", email: "user@mail.my-host.example.org", valid: true },
            { tag: "two-letter last label", email: "user@example.io", valid: true },
            { tag: "254 characters", email: longest, valid: true },
            { tag: "255 characters", email: "a" + longest, valid: false },
            { tag: "64-character local part", email: local64 + "@example.com", valid: true },
            { tag: "65-character local part", email: local64 + "a@example.com", valid: false },
            { tag: "63-character label", email: "user@" + label63 + ".com", valid: true },
            { tag: "64-character label", email: "user@" + label63 + "b.com", valid: false },
            { tag: "empty", email: "", valid: false },
            { tag: "inner space", email: "us er@example.com", valid: false },
            { tag: "inner tab", email: "user@exa\tmple.com", valid: false },
            { tag: "inner line break", email: "user@example.com\nx@y.com", valid: false },
            { tag: "inner no-break space", email: "user\u00a0name@example.com", valid: false },
            { tag: "no @", email: "user.example.com", valid: false },
            { tag: "two @", email: "user@host@example.com", valid: false },
            { tag: "quoted local part", email: "\"user\"@example.com", valid: false },
            { tag: "empty local part", email: "@example.com", valid: false },
            { tag: "empty domain", email: "user.name@", valid: false },
            { tag: "local part starts with a dot", email: ".user@example.com", valid: false },
            { tag: "local part ends with a dot", email: "user.@example.com", valid: false },
            { tag: "double dot in the local part", email: "us..er@example.com", valid: false },
            { tag: "backtick", email: "us`er@example.com", valid: false },
            { tag: "comma", email: "us,er@example.com", valid: false },
            { tag: "backslash", email: "us\\er@example.com", valid: false },
            { tag: "domain without a dot", email: "user@localhost", valid: false },
            { tag: "double dot in the domain", email: "user@example..com", valid: false },
            { tag: "domain starts with a dot", email: "user@.example.com", valid: false },
            { tag: "domain ends with a dot", email: "user@example.com.", valid: false },
            { tag: "domain starts with a hyphen", email: "user@-example.com", valid: false },
            { tag: "label ends with a hyphen", email: "user@example-.com", valid: false },
            { tag: "underscore in the domain", email: "user@my_host.com", valid: false },
            { tag: "address literal", email: "user@[192.168.0.1]", valid: false },
            { tag: "digit in the last label", email: "user@example.c0m", valid: false },
            { tag: "numeric last label", email: "user@192.168.0.1", valid: false },
            { tag: "hyphen in the last label", email: "user@example.co-m", valid: false },
            { tag: "one-letter last label", email: "user@example.c", valid: false },
            { tag: "non-ASCII local part", email: "josé@example.com", valid: false },
            { tag: "non-ASCII domain", email: "user@exämple.com", valid: false },
            { tag: "Kelvin sign lower-cases to k", email: "user@\u212Aexample.com", valid: true },
            { tag: "Kelvin sign in the local part", email: "\u212Auser@example.com", valid: false }
        ];
    }

    function test_validEmailAddress(data) {
        compare(EmailRules.validEmailAddress(data.email), data.valid);
        compare(AuthValidation.validEmailAddress(data.email), data.valid);
    }

    function test_registerEmailAliasAllowed_data() {
        return [
            { tag: "plain", email: "user@example.com", allowed: true },
            { tag: "dot in the domain only", email: "user@mail.example.com", allowed: true },
            { tag: "plus tag", email: "user+tag@example.com", allowed: false },
            { tag: "dot in the local part", email: "first.last@example.com", allowed: false },
            { tag: "trimmed first", email: "  user@example.com  ", allowed: true },
            { tag: "signs after the first @ are not looked at", email: "user@a+b@example.com", allowed: true },
            { tag: "empty", email: "", allowed: true },
            { tag: "no @: the whole text", email: "username", allowed: true },
            { tag: "no @ with a dot", email: "user.name", allowed: false }
        ];
    }

    function test_registerEmailAliasAllowed(data) {
        compare(EmailRules.registerEmailAliasAllowed(data.email), data.allowed);
        compare(AuthValidation.registerEmailAliasAllowed(data.email), data.allowed);
    }

    function test_theLongestAddressCountsItsCharacters() {
        // Guards the 254-character row above against a miscounted fixture.
        const local64 = repeated("a", 64);
        const label63 = repeated("b", 63);
        compare((local64 + "@" + label63 + "." + label63 + "." + repeated("c", 57) + ".com").length, 254);
    }
}
