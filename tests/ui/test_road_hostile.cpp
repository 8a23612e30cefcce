#include "authHandler.h"
#include "hostileCases.h"
#include "interfaceRoad.h"
#include "storeHandler.h"
#include "subscribeHandler.h"
#include "testEnvironment.h"
#include "versionChecker.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// The real window against the fake backend's hostile cases of figures and names: figures out of
// their ranges show as unknown ("—", "--"), never as NaN, an exponent or a wrapped number, and
// plans priced below 0 or past the money range are not offered (one without a price is); names
// and titles read as written, on one line;
// a version document whose minimum is no version keeps the gate closed on a card that fits.
class TestRoadHostile : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;

    // What no figure may look like on the screen.
    static bool looksBroken(const QString &shown)
    {
        return shown.contains(QLatin1String("NaN")) || shown.contains(QLatin1String("e+"))
            || shown.contains(QLatin1String("Infinity")) || shown.contains(QLatin1String("92233720368547"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_road.start());
        for (const char *name : { "figures-out-of-range", "route-names", "title-controls" }) {
            QString error;
            QVERIFY2(HostileCases::apply(m_road.backend(), QString::fromLatin1(name), &error),
                     qPrintable(error));
        }
        QVERIFY(m_road.load());
        QVERIFY(m_road.logInDemo());
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        QVERIFY(InterfaceRoad::waitFor(
            [plans] {
                return plans->hasFetchedNodes() && !plans->isLoading() && plans->subscriptionCount() > 0;
            },
            20000));
    }

    // The pop-up announcement titled with a right-to-left override reads as written.
    void announcementTitleReadsAsWritten()
    {
        QVERIFY(InterfaceRoad::waitFor([this] {
            QQuickItem *dialogTitle = m_road.find(QStringLiteral("announcementDialogTitle"));
            return dialogTitle && dialogTitle->isVisible();
        }));
        QCOMPARE(m_road.textOf(QStringLiteral("announcementDialogTitle")), QStringLiteral("evil"));
        QVERIFY(m_road.closeAnnouncementPopup());
    }

    void planCardShowsUnknownFigures()
    {
        QVERIFY(m_road.waitForItem(QStringLiteral("subscriptionSummaryCard")));
        QCOMPARE(m_road.textOf(QStringLiteral("subscriptionExpiryText")), QStringLiteral("Expires —"));
        QCOMPARE(m_road.textOf(QStringLiteral("subscriptionUsageText")), QStringLiteral("— / 8388608 TB"));
        QCOMPARE(m_road.textOf(QStringLiteral("subscriptionRemainingText")), QStringLiteral("— remaining"));
        QCOMPARE(m_road.textOf(QStringLiteral("subscriptionResetDaysText")),
                 QStringLiteral("Days until reset —d"));
        // A reset at a price out of range is not offered.
        QQuickItem *reset = m_road.find(QStringLiteral("summaryResetTrafficButton"));
        QVERIFY(!reset || !reset->isVisible());
    }

    // Route names without the marks that turn them round, and none past a title's length.
    void routeNamesReadAsWritten()
    {
        const QVariantList nodes = SubscribeHandler::getInstance()->getNodes(0);
        QStringList names;
        for (const QVariant &node : nodes)
            names << node.toMap().value(QStringLiteral("name")).toString();
        QVERIFY2(names.contains(QStringLiteral("KU::vip")), qPrintable(names.join(' ')));
        for (const QString &name : names) {
            QVERIFY2(!name.contains(QChar(0x202e)) && name.size() <= 220, qPrintable(name.left(40)));
            for (const QChar c : name)
                QVERIFY2(c.unicode() >= 0x20, qPrintable(name.left(40)));
        }
    }

    // Plans priced 1e308 and -1299 are not offered; the one priced as text and the one sent
    // without a price read 0 and are (their previews, of 1e308, fail: the rows keep that total).
    // No price reads as a broken number.
    void storeLeavesOutOnlyPricesOutOfRange()
    {
        QVERIFY(m_road.openSection(1, QStringLiteral("Store")));
        StoreHandler *store = StoreHandler::getInstance();
        QVERIFY(
            InterfaceRoad::waitFor([store] { return store->hasStoreData() && !store->isLoading(); }, 20000));
        QCOMPARE(store->subscriptionNames(),
                 QStringList({ QStringLiteral("VIP Annual"), QStringLiteral("VIP Trial"),
                               QStringLiteral("No price") }));
        QObject *page = m_road.find(QStringLiteral("storePage"));
        const QVariantList rows = page->property("catalogPlanOptions").toList();
        QVERIFY(!rows.isEmpty());
        QVERIFY(
            InterfaceRoad::waitFor([this] { return m_road.find(QStringLiteral("planPrice")) != nullptr; }));
        for (int row = 0; row < rows.size(); ++row) {
            QQuickItem *item = m_road.find(QStringLiteral("planRow%1").arg(row));
            QVERIFY(item);
            for (const char *part : { "planPrice", "planSubLabel", "planOriginalPrice" }) {
                QQuickItem *shown = item->findChild<QQuickItem *>(QString::fromLatin1(part));
                if (shown)
                    QVERIFY2(!looksBroken(shown->property("text").toString()),
                             qPrintable(shown->property("text").toString()));
            }
        }
    }

    // A balance out of range shows the points placeholder and redeems nothing.
    void rewardBalanceShowsItsPlaceholder()
    {
        QVERIFY(m_road.openSection(3, QStringLiteral("Rewards")));
        QVERIFY(
            InterfaceRoad::waitFor([] { return qIsNaN(AuthHandler::getInstance()->userBalance()); }, 20000));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return m_road.textOf(QStringLiteral("pointsBalance")) == QLatin1String("--"); }));
    }

    // Last: a minimum of 60 KB is no version; the gate closes on the failure, on a card that fits.
    void longMinimumVersionFailsClosed()
    {
        QString error;
        QVERIFY(HostileCases::apply(m_road.backend(), QStringLiteral("long-min-version"), &error));
        VersionChecker *gate = VersionChecker::getInstance();
        gate->checkMinimumSupportedVersion();
        QVERIFY(InterfaceRoad::waitFor([gate] { return gate->updateRequired() && !gate->isChecking(); }));
        QCOMPARE(gate->errorMessage(), QStringLiteral("Version response has an invalid min_version"));
        QVERIFY(m_road.waitForItem(QStringLiteral("versionBlockerCard")));
        QQuickItem *card = m_road.find(QStringLiteral("versionBlockerCard"));
        const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        QVERIFY(QRectF(QPointF(0, 0), m_road.window()->size()).contains(box));
        QVERIFY(m_road.isSeen(m_road.find(QStringLiteral("versionBlockerOkButton"))));
    }

    void noQmlWarnings() { QCOMPARE(m_road.qmlWarnings(), QStringList()); }
};

BRINDLOW_TEST_MAIN(TestRoadHostile)
#include "test_road_hostile.moc"
