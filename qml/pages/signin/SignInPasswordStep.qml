import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../../js/signInRules.js" as SignInRules

// The last step of registration and password reset: the new password, checked live against the
// rules (three of them shown as a checklist), its confirmation, optionally an invite code, and the
// submit button, which works only while the rules hold and the confirmation is the same text.
// Characters outside the allowed set can't enter either password field, typed or pasted.
ColumnLayout {
    id: step

    // Its rules on the new password are the view's (passwordLengthValid() ...), on this step's field.
    required property SignInFlowView view
    // "password" in registration, "new_password" in reset.
    property string passwordKey: "password"
    property bool withInviteCode: false
    // Both password fields show their text while true; the view owns the flag.
    property bool revealed: false
    property string submitObjectName
    property string submitIdleText
    property string submitBusyText
    readonly property alias passwordField: passwordField
    readonly property alias confirmPasswordField: confirmPasswordField
    readonly property alias inviteCodeField: inviteCodeField
    readonly property alias submitButton: submitButton

    signal submitRequested
    signal revealToggled
    signal edited

    component RequirementRow: RowLayout {
        id: row

        required property SignInView view
        property bool met: false
        property alias text: ruleText.text

        Layout.fillWidth: true
        spacing: 8
        // The mark and the rule as one line: a screen reader says "check mark" or "white circle"
        // before the rule, as the eye sees it.
        Accessible.role: Accessible.StaticText
        Accessible.name: (row.met ? "\u2713" : "\u25CB") + " " + ruleText.text

        Text {
            text: row.met ? "\u2713" : "\u25CB"
            textFormat: Text.PlainText
            color: row.met ? row.view.accentDarkColor : row.view.mutedTextColor
            font.pixelSize: 13
            font.weight: Theme.emphasisFontWeight
            Accessible.ignored: true
        }

        Text {
            id: ruleText
            Layout.fillWidth: true
            textFormat: Text.PlainText
            color: row.met ? row.view.textColor : row.view.mutedTextColor
            font.pixelSize: row.view.metaFontSize
            font.weight: Theme.bodyFontWeight
            wrapMode: Text.Wrap
        }
    }

    Layout.fillWidth: true
    spacing: 8

    SignInFieldLabel {
        view: step.view
        text: Translations.t(step.passwordKey)
    }

    SignInStepFocus {
        step: step
        start: step.view
    }

    SignInPasswordField {
        id: passwordField
        objectName: "passwordField"
        view: step.view
        placeholderText: Translations.t(step.passwordKey)
        revealed: step.revealed
        maximumLength: step.view.maxPasswordLength
        validator: RegularExpressionValidator {
            regularExpression: SignInRules.passwordInputPattern
        }
        onRevealToggled: step.revealToggled()
        onTextEdited: step.edited()
    }

    ColumnLayout {
        objectName: "passwordChecklist"
        Layout.fillWidth: true
        Layout.leftMargin: 2
        Layout.topMargin: 2
        Layout.bottomMargin: 4
        spacing: 5

        RequirementRow {
            objectName: "lengthRule"
            view: step.view
            met: step.view.passwordLengthValid()
            text: Translations.t("password_requirement_length").arg(step.view.minPasswordLength)
                .arg(step.view.maxPasswordLength)
        }
        RequirementRow {
            objectName: "letterRule"
            view: step.view
            met: step.view.passwordHasLetter()
            text: Translations.t("password_requirement_letter")
        }
        RequirementRow {
            objectName: "numberRule"
            view: step.view
            met: step.view.passwordHasNumber()
            text: Translations.t("password_requirement_number")
        }
    }

    SignInFieldLabel {
        view: step.view
        text: Translations.t("confirm_password")
    }

    SignInPasswordField {
        id: confirmPasswordField
        objectName: "confirmPasswordField"
        view: step.view
        placeholderText: Translations.t("confirm_password")
        revealName: Translations.t("show_confirm_password")
        revealed: step.revealed
        maximumLength: step.view.maxPasswordLength
        validator: RegularExpressionValidator {
            regularExpression: SignInRules.passwordInputPattern
        }
        acceptButton: submitButton
        onRevealToggled: step.revealToggled()
        onTextEdited: step.edited()
    }

    SignInFieldLabel {
        visible: step.withInviteCode
        view: step.view
        text: Translations.t("invite_code_optional")
    }

    SignInTextField {
        id: inviteCodeField
        objectName: "inviteCodeField"
        visible: step.withInviteCode
        view: step.view
        placeholderText: Translations.t("invite_code_optional")
        onTextEdited: step.edited()
    }

    // Below the invite code in registration; directly below the confirmation in reset, which has
    // no invite code.
    SignInBanner {
        view: step.view
        textObjectName: "passwordMatchError"
        text: Translations.t("passwords_no_match")
        visible: SignInRules.passwordsMismatch(passwordField.text, confirmPasswordField.text)
    }

    SignInPrimaryButton {
        id: submitButton
        objectName: step.submitObjectName
        view: step.view
        Layout.topMargin: 10
        // The confirmation is no rule of its own: the very same text, case and all.
        ready: step.view.passwordMeetsRequirements() && passwordField.text === confirmPasswordField.text
        idleText: step.submitIdleText
        busyText: step.submitBusyText
        onClicked: step.submitRequested()
    }
}
