pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../js/announcementContent.js" as AnnouncementContent
import "../js/keyboardRules.js" as KeyboardRules

// One announcement: its title and its rich-text content in a card that scrolls when the content is
// taller than four fifths of the window.
Popup {
    id: announcementDialog
    objectName: "announcementDialog"

    // The announcement map (id, title, content, ...); an empty map shows the fallback title.
    property var shownAnnouncement: ({})

    readonly property real windowHeight: parent ? parent.height : 0
    // The content's links, offered after its text to the keyboard and to screen readers.
    readonly property var contentLinks: AnnouncementContent.links(shownAnnouncement ? shownAnnouncement.content : "")
    // The links stand after the text only once the keyboard is in the dialog: to the pointer the
    // text alone is the card, and its links are in the text.
    readonly property bool linksOffered: internal.keyboardInside && contentLinks.length > 0

    // Scrolls the content until `item` (a part of it) shows whole.
    function reveal(item) {
        const top = item.mapToItem(contentArea, 0, 0).y;
        scrollArea.contentY = KeyboardRules.revealY(top, top + item.height, scrollArea.contentY, scrollArea.height,
                                                    scrollArea.contentHeight);
    }

    // Every link of the announcement opens here, from the text or from its button alike.
    function openLink(link) {
        if (AnnouncementContent.isOpenableLink(link))
            Qt.openUrlExternally(link);
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min((parent ? parent.width : 0) - 36, 360)
    modal: true
    focus: true
    padding: 0
    implicitHeight: content.implicitHeight
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Every opening starts with the text alone and nothing in the card focused, however the last
    // one ended (the card would give the focus back to the control it last had, unseen).
    onAboutToShow: {
        internal.keyboardInside = false;
        closeButton.focus = false;
        for (let i = 0; i < linkRepeater.count; ++i)
            linkRepeater.itemAt(i).focus = false;
    }

    background: DialogCard {}

    QtObject {
        id: internal

        // A control of the dialog has taken the focus from the keyboard (Tab or Shift+Tab from
        // the dialog, or the dialog opened onto one): from then until it closes the dialog offers
        // its links as controls of their own.
        property bool keyboardInside: false
    }

    DialogTitle {
        popup: announcementDialog
        title: titleHeading.text
    }

    FocusReturn {
        popup: announcementDialog
    }

    Column {
        id: content
        width: parent.width

        // The content scrolls by the keyboard as by the wheel: a line at a time, or a page; Home
        // and End to its ends.
        Keys.onPressed: function (event) {
            const to = KeyboardRules.scrollTarget(event.key, event.modifiers, scrollArea.contentY, scrollArea.height,
                                                  scrollArea.contentHeight, 40, true);
            if (to === null)
                return;
            scrollArea.contentY = to;
            event.accepted = true;
        }

        Item {
            width: content.width
            height: headerRow.implicitHeight + 16 + 14

            RowLayout {
                id: headerRow
                x: 20
                y: 16
                width: parent.width - 20 - 12
                spacing: 10

                PlainText {
                    id: titleHeading
                    objectName: "announcementDialogTitle"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    heading: true
                    text: AnnouncementContent.title(announcementDialog.shownAnnouncement, Translations.t("notice"))
                    color: Theme.textColor
                    font.pixelSize: Theme.emphasisFontSize
                    font.weight: Theme.emphasisFontWeight
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                DialogCloseButton {
                    id: closeButton
                    objectName: "announcementDialogCloseButton"
                    onClicked: announcementDialog.close()
                    readonly property bool keyboardFocus: closeButton.activeFocus && focusOrigin.keyboard
                    onKeyboardFocusChanged: {
                        if (closeButton.keyboardFocus)
                            internal.keyboardInside = true;
                    }
                }
            }
        }

        Rectangle {
            width: content.width
            height: 1
            color: Theme.dividerColor
        }

        Flickable {
            id: scrollArea
            objectName: "announcementScrollArea"
            width: content.width
            // Fills four fifths of the window with a long announcement, less the header, its margins
            // and the divider; a short one gets just its own height.
            height: Math.min(Math.max(96, announcementDialog.windowHeight * 0.8 - headerRow.implicitHeight - 16 - 14 - 1),
                             contentArea.height)
            contentWidth: width
            contentHeight: contentArea.height
            clip: true
            interactive: contentHeight > height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds

            Item {
                id: contentArea
                width: scrollArea.width
                height: Math.ceil(contentText.height) + 52
                        + (announcementDialog.linksOffered ? Math.ceil(linkColumn.height) + linkColumn.topGap : 0)

                Text {
                    id: contentText
                    objectName: "announcementDialogContent"
                    x: 20
                    y: 18
                    width: contentArea.width - 40
                    // The content as the announcement handler cleaned it (only markup of its own
                    // making, images inline). Rich text takes its link colour from a style sheet,
                    // not from linkColor.
                    // The closing comment moves on as pictures finish decoding, so that the text is
                    // laid out again and asks for them anew (see loadResource).
                    text: "<style>a { color: " + Theme.accentColor + "; }</style>"
                          + (announcementDialog.shownAnnouncement && announcementDialog.shownAnnouncement.content
                             ? String(announcementDialog.shownAnnouncement.content) : "")
                          + (typeof announcement !== "undefined" && announcement
                             ? "<!--" + announcement.decodedPictures + "-->" : "")
                    textFormat: Text.RichText
                    // Rich text is not in the accessibility tree by itself: its words are.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: announcementDialog.shownAnnouncement && announcementDialog.shownAnnouncement.contentText
                                     ? String(announcementDialog.shownAnnouncement.contentText) : ""
                    wrapMode: Text.Wrap
                    color: Theme.mutedTextColor
                    font.pixelSize: Theme.bodyFontSize
                    lineHeight: 1.25
                    onLinkActivated: link => announcementDialog.openLink(link)

                    // Rich text asks the item it belongs to for every resource it names (images,
                    // style sheets, @import) before it would read a file, go to the network or
                    // decode a picture itself. An inline picture comes back decoded by the
                    // announcement handler, through the picture gate and at the size the card
                    // shows, once it has been decoded off this thread; everything else, and a
                    // picture the gate refuses, is nothing.
                    function loadResource(type: int, name: url): var {
                        if (!AnnouncementContent.isInlineImage(name) || typeof announcement === "undefined" || !announcement)
                            return "";
                        try {
                            const picture = announcement.inlinePicture(String(name));
                            return picture ? picture : "";
                        } catch (error) {
                            return "";
                        }
                    }

                    HoverHandler {
                        cursorShape: contentText.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }
                }

                // The links again, after the text, for the keyboard: rich text offers them to the
                // pointer alone.
                Column {
                    id: linkColumn
                    objectName: "announcementLinks"

                    readonly property int topGap: 10

                    x: 12
                    y: contentText.y + Math.ceil(contentText.height) + topGap
                    width: contentArea.width - 24
                    visible: announcementDialog.linksOffered
                    spacing: 2

                    Repeater {
                        id: linkRepeater
                        model: announcementDialog.contentLinks

                        AnnouncementLinkButton {
                            id: linkButton

                            required property var modelData

                            objectName: "announcementLink"
                            width: linkColumn.width
                            address: linkButton.modelData.address
                            text: linkButton.modelData.text
                            onActivated: link => announcementDialog.openLink(link)
                            // Tab scrolls the link it reaches into sight.
                            onActiveFocusChanged: {
                                if (linkButton.activeFocus)
                                    announcementDialog.reveal(linkButton);
                            }
                        }
                    }
                }
            }
        }
    }
}
