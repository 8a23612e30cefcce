#include "hostileCases.h"
#include "interfaceRoad.h"
#include "storeHandler.h"
#include "testEnvironment.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// The window closes while a picture of it is still loading: the checkout sheet is open over a
// payment method whose icon host takes the connection and never answers. Everything the program
// made goes as it goes at quit (the window, the engine, its image thread and that thread's network
// manager with the fetch still running), and the process lives on.
class TestRoadQuit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<InterfaceRoad> m_road = std::make_unique<InterfaceRoad>();

private slots:
    void closesWhileAnIconLoads()
    {
        QVERIFY(m_road->start());
        QString error;
        QVERIFY2(HostileCases::apply(m_road->backend(), QStringLiteral("silent-icon"), &error),
                 qPrintable(error));
        const QTcpServer *iconHost = m_road->backend().findChild<QTcpServer *>(QStringLiteral("silentHost"));
        QVERIFY(iconHost);
        QVERIFY(m_road->load());
        QVERIFY(m_road->logInDemo());
        QVERIFY(m_road->closeAnnouncementPopup());

        QVERIFY(m_road->openSection(1, QStringLiteral("Store")));
        StoreHandler *store = StoreHandler::getInstance();
        QVERIFY(
            InterfaceRoad::waitFor([store] { return store->hasStoreData() && !store->isLoading(); }, 20000));
        QVERIFY(m_road->click(QStringLiteral("planRow0")));
        QVERIFY(m_road->click(QStringLiteral("noRefundUnderstandButton")));
        QObject *drawer = m_road->find(QStringLiteral("storePage"))
                              ->findChild<QObject *>(QStringLiteral("purchaseDrawer"));
        QVERIFY(drawer);
        QVERIFY(InterfaceRoad::waitFor([drawer] { return drawer->property("opened").toBool(); }));

        // The icon's fetch waits on its host.
        QVERIFY(InterfaceRoad::waitFor(
            [iconHost] { return !iconHost->findChildren<QTcpSocket *>().isEmpty(); }, 20000));
        QQuickItem *icon = m_road->find(QStringLiteral("paymentIcon"));
        QVERIFY(icon);
        QCOMPARE(icon->property("status").toInt(), 2); // Image.Loading
        QCOMPARE(m_road->qmlWarnings(), QStringList());

        m_road->window()->close();
        m_road.reset();
    }
};

BRINDLOW_TEST_MAIN(TestRoadQuit)
#include "test_road_quit.moc"
