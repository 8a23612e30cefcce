import QtQuick

import appclient

import "../../js/support.js" as Support

// One message of a ticket's thread: the sender's name over a bubble, the staff's on the left, the
// user's own on the right. A text bubble follows its text up to `maxBubbleWidth`; an image bubble
// has a size of its own and shows the picture only when it is inline image data the picture gate
// admits, and the word "Image" otherwise.
Item {
    id: root

    required property TicketLook look
    required property bool fromAdmin
    required property bool imageMessage
    required property string content
    // When it was written, for screen readers only; "" when unknown.
    required property string time
    property real maxBubbleWidth: 140

    readonly property var imageSize: Support.imageBubbleSize(maxBubbleWidth)

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: nameLabel.height + bubble.height + 6

    // Read whole as the keyboard reaches it: who wrote it, what, and when.
    Accessible.role: Accessible.StaticText
    Accessible.name: nameLabel.text + ": " + (root.imageMessage ? Translations.t("ticket_image_message") : root.content)
                     + (root.time !== "" ? ", " + root.time : "")

    // The message the keyboard is on in the thread.
    FocusRing {
        control: root
        anchors.fill: bubble
        anchors.margins: -3
        radius: root.look.rowRadius + 3
    }

    Text {
        id: nameLabel
        objectName: "senderLabel"
        anchors.left: root.fromAdmin ? parent.left : undefined
        anchors.right: root.fromAdmin ? undefined : parent.right
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        text: Translations.t(root.fromAdmin ? "admin" : "you")
        textFormat: Text.PlainText
        color: root.fromAdmin ? Theme.accentColor : Theme.mutedTextColor
        font.pixelSize: root.look.metaFontSize
        font.weight: Theme.emphasisFontWeight
    }

    Rectangle {
        id: bubble
        objectName: "messageBubble"
        anchors.top: nameLabel.bottom
        anchors.topMargin: 4
        anchors.left: root.fromAdmin ? parent.left : undefined
        anchors.right: root.fromAdmin ? undefined : parent.right
        width: root.imageMessage ? root.imageSize.width : messageText.width + 28
        height: root.imageMessage ? root.imageSize.height : messageText.height + 20
        radius: root.look.rowRadius
        color: root.fromAdmin ? Theme.otherBubbleColor : Theme.ownBubbleColor

        Text {
            id: messageText
            objectName: "messageText"
            visible: !root.imageMessage
            x: 14
            y: 10
            width: Math.min(implicitWidth, root.maxBubbleWidth - 28)
            text: root.imageMessage ? "" : root.content
            // Replies come from the backend: never markup, never an image fetched by the text.
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textColor
            font.pixelSize: root.look.bodyFontSize
        }

        Image {
            id: messageImage
            objectName: "messageImage"
            visible: root.imageMessage
            anchors.fill: parent
            anchors.margins: 6
            source: root.imageMessage && Support.isImageAddress(root.content) ? root.content : ""
            sourceSize.width: 720
            sourceSize.height: 540
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: false
        }

        // A picture that cannot be shown (not one at all, or refused on its way to the decoder)
        // says what the message was rather than leaving an empty bubble.
        Text {
            objectName: "imagePlaceholder"
            visible: root.imageMessage && messageImage.status !== Image.Ready && messageImage.status !== Image.Loading
            anchors.centerIn: parent
            text: Translations.t("ticket_image_message")
            textFormat: Text.PlainText
            color: Theme.mutedTextColor
            font.pixelSize: root.look.bodyFontSize
        }
    }
}
