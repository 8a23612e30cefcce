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

    PlainText {
        objectName: "helpTitle"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        heading: true
        text: Translations.t("invite_rewards_title")
        color: Theme.textColor
        font.pixelSize: Theme.emphasisFontSize
        font.weight: Theme.emphasisFontWeight
        wrapMode: Text.WordWrap
    }

    PlainText {
        objectName: "helpBody"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        text: Translations.t("invite_rewards_body")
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

        // The example as one sentence: what the friend spends, then what the user earns.
        Accessible.role: Accessible.StaticText
        Accessible.name: exampleFriend.caption + " " + exampleFriend.figure + ", " + exampleYou.caption + " "
                         + exampleYou.figure

        Row {
            anchors.centerIn: parent
            spacing: 36

            ExampleColumn {
                id: exampleFriend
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
                id: exampleYou
                objectName: "exampleYou"
                anchors.verticalCenter: parent.verticalCenter
                caption: Translations.t("invite_rewards_example_you")
                figure: "15"
                figureColor: Theme.accentColor
            }
        }
    }
}
