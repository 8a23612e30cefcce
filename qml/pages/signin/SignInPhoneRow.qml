import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../../js/signInRules.js" as SignInRules

// The +86 phone row: a fixed prefix (there is no country choice), a divider and the number field,
// all in one box whose look the number field drives. The field takes digits only, at most eleven,
// whether typed or pasted.
Item {
    id: phoneInput

    required property SignInView view
    property string prefix: "CN +86"
    // A flag drawn before the prefix. A flag as text needs a colour emoji font, which a desktop
    // can't be relied on to have: the two regional-indicator letters would show as empty boxes.
    property url prefixFlag: ""
    readonly property alias field: phoneField

    Layout.fillWidth: true
    implicitHeight: 54

    SignInFieldBox {
        anchors.fill: parent
        view: phoneInput.view
        fieldEnabled: phoneField.enabled
        focused: phoneField.activeFocus
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Image {
            objectName: "phonePrefixFlag"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 20
            Layout.preferredHeight: 15
            Layout.rightMargin: -6
            visible: String(phoneInput.prefixFlag) !== ""
            source: phoneInput.prefixFlag
            sourceSize.width: 40
            sourceSize.height: 30
            fillMode: Image.PreserveAspectFit
            smooth: true
            Accessible.ignored: true
        }

        Text {
            objectName: "phonePrefix"
            Layout.alignment: Qt.AlignVCenter
            text: phoneInput.prefix
            textFormat: Text.PlainText
            color: phoneInput.view.textColor
            font.pixelSize: phoneInput.view.bodyFontSize
            font.weight: Theme.bodyFontWeight
            Accessible.ignored: true
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            color: phoneInput.view.dividerColor
        }

        SignInTextField {
            id: phoneField
            objectName: "phoneField"
            view: phoneInput.view
            framed: false
            placeholderText: Translations.t("phone_number")
            // The fixed prefix the number goes after, which the eye reads before the field.
            accessibleDescription: phoneInput.prefix
            inputMethodHints: Qt.ImhDigitsOnly
            maximumLength: SignInRules.phoneMaximumLength
            validator: RegularExpressionValidator {
                regularExpression: SignInRules.phoneInputPattern
            }
        }
    }
}
