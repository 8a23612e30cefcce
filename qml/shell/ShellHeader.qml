import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// The shell's header: the button that opens the side menu, then the title of what is shown.
RowLayout {
    id: shellHeader

    // The translation key of the shown section or sign-in view.
    required property string titleKey
    property bool menuEnabled: true
    readonly property alias menuButton: menuButton

    signal menuRequested

    spacing: 12

    Button {
        id: menuButton
        objectName: "menuButton"
        Layout.preferredWidth: 40
        Layout.preferredHeight: 40
        padding: 0
        hoverEnabled: true
        enabled: shellHeader.menuEnabled
        opacity: enabled ? 1.0 : 0.38
        Accessible.role: Accessible.Button
        Accessible.name: Translations.t("menu")

        background: Rectangle {
            radius: Theme.menuItemRadius
            color: RowFill.color(false, menuButton.hovered, menuButton.down)
        }
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                source: "qrc:/icons/menu.svg"
                tint: Theme.iconColor
            }
        }

        HoverHandler {
            enabled: menuButton.enabled
            cursorShape: Qt.PointingHandCursor
        }

        FocusRing {}

        onClicked: shellHeader.menuRequested()
    }

    PlainText {
        objectName: "headerTitle"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        heading: true
        text: Translations.t(shellHeader.titleKey)
        color: Theme.textColor
        font.pixelSize: 24
        font.weight: Theme.emphasisFontWeight
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
