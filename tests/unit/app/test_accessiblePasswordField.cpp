#include "accessibleControl.h"
#include "accessiblePasswordField.h"

#include "qmlScene.h"

// Password fields as a screen reader learns of them, once one listens: named by their label's
// words although Qt Quick 6.4 withholds the name of a password edit, no second reading of the
// placeholder as the description, their value what the eye sees (the mask, never the password
// while it is hidden), and protected. Other text fields keep Qt Quick's interface.
class TestAccessiblePasswordField : public QObject
{
    Q_OBJECT

private:
    QmlScene m_scene;

    static constexpr char Scene[] = R"(
import QtQuick
import QtQuick.Controls
Window {
    width: 300; height: 400
    Column {
        TextField {
            objectName: "masked"; placeholderText: "Password"; echoMode: TextInput.Password; text: "s3cret-pass"
            Accessible.role: Accessible.EditableText; Accessible.name: placeholderText
        }
        TextField {
            objectName: "shown"; placeholderText: "New Password"; echoMode: TextInput.Password; text: "shown-pass"
            Accessible.role: Accessible.EditableText; Accessible.name: placeholderText
        }
        TextField {
            objectName: "unnamed"; echoMode: TextInput.Password; text: "s3cret-pass"
        }
        TextField {
            objectName: "holder"; placeholderText: "Confirm Password"; text: "plain-view"
            readonly property bool holdsPassword: true
            Accessible.role: Accessible.EditableText; Accessible.name: placeholderText
        }
        TextField {
            objectName: "plain"; placeholderText: "Email"; text: "user@example.com"
            Accessible.role: Accessible.EditableText; Accessible.name: placeholderText
        }
    }
}
)";

    QQuickItem *item(const QString &name) const { return m_scene.item(name); }

private slots:
    void initTestCase()
    {
        AccessibleControl::installFactory(m_scene.engine());
        QString error;
        QVERIFY2(m_scene.show(Scene, &error), qPrintable(error));
        // A screen reader connects: Qt Quick now marks its password edits and hides their names.
        QAccessible::setActive(true);
    }

    void cleanupTestCase()
    {
        QAccessible::setActive(false);
        m_scene.reset();
    }

    void fieldsAreRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("passwordEdit");

        const QString mask = QString(11, QChar(0x25CF));
        QTest::newRow("masked password") << "masked" << true << "Password"
                                         << "" << mask << true;
        QTest::newRow("password shown by its eye") << "shown" << true << "New Password"
                                                   << ""
                                                   << "shown-pass" << true;
        QTest::newRow("no name: never the password") << "unnamed" << true << ""
                                                     << "" << mask << true;
        QTest::newRow("a type that holds a password, shown") << "holder" << true << "Confirm Password"
                                                             << ""
                                                             << "plain-view" << true;
        QTest::newRow("a plain field keeps Qt Quick's") << "plain" << false << "Email"
                                                        << "Email"
                                                        << "user@example.com" << false;
    }

    void fieldsAreRead()
    {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QFETCH(QString, accessibleName);
        QFETCH(QString, description);
        QFETCH(QString, value);
        QFETCH(bool, passwordEdit);

        // Revealed after the screen reader came, before it first asks: still a password field.
        if (name == QLatin1String("shown"))
            item(name)->setProperty("echoMode", 0);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item(name));
        QVERIFY(iface && iface->isValid());
        QCOMPARE(dynamic_cast<AccessiblePasswordField *>(iface) != nullptr, ours);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), accessibleName);
        QCOMPARE(iface->text(QAccessible::Description), description);
        QCOMPARE(iface->text(QAccessible::Value).replace(QChar(0x2022), QChar(0x25CF)), value);
        QCOMPARE(bool(iface->state().passwordEdit), passwordEdit);
        QVERIFY(iface->state().focusable);
        QVERIFY(!iface->state().disabled);
        if (ours) {
            QVERIFY(iface->state().editable);
            QCOMPARE(iface->actionInterface()->actionNames(),
                     QStringList { QAccessibleActionInterface::setFocusAction() });
        }
    }

    // The text as the field shows it, with its caret, selection and character boxes: the mask
    // while the password is hidden.
    void textIsWhatShows()
    {
        QQuickItem *field = item(QStringLiteral("masked"));
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(field)->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 11);
        QVERIFY(!text->text(0, 11).contains(QLatin1String("s3cret")));
        QCOMPARE(text->text(0, 11), field->property("displayText").toString());

        text->setCursorPosition(4);
        QCOMPARE(field->property("cursorPosition").toInt(), 4);
        QCOMPARE(text->cursorPosition(), 4);
        text->setSelection(0, 2, 6);
        QCOMPARE(text->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 2);
        QCOMPARE(end, 6);
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);

        const QRect third = text->characterRect(3);
        QVERIFY(third.width() > 0 && third.height() > 0);
        QVERIFY(text->characterRect(2).right() <= third.left());
        QCOMPARE(text->offsetAtPoint(third.center()), 3);
        QVERIFY(text->characterRect(11).isEmpty());
    }

    // The name follows the label when the language changes; a greyed field says so.
    void followsItsField()
    {
        QQuickItem *field = item(QStringLiteral("masked"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
        field->setProperty("placeholderText", QStringLiteral("密码"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("密码"));
        field->setEnabled(false);
        QVERIFY(iface->state().disabled);
        field->setEnabled(true);
        field->setProperty("placeholderText", QStringLiteral("Password"));
    }
};

QTEST_MAIN(TestAccessiblePasswordField)
#include "test_accessiblePasswordField.moc"
