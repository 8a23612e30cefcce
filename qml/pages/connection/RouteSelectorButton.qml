import QtQuick

import appclient

import "../../js/connectionRules.js" as ConnectionRules

// The route the card's plan uses or will use (Auto, or a country with its flag and name); a click
// opens the route picker, or the no-traffic dialog for a plan without traffic left.
RouteSelectorFrame {
    id: selector

    required property var card
    readonly property string clusterFlagIcon: subscribeHandler.clusterFlagIconPath(card.selectedCluster)
    readonly property bool hasFlag: clusterFlagIcon !== ""
    readonly property bool hasSelection: card.selectedCluster !== ""
    readonly property string glyph: ConnectionRules.routeSelectorGlyph(card.isAutoSelected, hasSelection, hasFlag)

    function activate() {
        const page = selector.card.page;
        if (selector.card.subData.has_remaining_traffic === false) {
            page.showNoRemainingTraffic();
            return;
        }
        page.openNodePicker(selector.card.subscriptionIndex, selector.card.subscriptionUrl);
    }

    namePrefix: "nodeSelector"
    text: selector.card.nodeSummary
    onActivated: selector.activate()

    Accessible.name: Translations.t("choose_country") + ": " + card.nodeSummary

    AppIcon {
        objectName: "nodeSelectorIcon"
        anchors.fill: parent
        visible: selector.glyph !== "flag"
        source: selector.glyph === "auto" ? "qrc:/icons/shuffle.svg"
                                          : (selector.glyph === "globe" ? "qrc:/icons/globe.svg"
                                                                        : "qrc:/icons/pin.svg")
        tint: Theme.accentColor
    }

    Image {
        id: flagImage
        objectName: "nodeSelectorFlagImage"
        width: 24
        height: 18
        anchors.centerIn: parent
        visible: selector.glyph === "flag"
        source: visible ? selector.clusterFlagIcon : ""
        fillMode: Image.PreserveAspectFit
        sourceSize.width: 96
        sourceSize.height: 72
        smooth: true

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 1
            border.color: Theme.hairlineColor
        }
    }
}
