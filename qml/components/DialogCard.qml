import QtQuick

import appclient

// The card the window's dialogs and blocking screens draw their content on.
Rectangle {
    radius: Theme.menuItemRadius
    color: Theme.elevatedSurfaceColor
    border.width: 1
    border.color: Theme.hairlineColor
}
