import QtQuick
import QtQuick.Layouts

import appclient

// The reward page's help: how invitations earn points, with a fixed example (a friend spends 100,
// you earn 15). The two figures are the same in every language.
ColumnLayout {
    id: helpSection

    spacing: 10

    component ExampleColumn: Column {
        id: exampleColumn

        property string caption
        property string figure
        property color figureColor: Theme.textColor

        width: 96
        spacing: 2

        Text {
            width: exampleColumn.width
            text: exampleColumn.caption
            textFormat: Text.PlainText
            color: Theme.mutedTextColor
            font.pixelSize: Theme.metaFontSize
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }

        Text {
            objectName: "exampleFigure"
            width: exampleColumn.width
            height: 28
            text: exampleColumn.figure
            textFormat: Text.PlainText
            color: exampleColumn.figureColor
            font.pixelSize: 22
            font.weight: Theme.strongFontWeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Text {
        objectName: "helpTitle"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        text: Translations.t("invite_rewards_title")
        textFormat: Text.PlainText
        color: Theme.textColor
        font.pixelSize: Theme.emphasisFontSize
        font.weight: Theme.emphasisFontWeight
        wrapMode: Text.WordWrap
    }

    Text {
        objectName: "helpBody"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        text: Translations.t("invite_rewards_body")
        textFormat: Text.PlainText
        color: Theme.mutedTextColor
        font.pixelSize: Theme.bodyFontSize
        lineHeight: 1.4
        wrapMode: Text.WordWrap
    }

    Rectangle {
        objectName: "helpExample"
        Layout.fillWidth: true
        Layout.topMargin: 6
        Layout.preferredHeight: 76
        radius: Theme.menuItemRadius
        color: Theme.hoverBackgroundColor

        Row {
            anchors.centerIn: parent
            spacing: 36

            ExampleColumn {
                objectName: "exampleFriend"
                anchors.verticalCenter: parent.verticalCenter
                caption: Translations.t("invite_rewards_example_friend")
                figure: "100"
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "→"
                textFormat: Text.PlainText
                color: Theme.mutedTextColor
                font.pixelSize: 22
            }

            ExampleColumn {
                objectName: "exampleYou"
                anchors.verticalCenter: parent.verticalCenter
                caption: Translations.t("invite_rewards_example_you")
                figure: "15"
                figureColor: Theme.accentColor
            }
        }
    }
}
