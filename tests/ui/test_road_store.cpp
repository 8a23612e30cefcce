#include "interfaceRoad.h"
#include "storeHandler.h"
#include "subscribeHandler.h"
#include "testEnvironment.h"
#include "versionChecker.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QUrlQuery>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// Catches what the interface hands to the system's browser, in place of a real one.
class BrowserStandIn : public QObject
{
    Q_OBJECT

public:
    BrowserStandIn()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~BrowserStandIn() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// A demo user buys a plan they don't hold through the store page's own controls: a term, the
// no-refund terms, the checkout sheet, Purchase. The payment address goes to the (stand-in)
// browser, the test pays on the fake provider's page as its Pay button does, and the page
// notices the payment by itself, shows it paid and the new plan arrives in the user's plans.
class TestRoadStore : public QObject
{
    Q_OBJECT

private:
    static constexpr int FamilyPlanId = 5;

    InterfaceRoad m_road;
    BrowserStandIn m_browser;

    // The catalogue row of a plan's one-month term: rows go plan by plan, each with its terms.
    static int firstRowOfPlan(int planId)
    {
        StoreHandler *store = StoreHandler::getInstance();
        int row = 0;
        for (int index = 0; index < store->subscriptionNames().size(); ++index) {
            const QVariantMap plan = store->getSubscription(index);
            if (plan.value(QStringLiteral("id")).toInt() == planId)
                return row;
            QSet<int> terms { 1 };
            for (const QVariant &entry : plan.value(QStringLiteral("discount")).toList()) {
                const int quantity = entry.toMap().value(QStringLiteral("quantity")).toInt();
                if (QList<int> { 3, 6, 12, 24 }.contains(quantity))
                    terms.insert(quantity);
            }
            row += int(terms.size());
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

    // The sheet slides in: its button is usable once it has arrived inside the window.
    bool waitUntilOnScreen(const QString &objectName)
    {
        return m_road.waitForItem(objectName) && InterfaceRoad::waitFor([this, objectName] {
                   QQuickItem *item = m_road.find(objectName);
                   const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                   return QRectF(QPointF(0, 0), m_road.window()->size()).contains(box);
               });
    }

    // What the provider page's Pay button sends.
    bool payOnProviderPage(const QUrl &paymentPage)
    {
        const QString orderNo = QUrlQuery(paymentPage).queryItemValue(QStringLiteral("order_no"), QUrl::FullyDecoded);
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        QUrl settle = paymentPage;
        settle.setPath(QStringLiteral("/pay/settle"));
        settle.setQuery(QString());
        QNetworkRequest request(settle);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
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

private slots:
    void initTestCase()
    {
        QVERIFY(m_road.start());
        // The checkout's return address comes from the version document, as at start-up.
        VersionChecker *version = VersionChecker::getInstance();
        version->checkMinimumSupportedVersion();
        QVERIFY(InterfaceRoad::waitFor([version] { return version->canUseApp(); }, 20000));
        QVERIFY(m_road.logInDemo());
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        QVERIFY(InterfaceRoad::waitFor([plans] { return !plans->isLoading(); }, 20000));
        plans->fetchNodes();
        QVERIFY(InterfaceRoad::waitFor([plans] { return plans->hasFetchedNodes() && !plans->isLoading(); }, 20000));
        QVERIFY(!holdsPlan(FamilyPlanId));
    }

    void buyAPlanThroughThePage()
    {
        // The page on its own, shown as the shell shows it.
        QVERIFY(m_road.load(QUrl(QStringLiteral("qrc:/appclient/pages/store/StorePage.qml"))));
        QObject *page = m_road.rootObject();
        page->setProperty("active", true);

        StoreHandler *store = StoreHandler::getInstance();
        QVERIFY(InterfaceRoad::waitFor([store] { return store->hasStoreData() && !store->isLoading(); }, 20000));
        const int row = firstRowOfPlan(FamilyPlanId);
        QVERIFY(row >= 0);
        const QString rowName = QStringLiteral("planRow%1").arg(row);
        QVERIFY(m_road.waitForItem(rowName));
        QCOMPARE(m_road.find(rowName)->property("label").toString(), QStringLiteral("Monthly Pass"));

        QVERIFY(m_road.click(rowName));
        QVERIFY(m_road.click(QStringLiteral("noRefundUnderstandButton")));
        // The sheet has its price once the preview answered; the first method (Alipay) is chosen.
        QVERIFY(m_road.waitForItem(QStringLiteral("checkoutSubmitButton")));
        QVERIFY(InterfaceRoad::waitFor([page] { return page->property("hasOrderPreview").toBool(); }));
        QCOMPARE(m_road.find(QStringLiteral("checkoutTitle"))->property("text").toString(),
                 QStringLiteral("Monthly Pass"));
        QCOMPARE(m_road.find(QStringLiteral("checkoutSubtitle"))->property("text").toString(),
                 QStringLiteral("¥24.99"));
        QVERIFY(waitUntilOnScreen(QStringLiteral("checkoutSubmitButton")));
        QVERIFY(m_road.click(QStringLiteral("checkoutSubmitButton")));

        // The payment page went to the browser, and only it.
        QVERIFY(InterfaceRoad::waitFor([this] { return !m_browser.opened.isEmpty(); }, 20000));
        QCOMPARE(m_browser.opened.size(), 1);
        const QUrl paymentPage = m_browser.opened.first();
        QCOMPARE(paymentPage.path(), QStringLiteral("/pay"));
        QCOMPARE(paymentPage.port(), m_road.backend().port());
        QCOMPARE(page->property("paymentState").toString(), QStringLiteral("waiting"));
        QVERIFY(m_road.waitForItem(QStringLiteral("paymentReturnButton")));

        QVERIFY(payOnProviderPage(paymentPage));

        // The next status request finds it paid.
        QVERIFY(InterfaceRoad::waitFor(
            [page] { return page->property("paymentState").toString() == QLatin1String("success"); }, 20000));
        QCOMPARE(m_road.find(QStringLiteral("paymentTitle"))->property("text").toString(),
                 QStringLiteral("Payment successful"));
        QVERIFY(InterfaceRoad::waitFor([] { return holdsPlan(FamilyPlanId); }, 20000));

        QVERIFY(m_road.click(QStringLiteral("paymentOkButton")));
        QVERIFY(InterfaceRoad::waitFor([page] { return !page->property("paymentOverlayOpen").toBool(); }));
        QCOMPARE(m_browser.opened.size(), 1);
    }

    void noQmlWarnings() { QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n'))); }
};

BRINDLOW_TEST_MAIN(TestRoadStore)
#include "test_road_store.moc"
