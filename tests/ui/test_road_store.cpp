#include "authHandler.h"
#include "browserStandIn.h"
#include "hostileCases.h"
#include "interfaceRoad.h"
#include "storeHandler.h"
#include "subscribeHandler.h"
#include "subscriptionTier.h"
#include "testEnvironment.h"

#include <QAccessible>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// The store's road through the real window: the demo user logs in, opens the store from the
// shell's side menu and buys two plans they don't hold through the page's own controls. The first
// with a coupon (a lapsed one refused first) through a method that the checkout settles from the
// account balance at once; the second through the payment page, which goes to the (stand-in)
// browser: the test pays there as the fake provider's Pay button does, and the page notices it by
// itself. Each time the page shows the order paid and the new plan arrives in the user's plans.
// Before them, a term of the VIP plan the user holds and a trial week, each paid on the payment
// page, and what the connection page's one subscription card shows of them.
class TestRoadStore : public QObject
{
    Q_OBJECT

private:
    // What a screen reader learns holds the keyboard when it asks the window.
    QAccessibleInterface *heardFocus() const
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_road.window());
        return window && window->isValid() ? window->focusChild() : nullptr;
    }

    // What a screen reader reads for the item named `objectName`.
    QString heardName(const QString &objectName) const
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_road.find(objectName));
        return accessible && accessible->isValid() ? accessible->text(QAccessible::Name) : QString();
    }

    // The keyboard walks to the catalogue row named `rowName` as a user's does: Tab to the terms,
    // which are one stop, then Down from term to term.
    bool keyboardToRow(const QString &rowName)
    {
        QQuickWindow *window = m_road.window();
        QQuickItem *row = m_road.find(rowName);
        for (int step = 0; step < 60 && !m_road.focusedName().startsWith(QLatin1String("planRow")); ++step)
            QTest::keyClick(window, Qt::Key_Tab);
        for (int step = 0; step < 20 && window->activeFocusItem() != row; ++step)
            QTest::keyClick(window, Qt::Key_Down);
        return window->activeFocusItem() == row;
    }

    static constexpr int VipMonthlyPlanId = 3;
    static constexpr int VipTrialPlanId = 4;
    static constexpr int FamilyPlanId = 5;
    static constexpr int AnnualPlanId = 6;
    static constexpr int AlipayRow = 0;
    static constexpr int WeChatRow = 1;
    static constexpr int CardRow = 2;
    // A method the backend settles from the account balance inside the checkout, listed after the
    // demo's three (the store sets the plain balance method aside for redemptions).
    static constexpr int WalletRow = 3;

    InterfaceRoad m_road;
    BrowserStandIn m_browser;

    QObject *storePage() const { return m_road.find(QStringLiteral("storePage")); }

    // The catalogue row of a plan's first term, as the page lists them now.
    int firstRowOfPlan(int planId) const
    {
        StoreHandler *store = StoreHandler::getInstance();
        const QVariantList rows = storePage()->property("catalogPlanOptions").toList();
        for (int row = 0; row < rows.size(); ++row) {
            const int index = rows.at(row).toMap().value(QStringLiteral("subscribe_index")).toInt();
            if (store->getSubscription(index).value(QStringLiteral("id")).toInt() == planId)
                return row;
        }
        return -1;
    }

    static bool holdsPlan(int planId)
    {
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        for (int index = 0; index < plans->subscriptionCount(); ++index) {
            if (plans->getSubscription(index).value(QStringLiteral("subscribe_id")).toInt() == planId)
                return true;
        }
        return false;
    }

    // The sheet slides in: its controls are usable once they have arrived inside the window.
    bool waitUntilOnScreen(const QString &objectName)
    {
        return m_road.waitForItem(objectName) && InterfaceRoad::waitFor([this, objectName] {
                   QQuickItem *item = m_road.find(objectName);
                   const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                   return QRectF(QPointF(0, 0), m_road.window()->size()).contains(box);
               });
    }

    bool clickOnScreen(const QString &objectName)
    {
        return waitUntilOnScreen(objectName) && m_road.click(objectName);
    }

    // A catalogue row below the window's fold: the store scrolled to its end, as the user scrolls
    // down to it.
    void scrollIntoWindow(const QString &rowName)
    {
        QQuickItem *row = m_road.find(rowName);
        const QRectF box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        if (box.bottom() <= m_road.window()->height())
            return;
        QObject *scroll = m_road.find(QStringLiteral("storeScroll"));
        QVERIFY(scroll);
        const qreal end = scroll->property("contentHeight").toReal() - scroll->property("height").toReal();
        scroll->setProperty("contentY", std::max<qreal>(0, end));
    }

    // A term of a plan, the no-refund terms, and the sheet open and at rest, whatever its preview
    // answered.
    void openCheckoutSheet(int planId)
    {
        StoreHandler *store = StoreHandler::getInstance();
        QObject *page = storePage();
        QVERIFY2(InterfaceRoad::waitFor(
                     [store, page] {
                         return store->hasStoreData() && !store->isLoading()
                             && !page->property("pendingPageRefresh").toBool()
                             && !page->property("showingPageLoading").toBool();
                     },
                     20000),
                 qPrintable(QStringLiteral("data %1, loading %2, pending %3, covered %4")
                                .arg(store->hasStoreData())
                                .arg(store->isLoading())
                                .arg(page->property("pendingPageRefresh").toBool())
                                .arg(page->property("showingPageLoading").toBool())));
        // A frame drawn after the catalogue settled: the rows are where the click will land.
        QSignalSpy frames(m_road.window(), &QQuickWindow::frameSwapped);
        m_road.window()->update();
        QVERIFY(frames.wait());
        const int row = firstRowOfPlan(planId);
        QVERIFY(row >= 0);
        const QString rowName = QStringLiteral("planRow%1").arg(row);
        QVERIFY(m_road.waitForItem(rowName));
        const QString label = m_road.find(rowName)->property("label").toString();
        QVERIFY(!label.isEmpty());
        scrollIntoWindow(rowName);

        QVERIFY(clickOnScreen(rowName));
        QCOMPARE(store->getSubscription(page->property("selectedSubIndex").toInt())
                     .value(QStringLiteral("id"))
                     .toInt(),
                 planId);
        QVERIFY(m_road.click(QStringLiteral("noRefundUnderstandButton")));
        QVERIFY(waitUntilOnScreen(QStringLiteral("checkoutTitle")));
        // Clicks and keys go to a sheet at rest, not to one still sliding in.
        QObject *drawer = page->findChild<QObject *>(QStringLiteral("purchaseDrawer"));
        QVERIFY(drawer);
        QVERIFY(InterfaceRoad::waitFor([drawer] {
            return drawer->property("opened").toBool() && drawer->property("position").toReal() == 1.0;
        }));
        QCOMPARE(m_road.textOf(QStringLiteral("checkoutTitle")), label);
    }

    // The sheet open as above, with the backend's price.
    void openCheckoutFor(int planId, const QString &price)
    {
        openCheckoutSheet(planId);
        if (QTest::currentTestFailed())
            return;
        QObject *page = storePage();
        QVERIFY(InterfaceRoad::waitFor([page] { return page->property("hasOrderPreview").toBool(); }));
        QCOMPARE(m_road.textOf(QStringLiteral("checkoutSubtitle")), price);
    }

    // The sheet closed (Escape, as a keyboard user closes it), nothing over the store.
    void closeCheckoutSheet()
    {
        QObject *page = storePage();
        if (page->property("checkoutSheetVisible").toBool()) {
            QVERIFY(m_road.activate());
            m_road.press(Qt::Key_Escape);
            QVERIFY(
                InterfaceRoad::waitFor([page] { return !page->property("checkoutSheetVisible").toBool(); }));
        }
        QVERIFY(!page->property("paymentOverlayOpen").toBool());
    }

    // The payment screen waiting for the browser, left by its "Return to Store". The order left
    // the store's catalogue to be fetched again, which the page does when it is shown anew: the
    // store is chosen again from the side menu.
    void returnToStore()
    {
        QObject *page = storePage();
        QVERIFY(InterfaceRoad::waitFor(
            [page] { return page->property("paymentState").toString() == QLatin1String("waiting"); }, 20000));
        QVERIFY(InterfaceRoad::waitFor([page] { return !page->property("checkoutSheetVisible").toBool(); }));
        QVERIFY(m_road.click(QStringLiteral("paymentReturnButton")));
        QVERIFY(InterfaceRoad::waitFor([page] { return !page->property("paymentOverlayOpen").toBool(); }));
        QVERIFY(m_road.openSection(1, QStringLiteral("Store")));
    }

    // Runs `action` once, when the backend receives the first checkout preview for payment method
    // `methodId`, before it answers: the preview waits for the backend until the action is done,
    // however long it takes. Disconnect the result once the action has run.
    QMetaObject::Connection whilePreviewWaits(int methodId, const std::function<void()> &action)
    {
        auto done = std::make_shared<bool>(false);
        return connect(
            &m_road.backend(), &FakeBackend::requestReceived, this,
            [done, methodId, action](const FakeRequest &request) {
                if (*done || request.path != QLatin1String("/v1/public/order/pre")
                    || QJsonDocument::fromJson(request.body).object().value(QStringLiteral("payment")).toInt()
                        != methodId)
                    return;
                *done = true;
                action();
            });
    }

    // The payment method of the last plan order the backend received (purchase or renewal).
    int lastOrderedMethod()
    {
        const QList<FakeRequest> received = m_road.backend().requests();
        for (auto it = received.crbegin(); it != received.crend(); ++it) {
            if (it->path == QLatin1String("/v1/public/order/purchase")
                || it->path == QLatin1String("/v1/public/order/renewal"))
                return QJsonDocument::fromJson(it->body).object().value(QStringLiteral("payment")).toInt();
        }
        return 0;
    }

    // The checkout previews asked of the backend so far with the payment method of this row.
    int previewsFor(int row)
    {
        const int methodId
            = StoreHandler::getInstance()->getPaymentMethod(row).value(QStringLiteral("id")).toInt();
        int count = 0;
        for (const FakeRequest &request : m_road.backend().requestsTo(QStringLiteral("/v1/public/order/pre")))
            count += QJsonDocument::fromJson(request.body).object().value(QStringLiteral("payment")).toInt()
                == methodId;
        return count;
    }

    // The family plan's checkout sheet open: still open from the row before, or opened anew. False
    // when it would not open (the failure is the test's).
    bool familyCheckoutOpen()
    {
        if (storePage()->property("checkoutSheetVisible").toBool())
            return true;
        openCheckoutFor(FamilyPlanId, QStringLiteral("¥24.99"));
        return !QTest::currentTestFailed();
    }

    QString amount(const QString &lineName) const
    {
        return m_road.find(lineName)->property("value").toString();
    }

    // What the provider page's Pay button sends.
    bool payOnProviderPage(const QUrl &paymentPage)
    {
        const QString orderNo
            = QUrlQuery(paymentPage).queryItemValue(QStringLiteral("order_no"), QUrl::FullyDecoded);
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        QUrl settle = paymentPage;
        settle.setPath(QStringLiteral("/pay/settle"));
        settle.setQuery(QString());
        QNetworkRequest request(settle);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("order_no"), orderNo);
        form.addQueryItem(QStringLiteral("result"), QStringLiteral("pay"));
        QNetworkReply *reply = network.post(request, form.query(QUrl::FullyEncoded).toUtf8());
        const bool finished = InterfaceRoad::waitFor([reply] { return reply->isFinished(); });
        const bool ok = finished && reply->error() == QNetworkReply::NoError
            && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        delete reply;
        return ok;
    }

    void setLanguage(const QString &language)
    {
        QQmlExpression lookup(qmlContext(m_road.rootObject()), m_road.rootObject(),
                              QStringLiteral("Translations"));
        QObject *translations = lookup.evaluate().value<QObject *>();
        QVERIFY(translations);
        QVERIFY(QMetaObject::invokeMethod(translations, "setLanguagePreference", Q_ARG(QVariant, language)));
    }

    // The expiry line of the connection page's one subscription card, read on that page.
    // The day a plan expires, as the card writes it: in the service's zone, UTC+8.
    static QString expiryDay(const QVariantMap &plan)
    {
        const qint64 ms = backendTimeToMsecs(plan.value(QStringLiteral("expire_time")).toLongLong());
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, 8 * 3600)
            .toString(QStringLiteral("yyyy-MM-dd"));
    }

    QString cardExpiry()
    {
        if (!m_road.openSection(0, QStringLiteral("Connect"))
            || !m_road.waitForItem(QStringLiteral("subscriptionSummaryCard")))
            return QString();
        return m_road.textOf(QStringLiteral("subscriptionExpiryText"));
    }

    // The paid screen, its OK, and the store again.
    void confirmPaid()
    {
        QObject *page = storePage();
        QVERIFY(InterfaceRoad::waitFor(
            [page] { return page->property("paymentState").toString() == QLatin1String("success"); }, 20000));
        QVERIFY(m_road.waitForItem(QStringLiteral("paymentOkButton")));
        QCOMPARE(m_road.textOf(QStringLiteral("paymentTitle")), QStringLiteral("Payment successful"));
        // The sheet has slid away (a modal sheet takes the clicks until it is gone).
        QVERIFY(InterfaceRoad::waitFor([page] { return !page->property("checkoutSheetVisible").toBool(); }));
        QVERIFY(m_road.click(QStringLiteral("paymentOkButton")));
        QVERIFY(InterfaceRoad::waitFor([page] { return !page->property("paymentOverlayOpen").toBool(); }));
        QCOMPARE(m_road.textOf(QStringLiteral("headerTitle")), QStringLiteral("Store"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_road.start());
        QJsonObject store = m_road.backend().data().value(QStringLiteral("store")).toObject();
        QJsonArray methods = store.value(QStringLiteral("payment_methods")).toArray();
        methods.append(QJsonObject {
            { QStringLiteral("id"), 9 },
            { QStringLiteral("name"), QStringLiteral(R"({"zh-CN":"钱包","en-US":"Wallet"})") },
            { QStringLiteral("platform"), QStringLiteral("wallet") },
            { QStringLiteral("description"), QStringLiteral("Pays from the account balance") },
            { QStringLiteral("icon"), QString() },
            { QStringLiteral("fee_mode"), 0 },
            { QStringLiteral("fee_percent"), 0 },
            { QStringLiteral("fee_amount"), 0 },
            { QStringLiteral("checkout"), QStringLiteral("balance") },
        });
        store.insert(QStringLiteral("payment_methods"), methods);
        m_road.backend().replaceData(QStringLiteral("store"), store);

        QVERIFY(m_road.load());
        QVERIFY(m_road.logInDemo());
        // The user's plans, as the connection page fetches them.
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        QVERIFY(InterfaceRoad::waitFor([plans] { return !plans->isLoading(); }, 20000));
        plans->fetchNodes();
        QVERIFY(InterfaceRoad::waitFor([plans] { return plans->hasFetchedNodes() && !plans->isLoading(); },
                                       20000));
        QVERIFY(plans->subscriptionCount() > 0);

        // The demo's start-up announcement comes up over the window once the user is in; the
        // user closes it.
        QVERIFY(m_road.click(QStringLiteral("announcementDialogCloseButton"), 20000));
        QVERIFY(InterfaceRoad::waitFor([this] {
            const auto *dialog = m_road.rootObject()->property("announcementDialog").value<QObject *>();
            return dialog && !dialog->property("visible").toBool();
        }));
        QVERIFY(!holdsPlan(FamilyPlanId));
        QVERIFY(!holdsPlan(AnnualPlanId));
    }

    // "Reset Traffic" on the plan card, by the keyboard, opens the store. On the first visit the
    // catalogue is still on its way (the backend holds it until the store holds the keyboard): the
    // store holds the keyboard itself meanwhile, with no ring, and once the catalogue is in the
    // keyboard lands on the reset offer, its ring shown and a screen reader told. On a later visit
    // it lands there at once.
    void keyboardOpensTheStoreOnItsFirstControl_data()
    {
        QTest::addColumn<bool>("firstVisit");
        QTest::newRow("first visit, the catalogue late") << true;
        QTest::newRow("again, the catalogue held") << false;
    }

    void keyboardOpensTheStoreOnItsFirstControl()
    {
        QFETCH(bool, firstVisit);
        StoreHandler *store = StoreHandler::getInstance();
        QCOMPARE(store->hasStoreData(), !firstVisit);
        // From the connection page, where the row before left it or not.
        if (m_road.textOf(QStringLiteral("headerTitle")) != QLatin1String("Connect"))
            QVERIFY(m_road.openSection(0, QStringLiteral("Connect")));
        QVERIFY(m_road.activate());
        QVERIFY(m_road.waitUntilUncovered(20000));
        QVERIFY(m_road.waitForItem(QStringLiteral("summaryResetTrafficButton"), 20000));
        QVERIFY(m_road.tabTo(QStringLiteral("summaryResetTrafficButton"), 40));

        bool held = false;
        QString holderMeanwhile;
        qsizetype ringsMeanwhile = -1;
        const QMetaObject::Connection meanwhile = connect(
            &m_road.backend(), &FakeBackend::requestReceived, this, [&](const FakeRequest &request) {
                if (held || request.path != QLatin1String("/v1/public/subscribe/list"))
                    return;
                held = true;
                InterfaceRoad::waitFor(
                    [this] { return m_road.focusedName() == QLatin1String("storeCatalogView"); });
                holderMeanwhile = m_road.focusedName();
                ringsMeanwhile = m_road.ringsShown().size();
            });
        m_road.press(Qt::Key_Return);
        const bool landed = m_road.keyboardReaches(QStringLiteral("resetTrafficCard"));
        disconnect(meanwhile);
        QVERIFY(landed);
        QCOMPARE(m_road.textOf(QStringLiteral("headerTitle")), QStringLiteral("Store"));
        QCOMPARE(held, firstVisit);
        if (firstVisit) {
            QCOMPARE(holderMeanwhile, QStringLiteral("storeCatalogView"));
            QCOMPARE(ringsMeanwhile, 0);
        }
        QQuickItem *offer = m_road.find(QStringLiteral("resetTrafficCard"));
        QVERIFY(m_road.ringsShown().contains(offer));
        QAccessibleInterface *heard = heardFocus();
        QVERIFY2(heard && heard->object() == offer, "a screen reader finds the keyboard on the offer");
        QVERIFY(heard->state().focused);
        QCOMPARE(heard->role(), QAccessible::Button);
        QVERIFY2(heard->text(QAccessible::Name).startsWith(QStringLiteral("Reset current plan traffic, ¥")),
                 qPrintable(heard->text(QAccessible::Name)));
        QVERIFY(m_road.openSection(0, QStringLiteral("Connect")));
    }

    void storeOpensFromTheSideMenu()
    {
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return m_road.textOf(QStringLiteral("headerTitle")) == QLatin1String("Connect"); }));
        QVERIFY(m_road.openSection(1, QStringLiteral("Store")));
        QObject *page = storePage();
        QVERIFY(InterfaceRoad::waitFor([page] { return page->property("active").toBool(); }));

        StoreHandler *store = StoreHandler::getInstance();
        QVERIFY(
            InterfaceRoad::waitFor([store] { return store->hasStoreData() && !store->isLoading(); }, 20000));
        const QString familyRow = QStringLiteral("planRow%1").arg(firstRowOfPlan(FamilyPlanId));
        QVERIFY(m_road.waitForItem(familyRow));
        QCOMPARE(m_road.find(familyRow)->property("label").toString(), QStringLiteral("Monthly Pass"));
    }

    // The window shows one subscription card, for the first usable subscription, the demo's VIP
    // one. A bought term of its plan extends it; a bought trial week is a subscription of its own,
    // which the card does not show while the VIP one leads. Both paid on the payment page.
    void boughtTermReachesTheCard_data()
    {
        QTest::addColumn<int>("planId");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("extendsShown");
        QTest::newRow("a VIP term extends the shown subscription") << VipMonthlyPlanId << "¥12.99" << true;
        QTest::newRow("a trial week is a subscription the card does not show")
            << VipTrialPlanId << "¥1.99" << false;
    }

    void boughtTermReachesTheCard()
    {
        QFETCH(int, planId);
        QFETCH(QString, price);
        QFETCH(bool, extendsShown);
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        const QVariantMap shown = plans->getSubscription(0);
        QCOMPARE(shown.value(QStringLiteral("subscribe_id")).toInt(), VipMonthlyPlanId);
        const int held = plans->subscriptionCount();
        const QString expiry = cardExpiry();
        QVERIFY(expiry.startsWith(QLatin1String("Expires 20")));

        QVERIFY(m_road.openSection(1, QStringLiteral("Store")));
        openCheckoutFor(planId, price);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(clickOnScreen(QStringLiteral("paymentRow%1").arg(AlipayRow)));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return m_road.find(QStringLiteral("checkoutSubmitButton"))->isEnabled(); }));
        storePage()->setProperty("paymentPollInterval", 400);
        const qsizetype browsed = m_browser.opened.size();
        QVERIFY(m_road.click(QStringLiteral("checkoutSubmitButton")));
        QVERIFY(InterfaceRoad::waitFor([&] { return m_browser.opened.size() > browsed; }, 20000));
        QVERIFY(payOnProviderPage(m_browser.opened.last()));
        // The payment page's test below counts only its own visit.
        m_browser.opened.clear();
        confirmPaid();
        if (QTest::currentTestFailed())
            return;

        // The plans fetched again after the payment.
        QVERIFY(InterfaceRoad::waitFor([&] { return holdsPlan(planId) && !plans->isLoading(); }, 20000));
        // The fake dates its plans from the moment each list is asked for: a refetch alone moves an
        // expiry by seconds, a bought term by a month.
        const qint64 expiresBefore = shown.value(QStringLiteral("expire_time")).toLongLong();
        if (extendsShown) {
            QVERIFY(InterfaceRoad::waitFor(
                [&] {
                    return plans->getSubscription(0).value(QStringLiteral("expire_time")).toLongLong()
                        > expiresBefore + 20 * 24 * 3600;
                },
                20000));
        }
        QCOMPARE(plans->subscriptionCount(), extendsShown ? held : held + 1);
        const QVariantMap leading = plans->getSubscription(0);
        QCOMPARE(leading.value(QStringLiteral("id")), shown.value(QStringLiteral("id")));
        // The card's minutes follow the fake's clock; its day tells the subscriptions apart (the
        // trial ends in a week, the VIP one weeks later, a month more once extended).
        const QString after = cardExpiry();
        QVERIFY2(after.contains(expiryDay(leading)), qPrintable(after));
        if (extendsShown)
            QVERIFY2(!after.contains(expiryDay(shown)), qPrintable(after));
        for (int index = 1; index < plans->subscriptionCount(); ++index) {
            const QVariantMap other = plans->getSubscription(index);
            if (other.value(QStringLiteral("subscribe_id")).toInt() == planId)
                QVERIFY2(!after.contains(expiryDay(other)), qPrintable(after));
        }
        QVERIFY(m_road.openSection(1, QStringLiteral("Store")));
    }

    // A key held on a plan opens the no-refund terms and nothing more: its repeats do not accept
    // the terms for the user.
    void heldKeyOnAPlanOpensOnlyTheTerms_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("Return") << int(Qt::Key_Return) << QStringLiteral("\r");
        QTest::newRow("Space") << int(Qt::Key_Space) << QStringLiteral(" ");
    }

    void heldKeyOnAPlanOpensOnlyTheTerms()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QObject *page = storePage();
        QQuickWindow *window = m_road.window();
        const QString rowName = QStringLiteral("planRow%1").arg(firstRowOfPlan(FamilyPlanId));
        QVERIFY(waitUntilOnScreen(rowName));
        QVERIFY(keyboardToRow(rowName));

        // The key goes down and stays down: the system repeats it, the window taking each repeat
        // in its turn, until it comes up.
        QTest::simulateEvent(window, true, key, Qt::NoModifier, text, false);
        QCoreApplication::processEvents();
        for (int repeat = 0; repeat < 8; ++repeat) {
            QTest::simulateEvent(window, false, key, Qt::NoModifier, text, true);
            QTest::simulateEvent(window, true, key, Qt::NoModifier, text, true);
            QCoreApplication::processEvents();
        }
        QTest::simulateEvent(window, false, key, Qt::NoModifier, text, false);
        QCoreApplication::processEvents();

        QVERIFY2(!page->property("checkoutSheetVisible").toBool(), "the repeats accepted the terms");
        QObject *dialog = page->findChild<QObject *>(QStringLiteral("noRefundDialog"));
        QVERIFY(InterfaceRoad::waitFor([this] {
            QQuickItem *agree = m_road.find(QStringLiteral("noRefundUnderstandButton"));
            return agree && agree->hasActiveFocus();
        }));
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(page->property("pendingCheckoutMode").toString(), QStringLiteral("plan"));

        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(InterfaceRoad::waitFor([dialog] { return !dialog->property("visible").toBool(); }));
        QVERIFY(!page->property("checkoutSheetVisible").toBool());
    }

    void couponOnTheCheckoutSheet()
    {
        openCheckoutFor(FamilyPlanId, QStringLiteral("¥24.99"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!m_road.find(QStringLiteral("discountLine"))->isVisible());

        // A lapsed coupon is refused in the sheet, and the price stays.
        QVERIFY(m_road.typeInto(QStringLiteral("couponField"), QStringLiteral("SPRING2025")));
        QCOMPARE(m_road.find(QStringLiteral("couponField"))->property("text").toString(),
                 QStringLiteral("SPRING2025"));
        QVERIFY(m_road.click(QStringLiteral("applyCouponButton")));
        QVERIFY(InterfaceRoad::waitFor([this] {
            return m_road.textOf(QStringLiteral("checkoutErrorText")) == QLatin1String("Invalid coupon code");
        }));
        QCOMPARE(storePage()->property("appliedCoupon").toString(), QString());
        QCOMPARE(amount(QStringLiteral("totalLine")), QStringLiteral("¥24.99"));

        // A good one takes 10 % off.
        QVERIFY(m_road.typeInto(QStringLiteral("couponField"), QStringLiteral("WELCOME10")));
        QVERIFY(m_road.click(QStringLiteral("applyCouponButton")));
        QVERIFY(InterfaceRoad::waitFor([this] {
            return storePage()->property("appliedCoupon").toString() == QLatin1String("WELCOME10");
        }));
        QVERIFY(m_road.waitForItem(QStringLiteral("discountLine")));
        QCOMPARE(m_road.textOf(QStringLiteral("checkoutErrorText")), QString());
        QCOMPARE(amount(QStringLiteral("subtotalLine")), QStringLiteral("¥24.99"));
        QCOMPARE(amount(QStringLiteral("discountLine")), QStringLiteral("-¥2.50"));
        QCOMPARE(amount(QStringLiteral("totalLine")), QStringLiteral("¥22.49"));
        QCOMPARE(m_road.textOf(QStringLiteral("checkoutSubtitle")), QStringLiteral("¥22.49"));
    }

    // With the coupon applied, the card chosen: while the backend prices it, and for good when that
    // preview fails, the sheet keeps the last breakdown with its coupon; the card stays chosen and
    // Purchase enabled.
    void couponStaysWhileAnotherMethodIsPriced()
    {
        QObject *page = storePage();
        QCOMPARE(page->property("appliedCoupon").toString(), QStringLiteral("WELCOME10"));
        const auto breakdown = [this] {
            return QStringList { amount(QStringLiteral("subtotalLine")),
                                 amount(QStringLiteral("discountLine")), amount(QStringLiteral("totalLine")),
                                 m_road.textOf(QStringLiteral("checkoutSubtitle")) };
        };
        const QStringList last { QStringLiteral("¥24.99"), QStringLiteral("-¥2.50"), QStringLiteral("¥22.49"),
                                 QStringLiteral("¥22.49") };
        QCOMPARE(breakdown(), last);

        const int cardMethod
            = StoreHandler::getInstance()->getPaymentMethod(CardRow).value(QStringLiteral("id")).toInt();
        // The card's preview, and only it, fails once the figures it waits on have been read.
        QStringList whileWaiting;
        const QMetaObject::Connection meanwhile = whilePreviewWaits(cardMethod, [&] {
            whileWaiting = breakdown();
            m_road.backend().forceStatus(QStringLiteral("/v1/public/order/pre"), 500, 1);
        });
        QVERIFY(clickOnScreen(QStringLiteral("paymentRow%1").arg(CardRow)));
        QVERIFY(InterfaceRoad::waitFor([&] { return !whileWaiting.isEmpty(); }));
        disconnect(meanwhile);
        QCOMPARE(whileWaiting, last);

        QObject *drawer = page->findChild<QObject *>(QStringLiteral("purchaseDrawer"));
        QVERIFY(InterfaceRoad::waitFor([drawer] { return !drawer->property("previewLoading").toBool(); }));
        m_road.backend().clearScripts();
        QCOMPARE(page->property("selectedPaymentIndex").toInt(), CardRow);
        QVERIFY(!m_road.textOf(QStringLiteral("checkoutErrorText")).isEmpty());
        QCOMPARE(breakdown(), last);
        QVERIFY(m_road.find(QStringLiteral("subtotalLine"))->isVisible());
        QVERIFY(m_road.find(QStringLiteral("discountLine"))->isVisible());
        QVERIFY(m_road.find(QStringLiteral("checkoutSubmitButton"))->isEnabled());
    }

    void payFromTheAccountBalance()
    {
        // The balance as the side menu's account header has it.
        AuthHandler *auth = AuthHandler::getInstance();
        auth->refreshUserInfo();
        QVERIFY(InterfaceRoad::waitFor([auth] { return auth->userBalance() > 0; }));
        QCOMPARE(auth->userBalance(), 128.0);
        const QString walletRow = QStringLiteral("paymentRow%1").arg(WalletRow);
        QVERIFY(waitUntilOnScreen(walletRow));
        QCOMPARE(m_road.find(walletRow)->property("title").toString(), QStringLiteral("Wallet"));
        QVERIFY(m_road.click(walletRow));
        QCOMPARE(storePage()->property("selectedPaymentIndex").toInt(), WalletRow);
        QVERIFY(m_road.click(QStringLiteral("checkoutSubmitButton")));

        confirmPaid();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(m_browser.opened.isEmpty(), "a balance order has no payment page");
        // Charged the coupon's price; the user's information and plans are fetched again.
        QVERIFY(InterfaceRoad::waitFor([auth] { return qFuzzyCompare(auth->userBalance(), 105.51); }, 20000));
        QVERIFY(InterfaceRoad::waitFor([] { return holdsPlan(FamilyPlanId); }, 20000));
    }

    void payOnThePaymentPage()
    {
        openCheckoutFor(AnnualPlanId, QStringLiteral("¥119.00"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(m_road.find(QStringLiteral("couponField"))->property("text").toString().isEmpty(),
                 "a new plan starts without the last coupon");
        QVERIFY(clickOnScreen(QStringLiteral("paymentRow%1").arg(AlipayRow)));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return m_road.find(QStringLiteral("checkoutSubmitButton"))->isEnabled(); }));
        storePage()->setProperty("paymentPollInterval", 400);
        QVERIFY(m_road.click(QStringLiteral("checkoutSubmitButton")));

        // The payment page went to the browser, and only it; the page waits for the payment.
        QVERIFY(InterfaceRoad::waitFor([this] { return !m_browser.opened.isEmpty(); }, 20000));
        QCOMPARE(m_browser.opened.size(), 1);
        const QUrl paymentPage = m_browser.opened.first();
        QCOMPARE(paymentPage.path(), QStringLiteral("/pay"));
        QCOMPARE(paymentPage.port(), m_road.backend().port());
        QCOMPARE(storePage()->property("paymentState").toString(), QStringLiteral("waiting"));
        QVERIFY(m_road.waitForItem(QStringLiteral("paymentReturnButton")));
        // The order number shows alone, and a screen reader reads it as what it is.
        const QString orderNo
            = QUrlQuery(paymentPage).queryItemValue(QStringLiteral("order_no"), QUrl::FullyDecoded);
        QVERIFY(!orderNo.isEmpty());
        QCOMPARE(m_road.textOf(QStringLiteral("paymentOrderNo")), orderNo);
        QCOMPARE(heardName(QStringLiteral("paymentOrderNo")), QStringLiteral("Order number ") + orderNo);
        QVERIFY2(m_road.find(QStringLiteral("mainContent"))->property("menuBlockedByPayment").toBool(),
                 "the side menu stays shut while a payment is awaited");

        // A status request that finds no server while the buyer pays: the screen says so in the
        // interface's language and keeps asking.
        setLanguage(QStringLiteral("zh-Hant"));
        const QString detailPath = QStringLiteral("/v1/public/order/detail");
        m_road.backend().dropConnection(detailPath, 2);
        QVERIFY(InterfaceRoad::waitFor([this] {
            return m_road.textOf(QStringLiteral("paymentMessage")) == QStringLiteral("無法連線伺服器");
        }));
        QCOMPARE(storePage()->property("paymentState").toString(), QStringLiteral("waiting"));
        QCOMPARE(heardName(QStringLiteral("paymentOrderNo")), QStringLiteral("訂單編號 ") + orderNo);
        QCOMPARE(m_road.textOf(QStringLiteral("paymentOrderNo")), orderNo);
        const qsizetype asked = m_road.backend().requestsTo(detailPath).size();
        QVERIFY(
            InterfaceRoad::waitFor([&] { return m_road.backend().requestsTo(detailPath).size() > asked; }));
        setLanguage(QStringLiteral("en"));

        QVERIFY(payOnProviderPage(paymentPage));

        // A later status request finds it paid.
        confirmPaid();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(InterfaceRoad::waitFor([] { return holdsPlan(AnnualPlanId); }, 20000));
        QCOMPARE(m_browser.opened.size(), 1);
    }

    // The sheet's total is what the chosen method will charge: each choice is priced again by the
    // backend (the card carries a 2.5 % fee); Purchase does not wait for that price.
    void checkoutTotalFollowsThePaymentMethod_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("total");
        QTest::newRow("card, 2.5 % fee") << CardRow << QStringLiteral("¥25.61");
        QTest::newRow("WeChat Pay, no fee") << WeChatRow << QStringLiteral("¥24.99");
        QTest::newRow("card again") << CardRow << QStringLiteral("¥25.61");
        QTest::newRow("Alipay, no fee") << AlipayRow << QStringLiteral("¥24.99");
    }

    void checkoutTotalFollowsThePaymentMethod()
    {
        QFETCH(int, row);
        QFETCH(QString, total);
        if (!familyCheckoutOpen())
            return;
        QObject *page = storePage();
        const int previewsBefore = previewsFor(row);
        QVERIFY(clickOnScreen(QStringLiteral("paymentRow%1").arg(row)));
        QCOMPARE(page->property("selectedPaymentIndex").toInt(), row);
        QVERIFY(m_road.find(QStringLiteral("checkoutSubmitButton"))->isEnabled());
        QObject *drawer = page->findChild<QObject *>(QStringLiteral("purchaseDrawer"));
        QVERIFY(InterfaceRoad::waitFor([&] {
            return !drawer->property("previewLoading").toBool()
                && amount(QStringLiteral("totalLine")) == total;
        }));
        QVERIFY(m_road.find(QStringLiteral("checkoutSubmitButton"))->isEnabled());
        QCOMPARE(m_road.textOf(QStringLiteral("checkoutSubtitle")), total);
        QVERIFY(previewsFor(row) > previewsBefore);
    }

    // Two quick choices while the backend is slow to price the first: the sheet ends on the second
    // method with that method's total.
    void quickChoicesOverASlowPreview_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("total");
        QTest::newRow("WeChat Pay, then the card") << WeChatRow << CardRow << QStringLiteral("¥25.61");
        QTest::newRow("the card, then WeChat Pay") << CardRow << WeChatRow << QStringLiteral("¥24.99");
    }

    void quickChoicesOverASlowPreview()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, total);
        if (!familyCheckoutOpen())
            return;
        QObject *page = storePage();
        QObject *drawer = page->findChild<QObject *>(QStringLiteral("purchaseDrawer"));
        QVERIFY(drawer);
        const auto settled = [drawer] { return !drawer->property("previewLoading").toBool(); };
        // From Alipay, priced at once.
        QVERIFY(clickOnScreen(QStringLiteral("paymentRow%1").arg(AlipayRow)));
        QVERIFY(InterfaceRoad::waitFor(settled));
        QCOMPARE(amount(QStringLiteral("totalLine")), QStringLiteral("¥24.99"));

        StoreHandler *store = StoreHandler::getInstance();
        const QString prePath = QStringLiteral("/v1/public/order/pre");
        const int firstMethod = store->getPaymentMethod(first).value(QStringLiteral("id")).toInt();
        const int secondAsked = previewsFor(second);
        QVERIFY(waitUntilOnScreen(QStringLiteral("paymentRow%1").arg(second)));
        QQuickItem *secondRow = m_road.find(QStringLiteral("paymentRow%1").arg(second));
        const QPoint secondCentre
            = secondRow->mapToScene(QPointF(secondRow->width() / 2, secondRow->height() / 2)).toPoint();
        // The second choice comes while the first method's preview waits for the backend: the
        // click lands from inside that wait, as a user's does.
        bool clickedWhileWaiting = false;
        const QMetaObject::Connection meanwhile = whilePreviewWaits(firstMethod, [&] {
            clickedWhileWaiting = true;
            QTest::mouseClick(m_road.window(), Qt::LeftButton, Qt::NoModifier, secondCentre);
        });
        m_road.backend().delay(prePath, 2000, 1);
        QVERIFY(clickOnScreen(QStringLiteral("paymentRow%1").arg(first)));
        QVERIFY(InterfaceRoad::waitFor([&] { return clickedWhileWaiting; }));
        disconnect(meanwhile);
        QCOMPARE(page->property("selectedPaymentIndex").toInt(), second);
        QVERIFY(
            InterfaceRoad::waitFor([&] { return previewsFor(second) > secondAsked && settled(); }, 20000));
        m_road.backend().clearScripts();

        QCOMPARE(page->property("selectedPaymentIndex").toInt(), second);
        QCOMPARE(amount(QStringLiteral("totalLine")), total);
        QCOMPARE(m_road.textOf(QStringLiteral("checkoutSubtitle")), total);
        QVERIFY(m_road.find(QStringLiteral("checkoutSubmitButton"))->isEnabled());
    }

    // The payment methods are one Tab stop, the chosen one: Tab into the list lands on WeChat Pay
    // once it is chosen, though Alipay comes first, and the next Tab leaves the list.
    void tabLandsOnTheChosenMethod()
    {
        if (!familyCheckoutOpen())
            return;
        QObject *page = storePage();
        QObject *drawer = page->findChild<QObject *>(QStringLiteral("purchaseDrawer"));
        QVERIFY(clickOnScreen(QStringLiteral("paymentRow%1").arg(WeChatRow)));
        QVERIFY(InterfaceRoad::waitFor([drawer] { return !drawer->property("previewLoading").toBool(); }));
        QQuickWindow *window = m_road.window();
        QQuickItem *chosen = m_road.find(QStringLiteral("paymentRow%1").arg(WeChatRow));
        // From the sheet's start, as when it opens.
        qobject_cast<QQuickItem *>(drawer->property("contentItem").value<QObject *>())
            ->forceActiveFocus(Qt::OtherFocusReason);
        m_road.press(Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), chosen);
        m_road.press(Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), m_road.find(QStringLiteral("couponField")));
        m_road.press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(window->activeFocusItem(), chosen);
    }

    // Every preview fails (the backend answers 500): the sheet opens without the failure's text and
    // shows the term's catalogue figures, and Purchase places the order, which the backend prices;
    // the payment screen comes.
    void everyPreviewFailsYetPurchaseOrders()
    {
        closeCheckoutSheet();
        if (QTest::currentTestFailed())
            return;
        QObject *page = storePage();
        QVERIFY(page->property("selectedPaymentIndex").toInt() != WalletRow);
        const QString prePath = QStringLiteral("/v1/public/order/pre");
        QString error;
        QVERIFY2(HostileCases::apply(m_road.backend(), QStringLiteral("preview-failure"), &error),
                 qPrintable(error));
        const qsizetype asked = m_road.backend().requestsTo(prePath).size();
        openCheckoutSheet(AnnualPlanId);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_road.backend().requestsTo(prePath).size() > asked);
        QVERIFY(!page->property("hasOrderPreview").toBool());
        QCOMPARE(m_road.textOf(QStringLiteral("checkoutErrorText")), QString());
        QCOMPARE(amount(QStringLiteral("totalLine")), QStringLiteral("¥119.00"));
        QCOMPARE(m_road.textOf(QStringLiteral("checkoutSubtitle")), QStringLiteral("¥119.00"));
        QVERIFY(m_road.find(QStringLiteral("checkoutSubmitButton"))->isEnabled());

        const qsizetype opened = m_browser.opened.size();
        QVERIFY(m_road.click(QStringLiteral("checkoutSubmitButton")));
        QVERIFY(InterfaceRoad::waitFor([&] { return m_browser.opened.size() > opened; }, 20000));
        QCOMPARE(m_browser.opened.last().path(), QStringLiteral("/pay"));
        m_road.backend().clearScripts();
        returnToStore();
    }

    // Another method chosen while the sheet is open: its preview is slow (the backend holds it),
    // and Purchase, pressed meanwhile, places the order with that method; the payment screen comes.
    void slowPreviewStillTakesThePurchase()
    {
        openCheckoutFor(AnnualPlanId, QStringLiteral("¥119.00"));
        if (QTest::currentTestFailed())
            return;
        StoreHandler *store = StoreHandler::getInstance();
        const int cardMethod = store->getPaymentMethod(CardRow).value(QStringLiteral("id")).toInt();
        QQuickItem *submit = m_road.find(QStringLiteral("checkoutSubmitButton"));
        const qsizetype opened = m_browser.opened.size();
        bool pressedWhileWaiting = false;
        bool enabled = false;
        bool clicked = false;
        const QMetaObject::Connection meanwhile = whilePreviewWaits(cardMethod, [&] {
            pressedWhileWaiting = true;
            enabled = submit->isEnabled();
            clicked = m_road.clickItem(submit);
        });
        QVERIFY(clickOnScreen(QStringLiteral("paymentRow%1").arg(CardRow)));
        QVERIFY(InterfaceRoad::waitFor([&] { return pressedWhileWaiting; }));
        disconnect(meanwhile);
        QVERIFY2(enabled, "Purchase can be pressed while the preview waits");
        QVERIFY2(clicked, "Purchase was pressed while the preview waited");
        QVERIFY(InterfaceRoad::waitFor([&] { return m_browser.opened.size() > opened; }, 20000));
        QCOMPARE(lastOrderedMethod(), cardMethod);
        returnToStore();
    }

    // A plan sent without its unit price, and one priced as text, read 0 and are offered: the
    // catalogue's previews price their terms.
    void planWithoutAPriceIsPricedByItsPreview()
    {
        closeCheckoutSheet();
        if (QTest::currentTestFailed())
            return;
        QString error;
        QVERIFY2(HostileCases::apply(m_road.backend(), QStringLiteral("plan-without-price"), &error),
                 qPrintable(error));
        StoreHandler *store = StoreHandler::getInstance();
        QVERIFY(store->refreshStoreData());
        QVERIFY(
            InterfaceRoad::waitFor([store] { return store->hasStoreData() && !store->isLoading(); }, 20000));
        const QList<QPair<int, QString>> priced { { VipMonthlyPlanId, QStringLiteral("¥12.99") },
                                                  { FamilyPlanId, QStringLiteral("¥24.99") } };
        for (const auto &plan : priced) {
            const int row = firstRowOfPlan(plan.first);
            QVERIFY2(row >= 0, qPrintable(QString::number(plan.first)));
            const QString rowName = QStringLiteral("planRow%1").arg(row);
            QVERIFY(m_road.waitForItem(rowName));
            const QString price = plan.second;
            QVERIFY2(InterfaceRoad::waitFor([&] {
                         QQuickItem *shown = m_road.find(rowName);
                         QQuickItem *label
                             = shown ? shown->findChild<QQuickItem *>(QStringLiteral("planPrice")) : nullptr;
                         return label && label->property("text").toString() == price;
                     }),
                     qPrintable(rowName));
        }
    }

    void noQmlWarnings()
    {
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadStore)
#include "test_road_store.moc"
