/*
 * Checks FocusOrigin, which watches the application's events and reports through keyboard() and
 * keyboardChanged whether the current focus came from the keyboard. One scene is shown once and
 * shared by every test. Each test makes its own FocusOrigin and installs it as an application
 * event filter. It then drives presses, clicks, program hand-offs and window switches through
 * step(), and compares keyboard() with the table.
 */
#include "focusOrigin.h"

#include "qmlScene.h"
#include "testEnvironment.h"

#include <QWindow>

// Whether the focus the controls hold was the keyboard's, road by road: what the user last pressed
// (a key or the pointer) decides for every hand-off, whatever reason the program gave; a click on a
// control never counts; a window that goes to the background and comes back keeps what it had;
// before any press the reason decides.
class TestFocusOrigin : public QObject
{
    Q_OBJECT

private:
    // Shown once in initTestCase and never reset, so focus carries from one row to the next; each
    // row therefore starts by putting focus on "field".
    QmlScene m_scene;

    // Tab order runs first, second, drawn, field. The Shortcut calls forceActiveFocus() with no
    // reason, which Qt Quick takes as OtherFocusReason, so the "shortcut" row sees a key press
    // paired with a non-keyboard reason.
    static constexpr char Scene[] = R"(
import QtQuick
import QtQuick.Controls
Window {
    width: 300; height: 300
    Column {
        Button { objectName: "first"; text: "First" }
        Button { objectName: "second"; text: "Second" }
        Rectangle { id: drawn; objectName: "drawn"; width: 80; height: 30; activeFocusOnTab: true }
        TextField { objectName: "field"; width: 80 }
    }
    Shortcut { sequence: "Ctrl+K"; onActivated: drawn.forceActiveFocus() }
}
)";

    QQuickItem *item(const QString &name) const { return m_scene.item(name); }

    void click(const QString &name) const
    {
        // A missing name gives a null item, and the next line would dereference it; table names
        // must match an objectName in Scene.
        QQuickItem *target = item(name);
        // Clicks the item's centre, mapped into scene coordinates because mouseClick takes window
        // positions.
        QTest::mouseClick(m_scene.window(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }

    // Another window takes the activation, and the scene's takes it back.
    bool awayAndBack() const
    {
        // The window lives only for this call; by the time it is destroyed the scene's window has
        // taken activation back.
        QWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        // A failed activation returns false, so the road fails with this step's text instead of
        // checking a wrong state.
        if (!QTest::qWaitForWindowActive(&other))
            return false;
        m_scene.window()->requestActivate();
        return QTest::qWaitForWindowActive(m_scene.window());
    }

    // One step of a road, as the table writes it.
    bool step(const QString &step) const
    {
        // A step is words split on single spaces, such as "give drawn 4". value() gives an empty
        // string for a missing word, so a bare "click" looks up an empty name.
        const QStringList words = step.split(QLatin1Char(' '));
        const QString what = words.value(0);
        if (what == QLatin1String("tab"))
            QTest::keyClick(m_scene.window(), Qt::Key_Tab);
        else if (what == QLatin1String("type"))
            QTest::keyClick(m_scene.window(), Qt::Key_X);
        else if (what == QLatin1String("shortcut"))
            QTest::keyClick(m_scene.window(), Qt::Key_K, Qt::ControlModifier);
        else if (what == QLatin1String("click"))
            click(words.value(1));
        else if (what == QLatin1String("give")) // give <item> <reason>: a hand-off by the program
            item(words.value(1))->forceActiveFocus(Qt::FocusReason(words.value(2).toInt()));
        else if (what == QLatin1String("away"))
            return awayAndBack();
        else
            return false;
        // Any first word not handled above returns false, so a misspelt step fails its row.
        return true;
    }

private slots:
    void initTestCase()
    {
        // Two install() calls give the same result and leave exactly one FocusOrigin as a direct
        // child of the application.
        QCOMPARE(FocusOrigin::install(), FocusOrigin::install());
        QCOMPARE(qApp->findChildren<FocusOrigin *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        QString error;
        QVERIFY2(m_scene.show(Scene, &error), qPrintable(error));
        // Key clicks reach the scene only while its window is active.
        m_scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_scene.window()));
    }

    void lastPressDecides_data()
    {
        QTest::addColumn<QStringList>("road");
        QTest::addColumn<bool>("keyboard");

        // Rows are string lists, so reasons travel as their enum numbers and step() turns them
        // back with toInt().
        const QString tab = QString::number(Qt::TabFocusReason);
        const QString other = QString::number(Qt::OtherFocusReason);
        const QString popup = QString::number(Qt::PopupFocusReason);

        QTest::newRow("Tab") << QStringList { "tab" } << true;
        QTest::newRow("a click on a button") << QStringList { "click first" } << false;
        QTest::newRow("a click on a text field") << QStringList { "click field" } << false;
        QTest::newRow("Tab, then a click") << QStringList { "tab", "click second" } << false;
        QTest::newRow("a click, then Tab") << QStringList { "click first", "tab" } << true;
        // The program names TabFocusReason, but the last press was the pointer's, so the result is
        // false.
        QTest::newRow("a click, handed on as if by Tab")
            << QStringList { "click first", "give drawn " + tab } << false;
        QTest::newRow("a click, a dialog's hand-off")
            << QStringList { "click first", "give second " + popup } << false;
        QTest::newRow("Tab, handed on by the program")
            << QStringList { "tab", "give drawn " + other } << true;
        // The letter typed into the field is the last press, so the later hand-off with
        // OtherFocusReason still counts as the keyboard's.
        QTest::newRow("typing after a click, then handed on")
            << QStringList { "click field", "type", "give second " + other } << true;
        // Typing does not move focus, so the focus the click gave stays the pointer's.
        QTest::newRow("typing in a clicked field keeps it the pointer's")
            << QStringList { "click field", "type" } << false;
        QTest::newRow("a shortcut after a click") << QStringList { "click first", "shortcut" } << true;
        QTest::newRow("Tab, the window away and back") << QStringList { "tab", "away" } << true;
        QTest::newRow("a click, the window away and back") << QStringList { "click first", "away" } << false;
        // This origin has seen no press, so the reason alone decides, and this pair of rows
        // differs only in the reason.
        QTest::newRow("nothing pressed, handed on as if by Tab")
            << QStringList { "give drawn " + tab } << true;
        QTest::newRow("nothing pressed, handed on") << QStringList { "give drawn " + other } << false;
    }

    void lastPressDecides()
    {
        QFETCH(QStringList, road);
        QFETCH(bool, keyboard);

        // A road of its own: what the rows before pressed does not count.
        FocusOrigin origin;
        qApp->installEventFilter(&origin);
        // Every row starts on the same item, by a program hand-off this origin has not seen as a
        // press.
        item(QStringLiteral("field"))->forceActiveFocus(Qt::OtherFocusReason);
        for (const QString &step : std::as_const(road))
            QVERIFY2(this->step(step), qPrintable(step));
        // Something must hold focus, or keyboard() would be judged with nothing focused.
        QVERIFY(m_scene.window()->activeFocusItem());
        QCOMPARE(origin.keyboard(), keyboard);
    }

    void changesAreSignalled()
    {
        FocusOrigin origin;
        qApp->installEventFilter(&origin);
        // Starts from a non-keyboard hand-off, so keyboard() begins false.
        item(QStringLiteral("drawn"))->forceActiveFocus(Qt::OtherFocusReason);
        QSignalSpy changed(&origin, &FocusOrigin::keyboardChanged);
        // From drawn, the first Tab reaches field and the second wraps round to first. Only the
        // first flips false to true, so one signal is counted.
        QTest::keyClick(m_scene.window(), Qt::Key_Tab);
        QTest::keyClick(m_scene.window(), Qt::Key_Tab);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_scene.window()->activeFocusItem(), item(QStringLiteral("first")));
        // The click flips the value back to false and brings the count to two.
        click(QStringLiteral("second"));
        QCOMPARE(changed.size(), 2);
        QVERIFY(!origin.keyboard());
    }
};

BRINDLOW_TEST_MAIN(TestFocusOrigin)

#include "test_focusOrigin.moc"
