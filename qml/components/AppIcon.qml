import QtQuick

import appclient

// A monochrome icon of the interface ("qrc:/icons/<name>.svg") drawn in `tint`. The drawing is
// recoloured by the "icon" image provider (src/app/tintedIconProvider.h), so it shows under every
// scene-graph backend. A source that is not an icon of the interface draws nothing.
Item {
    id: appIcon

    property url source
    property color tint: Theme.iconColor

    implicitWidth: 22
    implicitHeight: 22

    Accessible.ignored: true

    QtObject {
        id: internal

        readonly property var iconPattern: /^(?:qrc:(?:\/\/)?|:)\/icons\/([a-z0-9-]+)\.svg$/

        function hexByte(channel) {
            const value = Math.max(0, Math.min(255, Math.round(channel * 255)));
            return (value < 16 ? "0" : "") + value.toString(16);
        }

        // "image://icon/<name>?color=<aarrggbb>", or "" when there is nothing to draw.
        function providerUrl(source, tint) {
            const match = internal.iconPattern.exec(String(source));
            if (!match)
                return "";
            const color = hexByte(tint.a) + hexByte(tint.r) + hexByte(tint.g) + hexByte(tint.b);
            return "image://icon/" + match[1] + "?color=" + color;
        }
    }

    Image {
        id: img
        objectName: "appIconImage"
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        smooth: true
        // Rendered at twice the item's size, so it stays sharp when scaled or on a dense screen.
        sourceSize.width: Math.floor(appIcon.width * 2)
        sourceSize.height: Math.floor(appIcon.height * 2)
        source: internal.providerUrl(appIcon.source, appIcon.tint)
    }
}
