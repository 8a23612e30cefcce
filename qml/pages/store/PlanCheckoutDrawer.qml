import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient
import "../../js/storeFormat.js" as StoreFormat

// The sheet in which a purchase is finished: what is bought, the payment methods, a coupon, the
// price breakdown and one submit button; in points mode (a redemption on the reward page) the
// points balance, the cost and what remains instead of methods, coupon and prices.
//
// The sheet decides nothing about orders: its host binds every value shown and answers the four
// signals. It reads only the payment methods from `store` itself. It keeps the coupon text (until
// resetCoupon() or a user edit) and its scroll position across openings.
Drawer {
    id: root

    property bool pointsMode: false
    property bool couponEnabled: true
    property string planTitle: Translations.t("purchase")
    property string planSubtitle: ""
    // The row drawn as chosen; the sheet never changes it.
    property int selectedPaymentIndex: -1
    property bool previewLoading: false
    property bool actionInProgress: false
    property string errorMessage: ""
    property string currencySymbol: "¥"
    property real displayedOriginalPrice: 0
    property real displayedDiscount: 0
    property real displayedAmount: 0
    property bool hasBreakdownRows: false
    property real pointsBalance: 0
    property real pointsCost: 0
    property bool canSubmit: false
    property bool interactiveEnabled: true
    property string actionText: Translations.t("purchase")
    property string processingText: Translations.t("processing")

    readonly property int rowRadius: Theme.menuItemRadius
    readonly property int rowHeight: 64
    readonly property int controlHeight: 44
    readonly property int sectionTitleSize: Theme.emphasisFontSize
    readonly property int bodySize: Theme.bodyFontSize
    readonly property int metaSize: Theme.metaFontSize

    // The backend prices the order itself (its payment page shows the amount), so a preview on its
    // way holds back only Apply Coupon, whose code that preview is judging.
    readonly property bool submitEnabled: root.canSubmit && !root.actionInProgress
    readonly property bool applyCouponEnabled: root.canSubmit && !root.previewLoading && !root.actionInProgress

    signal paymentSelected(int index)
    signal couponApplyRequested(string coupon)
    signal errorClearRequested
    signal submitRequested

    // The store's pure rules. Reached through a function: qmllint 6.4 loses a library that a file
    // in a subfolder imports, and would flag every call made on it directly.
    function rules() {
        return StoreFormat;
    }

    // Empties the coupon field without counting as an edit.
    function resetCoupon() {
        couponField.text = "";
    }

    function formatStoreNumber(value) {
        return root.rules().formatStoreNumber(value);
    }

    function pointsLabel(value) {
        return root.formatStoreNumber(value) + " " + Translations.t("points_unit");
    }

    function priceLabel(value) {
        return root.rules().priceLabel(root.currencySymbol, value);
    }

    // Each entry carries the sheet: qmllint 6.4 does not let a delegate reach the ids around it.
    function paymentRowModel(names) {
        return names.map((name, index) => ({
                                                "index": index,
                                                "sheet": root
                                            }));
    }

    function rowBackground(isActive, isHovered, isDown) {
        return RowFill.color(isActive, isHovered, isDown);
    }

    function paymentMethodAt(index) {
        return index >= 0 ? store.getPaymentMethod(index) : ({});
    }

    function paymentKey(paymentMethod) {
        return root.rules().paymentKey(paymentMethod);
    }

    function paymentTitle(paymentMethod, index) {
        return root.rules().paymentTitle(paymentMethod, store.paymentMethodNames[index], Translations.isChineseLanguage(),
                                        Translations.t);
    }

    function paymentGlyph(paymentMethod) {
        return root.rules().paymentGlyph(paymentMethod, Translations.isChineseLanguage());
    }

    // Up, Down, Home and End go from method to method, as in any group of radio buttons, and Tab
    // stops at the chosen one alone; the keyboard's Space or Return chooses one.
    readonly property RowKeys paymentKeys: RowKeys {
        repeater: paymentRepeater
        oneTabStop: true
    }

    edge: Qt.BottomEdge
    modal: true
    // Takes the keyboard when it opens, so that Escape closes it.
    focus: true
    // Opened only by the host; an open sheet can be pulled down unless the host forbids it.
    interactive: root.interactiveEnabled && root.opened
    dragMargin: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // A sheet that may not be dragged still closes on Escape, which Qt's Drawer ties to dragging:
    // from the moment it holds the keyboard, so also while it slides in.
    Shortcut {
        sequence: "Esc"
        enabled: root.activeFocus && !root.interactive
        onActivated: root.close()
    }

    width: parent ? parent.width : 0
    height: parent ? Math.min(parent.height * 0.95, sheetContent.implicitHeight + 150) : sheetContent.implicitHeight + 150
    padding: 0


    DialogTitle {
        popup: root
        title: root.planTitle
    }

    // A redemption opens at its start like a purchase: the sheet holds the keyboard, so a second
    // Return does not spend the points, and the next Tab reaches its first control.
    FocusReturn {
        popup: root
    }

    background: Item {
        // Rounded at the top only: a rounded sheet with its lower half squared off.
        Rectangle {
            anchors.fill: parent
            radius: 22
            color: Theme.surfaceColor
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height / 2
            color: Theme.surfaceColor
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 44
            Layout.preferredHeight: 5
            radius: 3
            color: Theme.dividerColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            PlainText {
                objectName: "checkoutTitle"
                heading: true
                Layout.fillWidth: true
                text: root.planTitle
                elide: Text.ElideRight
                color: Theme.textColor
                font.pixelSize: root.sectionTitleSize
                font.weight: Theme.emphasisFontWeight
            }

            PlainText {
                objectName: "checkoutSubtitle"
                Layout.fillWidth: true
                text: root.planSubtitle
                elide: Text.ElideRight
                color: Theme.mutedTextColor
                font.pixelSize: root.bodySize
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.dividerColor
        }

        Flickable {
            id: sheetScroll
            objectName: "checkoutScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sheetContent.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            ScrollBar.vertical: ScrollBar {
                objectName: "checkoutScrollBar"
                policy: sheetScroll.contentHeight > sheetScroll.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                Accessible.name: root.planTitle
            }

            ColumnLayout {
                id: sheetContent
                width: sheetScroll.width
                spacing: 14

                PlainText {
                    objectName: "paymentHeading"
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    visible: !root.pointsMode
                    heading: true
                    text: Translations.t("payment")
                    color: Theme.textColor
                    font.pixelSize: root.sectionTitleSize
                    font.weight: Theme.emphasisFontWeight
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: !root.pointsMode
                    spacing: 4

                    Repeater {
                        id: paymentRepeater
                        objectName: "paymentRows"
                        // Rebuilt only when the list of names changes.
                        model: root.paymentRowModel(store.paymentMethodNames)

                        PaymentMethodRow {
                            id: paymentRow
                            required property var modelData
                            // Null while a replaced row is torn down: its bindings then keep
                            // their values instead of failing.
                            readonly property var sheet: paymentRow.modelData.sheet
                            readonly property int methodIndex: paymentRow.modelData.index
                            // Read once, when the row is built.
                            readonly property var paymentMethod: paymentRow.sheet ? paymentRow.sheet.paymentMethodAt(paymentRow.methodIndex) : ({})

                            objectName: "paymentRow" + paymentRow.methodIndex
                            focusPolicy: paymentRow.sheet ? paymentRow.sheet.paymentKeys.focusPolicy(
                                                                paymentRow.methodIndex, paymentRow.sheet.selectedPaymentIndex)
                                                          : Qt.ClickFocus
                            Layout.fillWidth: true
                            Layout.preferredHeight: paymentRow.sheet ? paymentRow.sheet.rowHeight : 0
                            radius: paymentRow.sheet ? paymentRow.sheet.rowRadius : 0
                            selected: paymentRow.sheet !== null && paymentRow.methodIndex === paymentRow.sheet.selectedPaymentIndex
                            title: paymentRow.sheet ? paymentRow.sheet.paymentTitle(paymentRow.paymentMethod, paymentRow.methodIndex) : ""
                            glyph: paymentRow.sheet ? paymentRow.sheet.paymentGlyph(paymentRow.paymentMethod) : ""
                            iconUrl: paymentRow.paymentMethod.icon_url ? String(paymentRow.paymentMethod.icon_url) : ""
                            onClicked: {
                                if (paymentRow.sheet)
                                    paymentRow.sheet.paymentSelected(paymentRow.methodIndex);
                            }
                            Keys.onPressed: event => {
                                if (paymentRow.sheet)
                                    paymentRow.sheet.paymentKeys.handle(event, paymentRow.methodIndex);
                            }
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    visible: !root.pointsMode
                    color: Theme.dividerColor
                }

                PlainText {
                    objectName: "checkoutErrorText"
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    visible: root.errorMessage !== ""
                    text: root.errorMessage
                    wrapMode: Text.WordWrap
                    color: Theme.dangerColor
                    font.pixelSize: root.metaSize
                }

                RowLayout {
                    Layout.fillWidth: true
                    visible: !root.pointsMode && root.couponEnabled
                    spacing: 10

                    TextField {
                        id: couponField
                        objectName: "couponField"
                        Layout.fillWidth: true
                        Layout.preferredHeight: root.controlHeight
                        placeholderText: Translations.t("enter_coupon")
                        placeholderTextColor: Theme.mutedTextColor
                        color: Theme.textColor
                        font.pixelSize: root.bodySize
                        verticalAlignment: TextInput.AlignVCenter
                        leftPadding: 14
                        rightPadding: 14
                        selectByMouse: true
                        Accessible.role: Accessible.EditableText
                        Accessible.name: Translations.t("enter_coupon")
                        // Only the user's edits: resetCoupon() does not count.
                        onTextEdited: root.errorClearRequested()

                        FieldDescription {
                            field: couponField
                        }

                        // Its fill alone hardly changes with the focus.
                        FocusRing {
                            radius: root.rowRadius
                        }

                        background: Rectangle {
                            radius: root.rowRadius
                            color: couponField.activeFocus ? Theme.activeBackgroundColor : Theme.hoverBackgroundColor
                            Behavior on color {
                                ColorAnimation {
                                    duration: 120
                                }
                            }
                        }
                    }

                    Button {
                        id: applyCouponButton
                        objectName: "applyCouponButton"
                        Layout.preferredWidth: 110
                        Layout.preferredHeight: root.controlHeight
                        enabled: root.applyCouponEnabled
                        hoverEnabled: enabled
                        text: Translations.t("apply_coupon")
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        onClicked: root.couponApplyRequested(couponField.text.trim())

                        HoverHandler {
                            cursorShape: applyCouponButton.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        }

                        FocusRing {}

                        contentItem: Text {
                            text: applyCouponButton.text
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: root.bodySize
                            font.weight: Theme.emphasisFontWeight
                            color: applyCouponButton.enabled ? Theme.accentColor : Theme.subtleTextColor
                        }

                        background: Rectangle {
                            radius: root.rowRadius
                            color: applyCouponButton.enabled
                                   ? root.rowBackground(false, applyCouponButton.hovered, applyCouponButton.down)
                                   : "transparent"
                        }
                    }
                }

                ColumnLayout {
                    objectName: "pointsBlock"
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    visible: root.pointsMode
                    spacing: 6

                    PlainText {
                        Layout.fillWidth: true
                        heading: true
                        text: Translations.t("reward_points")
                        color: Theme.textColor
                        font.pixelSize: root.sectionTitleSize
                        font.weight: Theme.emphasisFontWeight
                    }

                    CheckoutAmountLine {
                        objectName: "pointsBalanceLine"
                        Layout.fillWidth: true
                        label: Translations.t("points_balance")
                        value: root.pointsLabel(root.pointsBalance)
                    }

                    CheckoutAmountLine {
                        objectName: "pointsCostLine"
                        Layout.fillWidth: true
                        label: Translations.t("points_required")
                        value: "-" + root.pointsLabel(root.pointsCost)
                        valueColor: Theme.successColor
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: Theme.hairlineColor
                    }

                    CheckoutAmountLine {
                        objectName: "pointsRemainingLine"
                        Layout.fillWidth: true
                        closing: true
                        busy: root.previewLoading
                        label: Translations.t("points_remaining")
                        value: root.pointsLabel(root.rules().pointsRemaining(root.pointsBalance, root.pointsCost))
                    }
                }

                ColumnLayout {
                    objectName: "priceBlock"
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    visible: !root.pointsMode
                    spacing: 4

                    CheckoutAmountLine {
                        objectName: "subtotalLine"
                        Layout.fillWidth: true
                        visible: root.hasBreakdownRows
                        label: Translations.t("checkout_subtotal")
                        value: root.priceLabel(root.displayedOriginalPrice)
                    }

                    CheckoutAmountLine {
                        objectName: "discountLine"
                        Layout.fillWidth: true
                        visible: root.displayedDiscount > 0
                        label: Translations.t("checkout_coupon_discount")
                        value: "-" + root.priceLabel(root.displayedDiscount)
                        valueColor: Theme.successColor
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        visible: root.hasBreakdownRows
                        color: Theme.hairlineColor
                    }

                    CheckoutAmountLine {
                        objectName: "totalLine"
                        Layout.fillWidth: true
                        closing: true
                        busy: root.previewLoading
                        label: Translations.t("total")
                        value: root.priceLabel(root.displayedAmount)
                        valueColor: root.hasBreakdownRows ? Theme.successColor : Theme.textColor
                    }
                }

                AccentButton {
                    id: submitButton
                    objectName: "checkoutSubmitButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    Layout.topMargin: 4
                    enabled: root.submitEnabled
                    font.pixelSize: root.sectionTitleSize
                    text: root.actionInProgress ? root.processingText : root.actionText
                    onClicked: root.submitRequested()
                }
            }
        }
    }
}
