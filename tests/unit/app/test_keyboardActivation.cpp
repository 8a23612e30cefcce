#include "keyboardActivation.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// The keyboard on the focused control: Return and Enter press a button as Space does, a drawn
// control is pressed by Space, Return and Enter through its press action, and a text field keeps
// its keys. Each press acts once and goes no further up the item tree.
class TestKeyboardActivation : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    static constexpr char Scene[] = R"(
import QtQuick
import QtQuick.Controls
Window {
    width: 300; height: 400
    property int clicks: 0
    property int presses: 0
    property int accepts: 0
    property int passedOn: 0
    Column {
        Keys.onPressed: passedOn++
        Button { objectName: "button"; text: "OK"; onClicked: clicks++ }
        Rectangle {
            objectName: "drawn"; width: 80; height: 30; activeFocusOnTab: true
            Accessible.role: Accessible.Button; Accessible.name: "Drawn"
            Accessible.onPressAction: presses++
        }
        TextField { objectName: "field"; width: 80; onAccepted: accepts++ }
        Rectangle {
            objectName: "label"; width: 80; height: 30; activeFocusOnTab: true
            Accessible.role: Accessible.StaticText; Accessible.name: "Words"
        }
    }
}
)";

    int counter(const char *name) const { return m_window->property(name).toInt(); }

private slots:
    void initTestCase()
    {
        KeyboardActivation::install();
        KeyboardActivation::install();
        QCOMPARE(qApp->findChildren<KeyboardActivation *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

        m_engine = std::make_unique<QQmlEngine>();
        QQmlComponent component(m_engine.get());
        component.setData(Scene, QUrl());
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void keysActOnTheFocusedControl_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("accepts");

        const int none = Qt::NoModifier;
        QTest::newRow("button, Return") << "button" << int(Qt::Key_Return) << none << 1 << 0 << 0;
        QTest::newRow("button, keypad Enter") << "button" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << 0 << 0;
        QTest::newRow("button, Space (its own key)") << "button" << int(Qt::Key_Space) << none << 1 << 0 << 0;
        QTest::newRow("button, Ctrl+Return") << "button" << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0 << 0 << 0;
        QTest::newRow("drawn button, Space") << "drawn" << int(Qt::Key_Space) << none << 0 << 1 << 0;
        QTest::newRow("drawn button, Return") << "drawn" << int(Qt::Key_Return) << none << 0 << 1 << 0;
        QTest::newRow("drawn button, Enter") << "drawn" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0 << 1 << 0;
        QTest::newRow("drawn button, a letter") << "drawn" << int(Qt::Key_A) << none << 0 << 0 << 0;
        QTest::newRow("text field keeps Return") << "field" << int(Qt::Key_Return) << none << 0 << 0 << 1;
        QTest::newRow("no press action, Space") << "label" << int(Qt::Key_Space) << none << 0 << 0 << 0;
    }

    void keysActOnTheFocusedControl()
    {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        QFETCH(int, presses);
        QFETCH(int, accepts);

        for (const char *name : { "clicks", "presses", "accepts", "passedOn" })
            m_window->setProperty(name, 0);
        auto *item = m_window->findChild<QQuickItem *>(target);
        QVERIFY(item);
        item->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(item->hasActiveFocus());

        QTest::keyClick(m_window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(counter("clicks"), clicks);
        QCOMPARE(counter("presses"), presses);
        QCOMPARE(counter("accepts"), accepts);
        // What acted stops there; the rest travels on as before.
        if (clicks + presses > 0)
            QCOMPARE(counter("passedOn"), 0);
    }

    // A key held down presses a drawn control once.
    void aHeldKeyActsOnce()
    {
        m_window->setProperty("presses", 0);
        auto *drawn = m_window->findChild<QQuickItem *>(QStringLiteral("drawn"));
        drawn->forceActiveFocus(Qt::TabFocusReason);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(drawn, &press);
        QCoreApplication::sendEvent(drawn, &repeat);
        QCoreApplication::sendEvent(drawn, &repeat);
        QCoreApplication::sendEvent(drawn, &release);
        QCOMPARE(counter("presses"), 1);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_engine.reset();
    }
};

QTEST_MAIN(TestKeyboardActivation)
#include "test_keyboardActivation.moc"
