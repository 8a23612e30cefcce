import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../js/siteLinks.js" as SiteLinks

// The About box: logo, product name, version, the links to the terms of service and the privacy
// policy, and the © line. Modal, 360 wide, centred in the shell, which opens it with open(). The
// legal pages live at fixed paths under the official website, the address the version document
// gives without its trailing "/": a site served under a path keeps it, while credentials, a query
// or a fragment in that address never reach the links.
Dialog {
    id: aboutDialog

    readonly property string legalBaseUrl: SiteLinks.siteBase(normalizedBaseUrl(versionChecker.updateUrl))
    readonly property string termsUrl: SiteLinks.sitePage(legalBaseUrl, "/en/docs/terms-of-service")
    readonly property string privacyUrl: SiteLinks.sitePage(legalBaseUrl, "/en/docs/privacy-policy")

    // The address without its trailing "/" characters.
    function normalizedBaseUrl(url) {
        return SiteLinks.normalizedBaseUrl(url);
    }

    // Hands an http or https address to the default browser; anything else opens nothing.
    function openLink(url) {
        if (SiteLinks.isWebAddress(url))
            Qt.openUrlExternally(url);
    }

    // The year is read when the content is made and again on a language change, not per opening.
    function copyrightLine() {
        return Translations.t("copyright_template").arg(String(new Date().getFullYear())).arg(appInfo.name);
    }

    modal: true
    // Takes the keyboard when it opens, so that Escape closes it and Tab stays inside.
    focus: true
    width: 360
    anchors.centerIn: parent
    padding: 0

    background: DialogCard {}

    DialogTitle {
        popup: aboutDialog
        title: appInfo.name
    }

    FocusReturn {
        popup: aboutDialog
    }

    // The popup sizes its content item to this one child.
    Item {
        implicitWidth: 360
        implicitHeight: aboutColumn.implicitHeight + 48

        // First in the box, as it stands at its top: Tab reaches it before the links.
        DialogCloseButton {
            id: closeXButton
            objectName: "closeXButton"
            x: 12
            y: 12
            z: 1
            width: 36
            height: 36
            iconSize: 18
            cornerRadius: 12
            onClicked: aboutDialog.close()
        }

        ColumnLayout {
            id: aboutColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 24
            spacing: 18

            Image {
                objectName: "aboutLogo"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
                source: "qrc:/branding/logo.svg"
                sourceSize.width: 128
                sourceSize.height: 128
                fillMode: Image.PreserveAspectFit
                smooth: true
                Accessible.ignored: true
            }

            PlainText {
                objectName: "aboutName"
                heading: true
                Layout.alignment: Qt.AlignHCenter
                text: appInfo.name
                color: Theme.textColor
                font.pixelSize: 20
                font.weight: Theme.emphasisFontWeight
            }

            PlainText {
                objectName: "aboutVersion"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: -8
                text: Translations.t("version_label") + " " + appInfo.version
                color: Theme.textColor
                font.pixelSize: 14
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                spacing: 0

                AboutLinkRow {
                    id: termsRow
                    objectName: "termsRow"
                    Layout.fillWidth: true
                    text: Translations.t("view_terms")
                    onClicked: aboutDialog.openLink(aboutDialog.termsUrl)
                }

                AboutLinkRow {
                    id: privacyRow
                    objectName: "privacyRow"
                    Layout.fillWidth: true
                    text: Translations.t("view_privacy")
                    onClicked: aboutDialog.openLink(aboutDialog.privacyUrl)
                }
            }

            PlainText {
                objectName: "aboutCopyright"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: aboutDialog.copyrightLine()
                color: Theme.mutedTextColor
                font.pixelSize: Theme.metaFontSize
            }
        }

    }
}
