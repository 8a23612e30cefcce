#include "accessibleControl.h"

#include "qmlScene.h"

#include <QtQml/qqml.h>

// Controls as a screen reader learns of them: role, name, description and states read from their
// Accessible properties, disabled while the item is greyed (Qt Quick 6.4 never says so), a press
// that acts as a click and does nothing on a greyed control, and their place in the tree. Other
// items keep Qt Quick's own interface.
class TestAccessibleControl : public QObject
{
    Q_OBJECT

private:
    QmlScene m_scene;

    static constexpr char Scene[] = R"(
import QtQuick
import QtQuick.Controls
Window {
    width: 300; height: 500
    property int clicks: 0
    property int presses: 0
    Column {
        Button {
            objectName: "button"; text: "Login"; enabled: ready
            property bool ready: true
            Accessible.role: Accessible.Button; Accessible.name: text
            onClicked: clicks++
        }
        Rectangle {
            objectName: "drawn"; width: 80; height: 30; activeFocusOnTab: true; enabled: ready
            property bool ready: true
            Accessible.role: Accessible.Button; Accessible.name: "Route"; Accessible.description: "Auto"
            Accessible.onPressAction: presses++
            Rectangle {
                objectName: "inner"; width: 10; height: 10
                Accessible.role: Accessible.StaticText; Accessible.name: "Box"
                Item {
                    Rectangle { objectName: "nested"; width: 5; height: 5; Accessible.role: Accessible.CheckBox; Accessible.name: "Nested" }
                }
            }
        }
        RadioButton {
            objectName: "radio"; text: "English"; checkable: false; checked: true
            Accessible.role: Accessible.RadioButton; Accessible.name: text
            Accessible.checkable: true; Accessible.checked: checked
        }
        Text { objectName: "words"; text: "Words"; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Rectangle { objectName: "hidden"; width: 10; height: 10; visible: false; Accessible.role: Accessible.Button; Accessible.name: "Hidden" }
        Rectangle { objectName: "ignored"; width: 10; height: 10; Accessible.role: Accessible.Button; Accessible.ignored: true }
    }
    Popup {
        objectName: "modalPopup"; modal: true; focus: true; width: 100; height: 60
        contentItem: Button { objectName: "popupButton"; text: "OK"; focus: true; Accessible.role: Accessible.Button; Accessible.name: text }
    }
    Popup {
        objectName: "hint"; modal: false; width: 60; height: 20
        contentItem: Text { text: "Hint"; Accessible.role: Accessible.StaticText; Accessible.name: text }
    }
}
)";

    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    QObject *popup(const QString &name) const { return m_scene.window()->findChild<QObject *>(name); }
    QQuickItem *popupItem(const QString &name) const
    {
        return popup(name)->property("contentItem").value<QQuickItem *>()->parentItem();
    }
    // What a screen reader finds at the top of the window, each by its object.
    QList<QObject *> windowChildren() const
    {
        QAccessibleInterface *window = accessible(m_scene.window());
        QList<QObject *> children;
        for (int i = 0; i < window->childCount(); ++i) {
            children.append(window->child(i)->object());
            if (window->indexOfChild(window->child(i)) != i)
                children.append(nullptr);
        }
        return children;
    }
    static QAccessibleInterface *accessible(QObject *object)
    {
        return QAccessible::queryAccessibleInterface(object);
    }

private slots:
    void initTestCase()
    {
        AccessibleControl::installFactory(m_scene.engine());
        AccessibleControl::installFactory(m_scene.engine());
        QString error;
        QVERIFY2(m_scene.show(Scene, &error), qPrintable(error));
    }

    void cleanupTestCase() { m_scene.reset(); }

    void controlsAreRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("invisible");
        QTest::addColumn<QStringList>("actions");

        const QString press = QAccessibleActionInterface::pressAction();
        const QString toggle = QAccessibleActionInterface::toggleAction();
        const QString focus = QAccessibleActionInterface::setFocusAction();
        QTest::newRow("button") << "button" << true << int(QAccessible::PushButton) << "Login"
                                << "" << false << false << QStringList { press, focus };
        QTest::newRow("drawn button") << "drawn" << true << int(QAccessible::PushButton) << "Route"
                                      << "Auto" << false << false << QStringList { press, focus };
        QTest::newRow("radio button") << "radio" << true << int(QAccessible::RadioButton) << "English"
                                      << "" << true << false << QStringList { toggle, press, focus };
        QTest::newRow("hidden button") << "hidden" << true << int(QAccessible::PushButton) << "Hidden"
                                       << "" << false << true << QStringList { press };
        QTest::newRow("a text item keeps Qt Quick's")
            << "words" << false << int(QAccessible::StaticText) << "Words"
            << "" << false << false << QStringList();
        QTest::newRow("no control, nothing to press")
            << "inner" << true << int(QAccessible::StaticText) << "Box"
            << "" << false << false << QStringList();
    }

    void controlsAreRead()
    {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QFETCH(int, role);
        QFETCH(QString, accessibleName);
        QFETCH(QString, description);
        QFETCH(bool, checked);
        QFETCH(bool, invisible);
        QFETCH(QStringList, actions);

        QAccessibleInterface *iface = accessible(item(name));
        QVERIFY(iface);
        QCOMPARE(dynamic_cast<AccessibleControl *>(iface) != nullptr, ours);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), accessibleName);
        QCOMPARE(iface->text(QAccessible::Description), description);
        QCOMPARE(bool(iface->state().checked), checked);
        QCOMPARE(bool(iface->state().invisible), invisible);
        QVERIFY(!iface->state().disabled);
        if (ours)
            QCOMPARE(iface->actionInterface()->actionNames(), actions);
    }

    // Greyed, a control says so and a press does nothing. (Qt sends no accessibility event while no
    // screen reader listens, as under the offscreen platform: the change event is checked by hand.)
    void greyedControlsAreDisabled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("counter");
        QTest::newRow("button") << "button"
                                << "clicks";
        QTest::newRow("drawn button") << "drawn"
                                      << "presses";
    }

    void greyedControlsAreDisabled()
    {
        QFETCH(QString, name);
        QFETCH(QString, counter);
        QQuickItem *control = item(name);
        QAccessibleInterface *iface = accessible(control);
        QAccessibleActionInterface *actions = iface->actionInterface();
        m_scene.window()->setProperty(qPrintable(counter), 0);

        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_scene.window()->property(qPrintable(counter)).toInt(), 1);

        control->setProperty("ready", false);
        QVERIFY(iface->state().disabled);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_scene.window()->property(qPrintable(counter)).toInt(), 1);

        control->setProperty("ready", true);
        QVERIFY(!iface->state().disabled);
    }

    // In the tree as Qt Quick places its items: through the items that are not in it, ignored
    // ones left out.
    // Once a screen reader listens, a control of Qt Quick Controls can carry a second, blank set of
    // Accessible properties made before the page's: the page's set is read.
    void aBlankSecondSetIsPassedOver()
    {
        QQuickItem *radio = item(QStringLiteral("radio"));
        QObject *written = AccessibleControl::accessibleProperties(radio);
        QVERIFY(written);
        // Made by the type's own maker, bypassing the item's cache, as a second set is.
        const QQmlAttachedPropertiesFunc make = qmlAttachedPropertiesFunction(radio, written->metaObject());
        QVERIFY(make);
        QObject *blank = make(radio);
        QVERIFY(blank && blank != written);
        // The blank set first among the item's children, as Qt Quick Controls leaves it.
        blank->setParent(nullptr);
        QList<QObject *> others = radio->children();
        for (QObject *child : others)
            child->setParent(nullptr);
        blank->setParent(radio);
        for (QObject *child : others)
            child->setParent(radio);
        QCOMPARE(AccessibleControl::accessibleProperties(radio), written);
        QAccessibleInterface *iface = accessible(radio);
        QCOMPARE(iface->role(), QAccessible::RadioButton);
        QVERIFY(iface->state().checked);
        delete blank;
    }

    void treePlaces()
    {
        QAccessibleInterface *drawn = accessible(item(QStringLiteral("drawn")));
        QCOMPARE(drawn->childCount(), 1);
        QAccessibleInterface *box = drawn->child(0);
        QVERIFY(box);
        QCOMPARE(box->object(), item(QStringLiteral("inner")));
        QCOMPARE(drawn->indexOfChild(box), 0);
        QCOMPARE(box->parent(), drawn);
        QCOMPARE(box->childCount(), 1);
        QAccessibleInterface *nested = box->child(0);
        QCOMPARE(nested->object(), item(QStringLiteral("nested")));
        QCOMPARE(nested->parent(), box);
        QCOMPARE(drawn->parent(), accessible(m_scene.window()));
        // Ignored, an item leaves the tree: its parent does not count it.
        QAccessibleInterface *window = accessible(m_scene.window());
        for (int i = 0; i < window->childCount(); ++i)
            QVERIFY(window->child(i)->object() != item(QStringLiteral("ignored")));
        QCOMPARE(drawn->window(), m_scene.window());
        QCOMPARE(drawn->rect().size(), QSize(80, 30));
    }

    // A modal pop-up hides what it dims: the window then holds the shown pop-ups from the modal
    // one up, and the page again once it closes. A pop-up that is not modal hides nothing.
    void modalPopupsHideThePageBeneath_data()
    {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("alone");

        QTest::newRow("nothing open") << QStringList() << QStringList();
        QTest::newRow("a modal pop-up") << QStringList { "modalPopup" } << QStringList { "modalPopup" };
        QTest::newRow("a pop-up that is not modal") << QStringList { "hint" } << QStringList();
        QTest::newRow("a modal pop-up under another")
            << QStringList { "modalPopup", "hint" } << QStringList { "modalPopup", "hint" };
    }

    void modalPopupsHideThePageBeneath()
    {
        QFETCH(QStringList, open);
        QFETCH(QStringList, alone);

        for (const QString &name : open) {
            QMetaObject::invokeMethod(popup(name), "open");
            QTRY_VERIFY(popup(name)->property("opened").toBool());
        }
        const QList<QObject *> children = windowChildren();
        if (alone.isEmpty()) {
            QVERIFY(children.contains(item(QStringLiteral("drawn"))));
        } else {
            QList<QObject *> expected;
            for (const QString &name : alone)
                expected.append(popupItem(name));
            QCOMPARE(children, expected);
            QAccessibleInterface *focused = accessible(m_scene.window())->focusChild();
            QVERIFY(focused);
            QCOMPARE(focused->object(), item(QStringLiteral("popupButton")));
        }
        for (const QString &name : open) {
            QMetaObject::invokeMethod(popup(name), "close");
            QTRY_VERIFY(!popup(name)->property("visible").toBool());
        }
        QVERIFY(windowChildren().contains(item(QStringLiteral("drawn"))));
    }
};

QTEST_MAIN(TestAccessibleControl)
#include "test_accessibleControl.moc"
