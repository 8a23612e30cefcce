/*
 * Checks KeyboardActivation, installed once on the application, against a shared scene whose
 * Window properties count button clicks, press actions, text field accepts and keys that reach the
 * enclosing Column. Each test resets the counters it reads and gives focus to a named item with
 * TabFocusReason. It then sends keys and compares counters, typed text and the focused item. The
 * rows cover single presses, held keys with auto-repeat, and Tab inside and outside a FocusScope
 * whose keyboardFence property is set.
 */
#include "keyboardActivation.h"

#include "qmlScene.h"

// The keyboard on the focused control: Return and Enter press a button as Space does, a drawn
// control is pressed by Space, Return and Enter through its press action, and a text field keeps
// its keys. Each press acts once and goes no further up the item tree. Tab and Shift+Tab go round
// the controls of a sheet that fences the keyboard in, and through the window once it does not.
class TestKeyboardActivation : public QObject
{
    Q_OBJECT

private:
    // Shown in initTestCase, kept across every row and dropped in cleanupTestCase, so each test
    // resets the counters it reads.
    QmlScene m_scene;

    // The Column's Keys.onPressed counts only keys the focused child lets travel up. "opener"
    // moves focus to "opened" from its press action. "label" has a role but no press action. The
    // sheet holds a nested button, a hidden one, and the last one.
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
            objectName: "opener"; width: 80; height: 30; activeFocusOnTab: true
            Accessible.role: Accessible.Button; Accessible.name: "Opens"
            Accessible.onPressAction: { presses++; opened.forceActiveFocus(Qt.TabFocusReason) }
        }
        Button { id: opened; objectName: "opened"; text: "Agree"; onClicked: clicks++ }
        Rectangle {
            objectName: "label"; width: 80; height: 30; activeFocusOnTab: true
            Accessible.role: Accessible.StaticText; Accessible.name: "Words"
        }
        FocusScope {
            objectName: "sheet"; width: 200; height: 90
            property bool keyboardFence: true
            Column {
                Button { objectName: "sheetFirst"; text: "Back" }
                Item {
                    width: 80; height: 30
                    Button { objectName: "sheetInner"; text: "Image" }
                }
                Button { objectName: "sheetHidden"; text: "Hidden"; visible: false }
                Button { objectName: "sheetLast"; text: "Reply" }
            }
        }
        Button { objectName: "after"; text: "After" }
    }
}
)";

    // Reads a counter from the Window's properties; a name not declared in Scene reads as 0.
    int counter(const char *name) const { return m_scene.window()->property(name).toInt(); }
    QString focusedName() const
    {
        // An empty name stands for "nothing focused", so a comparison shows a readable mismatch.
        QQuickItem *item = m_scene.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    }

private slots:
    void initTestCase()
    {
        // Installed twice on purpose: the check below expects only one filter on the application.
        KeyboardActivation::install();
        KeyboardActivation::install();
        QCOMPARE(qApp->findChildren<KeyboardActivation *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

        QString error;
        QVERIFY2(m_scene.show(Scene, &error), qPrintable(error));
    }

    void keysActOnTheFocusedControl_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("accepts");

        // Modifiers go through the table as ints and are cast back when sent.
        const int none = Qt::NoModifier;
        QTest::newRow("button, Return") << "button" << int(Qt::Key_Return) << none << 1 << 0 << 0;
        QTest::newRow("button, keypad Enter")
            << "button" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << 0 << 0;
        QTest::newRow("button, Space (its own key)") << "button" << int(Qt::Key_Space) << none << 1 << 0 << 0;
        // With Control held, Return does not press the button.
        QTest::newRow("button, Ctrl+Return")
            << "button" << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0 << 0 << 0;
        QTest::newRow("drawn button, Space") << "drawn" << int(Qt::Key_Space) << none << 0 << 1 << 0;
        QTest::newRow("drawn button, Return") << "drawn" << int(Qt::Key_Return) << none << 0 << 1 << 0;
        QTest::newRow("drawn button, Enter")
            << "drawn" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0 << 1 << 0;
        // A drawn control reacts only to Space, Return and Enter; a letter leaves every counter at
        // 0.
        QTest::newRow("drawn button, a letter") << "drawn" << int(Qt::Key_A) << none << 0 << 0 << 0;
        // The field handles Return itself: onAccepted fires once and nothing is clicked or
        // pressed.
        QTest::newRow("text field keeps Return") << "field" << int(Qt::Key_Return) << none << 0 << 0 << 1;
        // "label" has no press action, so Space changes no counter.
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

        // passedOn is reset too, since a key that acted must leave it at 0.
        for (const char *name : { "clicks", "presses", "accepts", "passedOn" })
            m_scene.window()->setProperty(name, 0);
        auto *item = m_scene.window()->findChild<QQuickItem *>(target);
        QVERIFY(item);
        // TabFocusReason puts focus on the target as if the keyboard had reached it.
        item->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(item->hasActiveFocus());

        // keyClick sends one press and one release with the given modifiers.
        QTest::keyClick(m_scene.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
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
        m_scene.window()->setProperty("presses", 0);
        auto *drawn = m_scene.window()->findChild<QQuickItem *>(QStringLiteral("drawn"));
        drawn->forceActiveFocus(Qt::TabFocusReason);
        // The fifth argument marks the event as an auto-repeat; the two repeats below must not
        // press again.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        // Sent straight to the item, so no window delivery is involved: one press, two repeats,
        // one release give presses == 1.
        QCoreApplication::sendEvent(drawn, &press);
        QCoreApplication::sendEvent(drawn, &repeat);
        QCoreApplication::sendEvent(drawn, &repeat);
        QCoreApplication::sendEvent(drawn, &release);
        QCOMPARE(counter("presses"), 1);
    }

    // A key held down, as the system sends it: the press, repeats (each a release and a press,
    // flagged as repeats), the release. What the first press opened takes none of it; a control
    // these keys press takes it once; a text field takes every repeat.
    void aHeldKeyPressesOnlyWhatItFirstPressed_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("presses");
        // Text expected in the field afterwards; for Space in the field that is four blanks, one
        // from the first press and one from each of the three repeats.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("focusedAfter");

        // The first Return presses "opener", which hands focus to "opened". The repeats that
        // follow must not click "opened", so clicks stays 0 and focus ends on "opened".
        QTest::newRow("Return on what opens another control")
            << "opener" << int(Qt::Key_Return) << 0 << 1 << ""
            << "opened";
        QTest::newRow("Space on what opens another control") << "opener" << int(Qt::Key_Space) << 0 << 1 << ""
                                                             << "opened";
        QTest::newRow("Return on a button") << "button" << int(Qt::Key_Return) << 1 << 0 << ""
                                            << "button";
        QTest::newRow("Space on a button") << "button" << int(Qt::Key_Space) << 1 << 0 << ""
                                           << "button";
        QTest::newRow("Space in a text field") << "field" << int(Qt::Key_Space) << 0 << 0 << "    "
                                               << "field";
    }

    void aHeldKeyPressesOnlyWhatItFirstPressed()
    {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(int, clicks);
        QFETCH(int, presses);
        QFETCH(QString, typed);
        QFETCH(QString, focusedAfter);

        for (const char *name : { "clicks", "presses", "accepts" })
            m_scene.window()->setProperty(name, 0);
        auto *field = m_scene.window()->findChild<QQuickItem *>(QStringLiteral("field"));
        // The field's text is cleared because an earlier row may have typed into it.
        field->setProperty("text", QString());
        auto *item = m_scene.window()->findChild<QQuickItem *>(target);
        QVERIFY(item);
        item->forceActiveFocus(Qt::TabFocusReason);

        QWindow *window = m_scene.window();
        // The event carries the character the key would type: a blank for Space, a carriage return
        // otherwise.
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        // Arguments are window, press or release, key, modifiers, text and the auto-repeat flag.
        QTest::simulateEvent(window, true, key, Qt::NoModifier, text, false);
        // Three repeats, each a release then a press flagged as auto-repeat.
        for (int repeat = 0; repeat < 3; ++repeat) {
            QTest::simulateEvent(window, false, key, Qt::NoModifier, text, true);
            QTest::simulateEvent(window, true, key, Qt::NoModifier, text, true);
        }
        // The closing release is not a repeat and ends the held key.
        QTest::simulateEvent(window, false, key, Qt::NoModifier, text, false);

        QCOMPARE(counter("clicks"), clicks);
        QCOMPARE(counter("presses"), presses);
        QCOMPARE(counter("accepts"), 0);
        QCOMPARE(field->property("text").toString(), typed);
        QCOMPARE(focusedName(), focusedAfter);
    }

    void tabStaysInAFencedSheet_data()
    {
        QTest::addColumn<bool>("fenced");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");

        const int tab = Qt::Key_Tab;
        const int backtab = Qt::Key_Backtab;
        // sheetInner sits inside a plain Item and is still reached.
        QTest::newRow("fenced, Tab to a nested control") << true << "sheetFirst" << tab << "sheetInner";
        // The invisible sheetHidden is skipped.
        QTest::newRow("fenced, Tab past a hidden control") << true << "sheetInner" << tab << "sheetLast";
        QTest::newRow("fenced, Tab from the last goes round") << true << "sheetLast" << tab << "sheetFirst";
        QTest::newRow("fenced, Shift+Tab from the first goes round")
            << true << "sheetFirst" << backtab << "sheetLast";
        // With the fence off, Tab and Shift+Tab go on to the items next to the sheet: "after"
        // below it, "label" above it.
        QTest::newRow("open, Tab leaves the sheet") << false << "sheetLast" << tab << "after";
        QTest::newRow("open, Shift+Tab leaves the sheet") << false << "sheetFirst" << backtab << "label";
    }

    void tabStaysInAFencedSheet()
    {
        QFETCH(bool, fenced);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);

        // Set on each row, since the scene and the sheet are shared.
        m_scene.item(QStringLiteral("sheet"))->setProperty("keyboardFence", fenced);
        m_scene.item(from)->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(focusedName(), from);
        // Backtab is sent with Shift held, as a real Shift+Tab arrives.
        QTest::keyClick(m_scene.window(), Qt::Key(key),
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(focusedName(), to);
        // A control's ring shows: the focus came from the keyboard.
        const QVariant visualFocus = m_scene.item(to)->property("visualFocus");
        QVERIFY(!visualFocus.isValid() || visualFocus.toBool());
    }

    void cleanupTestCase() { m_scene.reset(); }
};

QTEST_MAIN(TestKeyboardActivation)
#include "test_keyboardActivation.moc"
