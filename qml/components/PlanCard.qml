import QtQuick
import QtQuick.Layouts

import appclient

import "../js/planFigures.js" as PlanFigures

// A plan as the side menu and the connection page show it: tier, expiry, traffic used of the
// traffic granted with its bar, the share left, the days to the next reset and a shortcut to buy a
// traffic reset; what the plan lacks is left out. Without a plan (`placeholder`) every figure
// reads "—" and the whole card is one button (activated()).
Rectangle {
    id: root

    // The plan's figures, as PlanFigures.summarize() gives them.
    property var figures: PlanFigures.summarize(null, 0)
    // "free", "vip_trial" or "vip"; "" for a plan without a tier, which shows no pill.
    property string tierKey: ""
    property bool placeholder: false
    // The reset-traffic button shows, in the usage row: alone there when the plan has no traffic
    // figures.
    property bool resetOffered: false
    // The days to the next reset show without the traffic figures too, alone in the footer.
    property bool resetDaysStandAlone: false
    property real minimumHeight: 0
    // The parts' object names start with it (<namePrefix>ExpiryText, <namePrefix>UsageRow, ...);
    // without one they are the parts' bare names (expiryText, usageRow, ...).
    property string namePrefix: ""
    // Names the user gives some parts instead, by part ("SummaryColumn", "HeaderRow", "TierRow").
    property var partNames: ({})
    property string resetTrafficNamePrefix: root.partName("ResetTraffic")
    property bool resetTrafficContentCentred: true

    // What the card shows of the plan: each from `figures`, unless its user works it out itself
    // (the side menu, through its own figure functions over the same rules).
    property bool hasUsageData: root.figures.hasUsageData
    // "" when the plan does not expire.
    property string expiryDateTime: root.figures.expiry
    // Used of total, as "1.5 GB / 100 GB".
    property string usageValueText: [root.figures.used, root.figures.total].map(
                                        bytes => PlanFigures.formatTrafficBytes(bytes, true)).join(" / ")
    property real usageRatio: root.figures.ratio
    property color progressColor: PlanFigures.trafficProgressColor(root.usageRatio, Theme.accentColor)
    property color trackColor: PlanFigures.trafficTrackColor(Theme.darkMode, Theme.activeBackgroundColor)
    property string remainingPercentText: root.figures.remainingPercentText
    // The days to the next reset as a sentence; "" without a reset date.
    property string resetDaysLine: root.figures.resetDaysText !== ""
                                   ? Translations.t("next_reset_days_value").arg(root.figures.resetDaysText) : ""
    readonly property bool hasPlan: !root.placeholder

    // The card without a plan was pressed, by a tap or a screen reader.
    signal activated
    signal resetTrafficClicked

    function partName(part) {
        const named = root.partNames[part];
        if (named)
            return named;
        return root.namePrefix !== "" ? root.namePrefix + part : part.charAt(0).toLowerCase() + part.slice(1);
    }

    QtObject {
        id: internal

        readonly property bool usage: !root.placeholder && root.hasUsageData
        // The usage row's texts, the track and the share left: the plan's, or their placeholders.
        readonly property bool figuresShown: root.placeholder || internal.usage
        readonly property bool tierShown: root.placeholder || root.tierKey !== ""
        readonly property string resetDays: root.placeholder ? "" : root.resetDaysLine
    }

    implicitHeight: Math.max(column.implicitHeight + 28, root.minimumHeight)
    radius: Theme.menuItemRadius
    border.width: 1
    border.color: Theme.hairlineColor
    color: root.placeholder && (placeholderHover.hovered || placeholderTap.pressed) ? Theme.activeBackgroundColor
                                                                                   : Theme.hoverBackgroundColor

    // The card reads as one sentence of what it shows; without a plan it is a button, and the
    // keyboard reaches it.
    activeFocusOnTab: root.placeholder
    Accessible.role: root.placeholder ? Accessible.Button : Accessible.StaticText
    Accessible.name: {
        const shown = internal.figuresShown;
        return [internal.tierShown ? tierPill.text : "", expiryText.text,
                shown ? usageLabel.text + " " + usageText.text : "", shown ? remainingText.text : "",
                resetDaysText.text].filter(part => part !== "").join(", ");
    }
    Accessible.onPressAction: {
        if (root.placeholder)
            root.activated();
    }

    Behavior on color {
        ColorAnimation {
            duration: 120
            easing.type: Easing.OutCubic
        }
    }

    HoverHandler {
        id: placeholderHover
        objectName: "noPlanSummaryHover"
        enabled: root.placeholder
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        id: placeholderTap
        objectName: "noPlanSummaryTap"
        enabled: root.placeholder
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.activated()
    }

    FocusRing {}

    ColumnLayout {
        id: column
        objectName: root.partName("SummaryColumn")
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        RowLayout {
            objectName: root.partName("HeaderRow")
            Layout.fillWidth: true
            spacing: 12

            readonly property string tierKey: root.tierKey
            readonly property string expiryDateTime: root.expiryDateTime

            TierPill {
                id: tierPill
                objectName: root.partName("TierPill")
                namePrefix: root.partName("Tier")
                rowName: root.partName("TierRow")
                visible: internal.tierShown
                text: Translations.t(root.placeholder ? "no_plan" : PlanFigures.tierNameKey(root.tierKey))
                crowned: !root.placeholder && root.tierKey !== "free"
            }

            Text {
                id: expiryText
                objectName: root.partName("ExpiryText")
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
                text: Translations.t("expires") + " "
                      + (root.placeholder ? PlanFigures.unknownFigure
                         : root.expiryDateTime !== "" ? root.expiryDateTime
                         : Translations.t("subscription_no_expiry_limit"))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                color: Theme.textColor
                font.pixelSize: Theme.bodyFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }
        }

        RowLayout {
            objectName: root.partName("UsageRow")
            Layout.fillWidth: true
            visible: internal.figuresShown || root.resetOffered
            spacing: 8

            Text {
                id: usageLabel
                objectName: root.partName("UsageLabel")
                Layout.alignment: Qt.AlignVCenter
                visible: internal.figuresShown
                text: Translations.t("traffic_usage")
                textFormat: Text.PlainText
                color: Theme.textColor
                font.pixelSize: Theme.metaFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }

            Text {
                id: usageText
                objectName: root.partName("UsageText")
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
                visible: internal.figuresShown
                text: internal.usage ? root.usageValueText
                                     : PlanFigures.unknownFigure + " / " + PlanFigures.unknownFigure
                textFormat: Text.PlainText
                color: Theme.accentColor
                font.pixelSize: Theme.bodyFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }

            // Keeps the button at the row's end when it stands alone.
            Item {
                Layout.fillWidth: true
                visible: !internal.figuresShown
            }

            ResetTrafficButton {
                objectName: root.resetTrafficNamePrefix + "Button"
                namePrefix: root.resetTrafficNamePrefix
                contentCentred: root.resetTrafficContentCentred
                Layout.alignment: Qt.AlignVCenter
                visible: root.resetOffered
                onClicked: root.resetTrafficClicked()
            }
        }

        Rectangle {
            id: trafficTrack
            objectName: root.partName("TrafficTrack")
            Layout.fillWidth: true
            Layout.preferredHeight: 6
            visible: internal.figuresShown
            radius: height / 2
            color: root.trackColor
            clip: true

            Rectangle {
                objectName: root.partName("TrafficFill")
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: internal.usage ? trafficTrack.width * root.usageRatio : 0
                visible: width > 0
                radius: trafficTrack.radius
                color: root.progressColor

                Behavior on color {
                    ColorAnimation {
                        duration: 160
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }

        RowLayout {
            objectName: root.partName("FooterRow")
            Layout.fillWidth: true
            visible: internal.figuresShown || (root.resetDaysStandAlone && internal.resetDays !== "")
            spacing: 8

            Text {
                id: remainingText
                objectName: root.partName("RemainingText")
                Layout.minimumWidth: 0
                visible: internal.figuresShown
                text: Translations.t("traffic_remaining_percent").arg(
                          internal.usage ? root.remainingPercentText : PlanFigures.unknownFigure)
                textFormat: Text.PlainText
                color: Theme.mutedTextColor
                font.pixelSize: Theme.metaFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }

            Item {
                Layout.fillWidth: true
            }

            Text {
                id: resetDaysText
                objectName: root.partName("ResetDaysText")
                Layout.minimumWidth: 0
                visible: text !== ""
                text: internal.resetDays
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                color: Theme.mutedTextColor
                font.pixelSize: Theme.metaFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }
        }
    }
}
