import QtQuick
import QtQuick.Layouts

import appclient

// The store page's scrolling column: the error line, the traffic-reset offer of the user's
// current plan, every term of every plan in one card, and the allowance of the selected (else the
// first) plan with the no-refund note. A page with no plans keeps its headings and an empty card.
Item {
    id: view

    // The StorePage whose catalogue this shows.
    property var page: null
    property alias errorText: storeErrorText.text
    readonly property Flickable flickable: storeScroll

    function badgeLabelFor(item) {
        return view.page.rules().badgeLabel(item.quantity, Translations.isChineseLanguage());
    }

    // The cached backend preview of a row, priced with the catalogue's payment method. Reading the
    // revision makes every price binding follow the preview cache.
    function previewForPlanItem(item) {
        if (view.page.orderPreviewRevision < 0 || view.page.catalogPreviewPaymentIndex < 0 || !item.quantity)
            return {};
        return view.page.cachedPreview(item);
    }

    function displayPriceForPlanItem(item) {
        if (view.page.hasOrderPreview && view.page.isSelectedPlanItem(item))
            return view.page.appliedPreview.amount;
        const preview = view.previewForPlanItem(item);
        if (preview.amount !== undefined || preview.price !== undefined)
            return Number(preview.amount || 0);
        return Number(item.total_price || 0);
    }

    function originalPriceForPlanItem(item) {
        if (view.page.hasOrderPreview && view.page.isSelectedPlanItem(item) && view.page.appliedPreview.price > 0)
            return view.page.appliedPreview.price;
        const preview = view.previewForPlanItem(item);
        if (preview.price !== undefined)
            return Number(preview.price || 0);
        return Number(item.original_price || item.total_price || 0);
    }

    function hasBackendDiscountForPlanItem(item) {
        if (view.page.hasOrderPreview && view.page.isSelectedPlanItem(item))
            return view.page.appliedPreview.price > view.page.appliedPreview.amount;
        const preview = view.previewForPlanItem(item);
        return preview.price !== undefined && Number(preview.price || 0) > Number(preview.amount || 0);
    }

    // "3 mo · ¥0.33 / day": the term and its price per day.
    function planSubLabel(item) {
        const plan = store.getSubscription(item.subscribe_index);
        return view.page.rules().planSubLabel(item.quantity, plan.unit_time, view.displayPriceForPlanItem(item),
                                              view.page.displayCurrencySymbol, view.page.isChineseLanguageCode(""));
    }

    // Each entry carries the view: qmllint 6.4 does not let a delegate reach the ids around it.
    function rowModel(items) {
        return items.map((item, index) => ({
                                               "item": item,
                                               "index": index,
                                               "last": index === items.length - 1,
                                               "view": view
                                           }));
    }

    // Up, Down, Home and End go from term to term.
    readonly property RowKeys planKeys: RowKeys {
        repeater: planRows
        oneTabStop: true
    }

    // The row of the chosen term, -1 while none is: the terms are one group of radio buttons, and
    // Tab stops at this one alone (at the first while none is chosen).
    readonly property int checkedRow: view.page ? view.page.catalogPlanOptions.findIndex(
                                                      item => view.page.isSelectedPlanItem(item)) : -1

    // The keyboard was handed to the catalogue by a key before it had anything to land on (a first
    // visit, the catalogue still on its way): it goes on to the first control once the catalogue
    // is in, unless it has gone elsewhere meanwhile.
    property bool keyboardAwaitsControl: false
    // The catalogue is in and has a control to take the keyboard.
    readonly property bool controlReady: !store.isLoading && view.keyboardTarget() !== null

    // Where the keyboard lands: what was being bought, the chosen term or the reset offer, else
    // the first control; null while the catalogue has none.
    function keyboardTarget() {
        if (!view.page)
            return null;
        const resetOffered = resetCard.visible && resetCard.enabled;
        if (view.page.resetTrafficMode && resetOffered)
            return resetCard;
        if (view.checkedRow >= 0 && view.checkedRow < planRows.count)
            return planRows.itemAt(view.checkedRow);
        if (resetOffered)
            return resetCard;
        return planRows.count > 0 ? planRows.itemAt(0) : null;
    }

    // The keyboard comes to the catalogue (the page shown, the payment screen left): onto its
    // target, shown in sight. While there is none the catalogue holds it itself, and hands it on
    // when its first control comes, if a key brought it here: a pointer's visit shows no ring.
    function takeKeyboardFocus(reason) {
        const target = view.keyboardTarget();
        view.keyboardAwaitsControl = !target && (reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason);
        if (!target) {
            view.forceActiveFocus(reason);
            return;
        }
        target.forceActiveFocus(reason);
        view.planKeys.reveal(target);
    }

    // The awaited control has come: the keyboard lands on it while the catalogue still holds it
    // and the page is shown; anywhere else the user has taken it, and it stays there.
    function landAwaitedKeyboard() {
        if (!view.keyboardAwaitsControl || !view.controlReady || !view.activeFocus || !view.page.active)
            return;
        view.keyboardAwaitsControl = false;
        view.takeKeyboardFocus(Qt.TabFocusReason);
    }

    // Once the turn that brought it has settled.
    onControlReadyChanged: landTurn.restart()
    // The window given back the activation it lost while the catalogue came.
    onActiveFocusChanged: landTurn.restart()

    Timer {
        id: landTurn
        interval: 0
        onTriggered: view.landAwaitedKeyboard()
    }

    Flickable {
        id: storeScroll
        objectName: "storeScroll"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        contentWidth: width
        contentHeight: storeContent.implicitHeight

        ColumnLayout {
            id: storeContent
            objectName: "storeContent"
            width: storeScroll.width
            spacing: view.page.sectionSpacing

            PlainText {
                id: storeErrorText
                objectName: "storeErrorText"
                Layout.fillWidth: true
                // The checkout sheet shows its own errors, and would dim this line.
                visible: text !== "" && !view.page.checkoutSheetVisible
                wrapMode: Text.WordWrap
                color: Theme.dangerColor
                font.pixelSize: view.page.metaSize
            }

            PlainText {
                objectName: "resetTrafficHeading"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                visible: view.page.canResetCurrentTraffic
                heading: true
                text: Translations.t("reset_traffic")
                color: Theme.textColor
                font.pixelSize: view.page.sectionTitleSize
                font.weight: Theme.emphasisFontWeight
            }

            StoreResetCard {
                id: resetCard
                objectName: "resetTrafficCard"
                Layout.fillWidth: true
                visible: view.page.canResetCurrentTraffic
                enabled: view.page.selectedPaymentIndex >= 0
                cornerRadius: view.page.cardRadius
                selected: view.page.resetTrafficMode
                priceText: view.page.priceText(view.page.currentResetTrafficPrice)
                onClicked: view.page.openResetTrafficCheckout()
            }

            PlainText {
                objectName: "availablePlansHeading"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                heading: true
                text: Translations.t("available_plans")
                color: Theme.textColor
                font.pixelSize: view.page.sectionTitleSize
                font.weight: Theme.emphasisFontWeight
            }

            Rectangle {
                objectName: "planCard"
                Layout.fillWidth: true
                Layout.preferredHeight: plansColumn.implicitHeight
                radius: view.page.cardRadius
                color: Theme.surfaceColor

                Column {
                    id: plansColumn
                    objectName: "plansColumn"
                    width: parent.width

                    Repeater {
                        id: planRows
                        objectName: "planRows"
                        // Rebuilt whole on every catalogue or language change.
                        model: view.rowModel(view.page.catalogPlanOptions)

                        StorePlanRow {
                            id: planRow
                            required property var modelData
                            // Null while a replaced row is torn down: its bindings then keep
                            // their values instead of failing.
                            readonly property var view: planRow.modelData.view
                            readonly property var page: planRow.view ? planRow.view.page : null
                            readonly property var item: planRow.modelData.item

                            objectName: "planRow" + planRow.modelData.index
                            width: parent ? parent.width : 0
                            height: planRow.page ? planRow.page.rowHeight : 0
                            focusPolicy: planRow.view ? planRow.view.planKeys.focusPolicy(planRow.modelData.index,
                                                                                           planRow.view.checkedRow)
                                                      : Qt.ClickFocus
                            cornerRadius: planRow.page ? planRow.page.cardRadius : 0
                            firstRow: planRow.modelData.index === 0
                            lastRow: planRow.modelData.last
                            selected: planRow.page ? planRow.page.isSelectedPlanItem(planRow.item) : false
                            label: String(planRow.item.label)
                            badgeLabel: planRow.view ? planRow.view.badgeLabelFor(planRow.item) : ""
                            subLabel: planRow.view ? planRow.view.planSubLabel(planRow.item) : ""
                            priceText: planRow.page ? planRow.page.priceText(planRow.view.displayPriceForPlanItem(planRow.item)) : ""
                            originalPriceText: planRow.page ? planRow.page.priceText(planRow.view.originalPriceForPlanItem(planRow.item)) : ""
                            discounted: planRow.page ? planRow.view.hasBackendDiscountForPlanItem(planRow.item) : false
                            onClicked: {
                                if (planRow.page)
                                    planRow.page.selectPlanItem(planRow.item);
                            }
                            Keys.onPressed: event => {
                                if (planRow.view)
                                    planRow.view.planKeys.handle(event, planRow.modelData.index);
                            }
                        }
                    }
                }

                Rectangle {
                    anchors.fill: parent
                    radius: view.page.cardRadius
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.dividerColor
                }
            }

            PlainText {
                id: capacityText
                objectName: "planCapacityText"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                visible: text !== ""
                text: view.page.planCapacityLabel()
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.textColor
                font.pixelSize: view.page.bodySize
            }

            PlainText {
                objectName: "noRefundNote"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                visible: capacityText.text !== ""
                text: Translations.t("no_refund_short")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.mutedTextColor
                font.pixelSize: view.page.metaSize
            }

            Item {
                Layout.preferredHeight: 8
            }
        }
    }
}
