import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// The main action of a sign-in step. It works while `ready` holds and no account request runs;
// while one runs (whichever it is) it shows the spinner and its busy label. The account object
// raises its busy flag with the step's in-progress state, so the spinner always sits on the button
// of the request that runs.
Button {
    id: button

    required property SignInView view
    property bool ready: true
    property string idleText
    property string busyText
    readonly property bool busy: auth.isLoading

    Layout.fillWidth: true
    Layout.preferredHeight: 56
    enabled: ready && !busy
    hoverEnabled: true
    text: busy ? busyText : idleText

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: {
        if (button.enabled)
            button.clicked();
    }

    FocusRing {
        radius: 18
    }

    background: Rectangle {
        radius: 18
        color: !button.enabled ? button.view.disabledButtonColor
            : button.down ? button.view.accentPressedColor
            : button.hovered ? button.view.accentHoverColor
            : button.view.accentColor
    }

    contentItem: RowLayout {
        spacing: 10

        BusyIndicator {
            objectName: button.objectName + "Spinner"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 18
            implicitHeight: 18
            // The style's spinner drawn over the whole 18 px, not inside its default padding.
            padding: 0
            visible: button.busy
            running: button.busy
        }

        Text {
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: button.text
            textFormat: Text.PlainText
            color: button.view.buttonTextColor
            font.pixelSize: 16
            font.weight: Theme.emphasisFontWeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    HoverHandler {
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
