import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/siteLinks.js" as SiteLinks

// The website page (section 6): the official website address as a QR code, which can be saved as
// a PNG file, and as a line of text with a button that opens it in the default browser. The
// address is the version document's update link; qrCode renders and saves the image. Outcomes of
// a save are shown only while the page is the one on screen.
Item {
    id: websitePage

    property bool active: false

    readonly property int sectionSpacing: 16
    readonly property string officialUrl: String(versionChecker.updateUrl || "").trim()
    readonly property bool hasOfficialUrl: officialUrl.length > 0

    function syncQrCode() {
        qrCode.text = websitePage.officialUrl;
    }

    function displayOfficialUrl() {
        if (!websitePage.hasOfficialUrl)
            return Translations.t("official_site_url_pending");
        return SiteLinks.displayUrl(websitePage.officialUrl);
    }

    function showUnavailable() {
        websiteFlash.showError(Translations.t("official_site_unavailable_title"),
                               Translations.t("error_update_url_unavailable"));
    }

    // The whole address goes to the browser, not its display form; only an http or https address
    // is ever handed over.
    function openOfficialSite() {
        if (SiteLinks.isWebAddress(websitePage.officialUrl))
            Qt.openUrlExternally(websitePage.officialUrl);
        else
            websitePage.showUnavailable();
    }

    // The dialog, the file name and the writing are qrCode's; what follows comes from its signals.
    function saveQrCode() {
        if (!websitePage.hasOfficialUrl) {
            websitePage.showUnavailable();
            return;
        }
        qrCode.saveQrCode();
    }

    onOfficialUrlChanged: websitePage.syncQrCode()
    Component.onCompleted: websitePage.syncQrCode()

    Connections {
        target: qrCode

        function onQrCodeSaved(location) {
            if (websitePage.active)
                websiteFlash.showSuccess(Translations.t("qr_saved_title"), Translations.t("qr_saved_message"));
        }

        // Every failure qrCode reports, a failed rendering included; its text is not shown.
        function onOperationFailed(error) {
            if (websitePage.active)
                websiteFlash.showError(Translations.t("qr_save_failed_title"),
                                       Translations.t("qr_save_failed_message"));
        }
    }

    Flickable {
        id: websiteScroll
        objectName: "websiteScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height + 1, websiteContent.implicitHeight)
        boundsBehavior: Flickable.DragOverBounds

        ColumnLayout {
            id: websiteContent
            width: websiteScroll.width
            spacing: websitePage.sectionSpacing

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 8
            }

            Rectangle {
                id: qrFrame
                objectName: "qrFrame"
                readonly property real side: Math.min(264, websiteScroll.width - 40)
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: side
                Layout.preferredHeight: side
                radius: 8
                // White in both appearances: a code on a dark ground scans badly.
                color: "white"
                border.width: 1
                border.color: Theme.hairlineColor

                Image {
                    objectName: "qrImage"
                    anchors.fill: parent
                    anchors.margins: 8
                    source: qrCode.imageDataUrl
                    fillMode: Image.PreserveAspectFit
                    smooth: false
                    cache: false
                    Accessible.role: Accessible.Graphic
                    Accessible.name: Translations.t("qr_security_title")
                }
            }

            PlainText {
                objectName: "qrTitle"
                heading: true
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: Translations.t("qr_security_title")
                color: Theme.textColor
                font.pixelSize: 22
                font.weight: Theme.emphasisFontWeight
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }

            PlainText {
                objectName: "qrMessage"
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                text: Translations.t("qr_security_message")
                color: Theme.mutedTextColor
                font.pixelSize: Theme.bodyFontSize
                lineHeight: 1.3
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }

            WebsiteActionButton {
                id: saveQrButton
                objectName: "saveQrButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(360, websiteScroll.width - 32)
                Layout.preferredHeight: Theme.menuItemHeight
                text: Translations.t("qr_download")
                enabled: websitePage.hasOfficialUrl && qrCode.imageDataUrl.length > 0
                onClicked: websitePage.saveQrCode()
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.topMargin: 4
                Layout.preferredHeight: 1
                color: Theme.dividerColor
            }

            PlainText {
                objectName: "websiteTitle"
                heading: true
                Layout.fillWidth: true
                text: Translations.t("official_site_title")
                color: Theme.textColor
                font.pixelSize: Theme.emphasisFontSize
                font.weight: Theme.emphasisFontWeight
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }

            PlainText {
                objectName: "websiteAddress"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: websitePage.displayOfficialUrl()
                color: websitePage.hasOfficialUrl ? Theme.textColor : Theme.mutedTextColor
                font.pixelSize: Theme.emphasisFontSize + 2
                font.weight: Theme.emphasisFontWeight
                maximumLineCount: 1
                elide: Text.ElideMiddle
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            WebsiteActionButton {
                id: openWebsiteButton
                objectName: "openWebsiteButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(360, websiteScroll.width - 32)
                Layout.preferredHeight: Theme.menuItemHeight
                text: Translations.t("official_site_open")
                enabled: websitePage.hasOfficialUrl
                onClicked: websitePage.openOfficialSite()
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 8
            }
        }
    }

    FlashMessage {
        id: websiteFlash
        objectName: "websiteFlash"
        anchors.horizontalCenter: parent.horizontalCenter
        z: 80
    }
}
