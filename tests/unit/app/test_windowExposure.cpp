/*
 * Tests WindowExposure::follow on windows built from inline QML. load puts the given declaration
 * into a hidden 120 x 80 Window and returns null when the QML fails to load or its root is not a
 * QQuickWindow.
 */
#include "windowExposure.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtTest>

// The window's `exposed` follows what the window system shows of it: hidden, shown again, and a
// root that cannot take it.
class TestWindowExposure : public QObject
{
    Q_OBJECT

    // A window as the program's root is: it declares `exposed` and starts hidden.
    static QQuickWindow *load(QQmlApplicationEngine *engine, const QByteArray &declaration)
    {
        engine->loadData("import QtQuick\nWindow { width: 120; height: 80; visible: false\n" + declaration
                         + "\n}");
        if (engine->rootObjects().isEmpty())
            return nullptr;
        return qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
    }

private slots:
    void followsShowingAndHiding()
    {
        QQmlApplicationEngine engine;
        QQuickWindow *window = load(&engine, "property bool exposed: true");
        QVERIFY(window);
        QVERIFY(WindowExposure::follow(window));
        // follow sets exposed to false at once, overriding the declared true, since the window is
        // hidden.
        QCOMPARE(window->property("exposed").toBool(), false); // not shown yet

        window->show();
        // Exposure arrives from the window system asynchronously, so the checks poll.
        QTRY_COMPARE(window->property("exposed").toBool(), true);
        window->hide();
        QTRY_COMPARE(window->property("exposed").toBool(), false);
        window->show();
        QTRY_COMPARE(window->property("exposed").toBool(), true);
    }

    void refusesWhatCannotTakeIt_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<QByteArray>("declaration");
        QTest::newRow("not a window") << false << QByteArray();
        QTest::newRow("a window without the property") << true << QByteArray("property bool shown: true");
    }

    void refusesWhatCannotTakeIt()
    {
        QFETCH(bool, window);
        QFETCH(QByteArray, declaration);
        QQmlApplicationEngine engine;
        if (!window) {
            QObject plain;
            QVERIFY(!WindowExposure::follow(&plain));
            // Both a plain QObject and null are refused.
            QVERIFY(!WindowExposure::follow(nullptr));
            return;
        }
        QQuickWindow *root = load(&engine, declaration);
        QVERIFY(root);
        QVERIFY(!WindowExposure::follow(root));
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root));
        // After the refusal, showing the window creates no exposed property on it.
        QVERIFY(!root->property("exposed").isValid());
    }
};

QTEST_MAIN(TestWindowExposure)
#include "test_windowExposure.moc"
