import QtQuick

import appclient

import "../../js/support.js" as Support

// The sizes, colours and status presentation the ticket page and its parts share: one instance
// lives on the page and is handed to each part.
QtObject {
    readonly property int rowRadius: Theme.menuItemRadius
    readonly property int rowHeight: 64
    readonly property int controlHeight: 44
    readonly property int titleFontSize: Theme.emphasisFontSize
    readonly property int bodyFontSize: Theme.bodyFontSize
    readonly property int metaFontSize: Theme.metaFontSize
    readonly property int heroFontSize: 19
    readonly property color statusActiveColor: Theme.accentColor
    readonly property color statusClosedColor: Theme.subtleTextColor

    function statusText(status) {
        return Translations.t(Support.statusKey(status));
    }

    function statusColor(status) {
        const tone = Support.statusTone(status);
        return tone === "pending" ? statusActiveColor : tone === "closed" ? statusClosedColor : Theme.mutedTextColor;
    }

    function rowBackground(isActive, isHovered, isDown) {
        return RowFill.color(isActive, isHovered, isDown, Theme.hoverBackgroundTransparentColor);
    }
}
