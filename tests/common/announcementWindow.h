#pragma once

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QUrl>
#include <QVariantMap>

#include <memory>

// A window that holds the program's real announcement dialog, made in the caller's engine, as the
// tests and the benchmark show announcements in it.
namespace AnnouncementWindow {

// The window, 420 wide and `height` high, shown, with the dialog as its `dialog`. `beside` is QML
// written into the window after the dialog: more items, and the properties that reach them. Null
// (with the component's errors as a warning) when the component does not build.
inline std::unique_ptr<QObject> make(QQmlEngine &engine, const QByteArray &beside = QByteArray(),
                                     int height = 700)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport appclient\n"
                      "ApplicationWindow {\n"
                      "    width: 420; height: "
                          + QByteArray::number(height)
                          + "; visible: true\n"
                            "    property alias dialog: dialog\n"
                            "    AnnouncementDialog { id: dialog }\n"
                          + beside + "}",
                      QUrl(QStringLiteral("qrc:/appclient/AnnouncementWindow.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root)
        qWarning().noquote() << component.errorString();
    return root;
}

inline QObject *dialog(QObject *root)
{
    return root->property("dialog").value<QObject *>();
}

// The dialog's rich text.
inline QQuickItem *content(QObject *root)
{
    QObject *shown = dialog(root);
    return shown ? shown->findChild<QQuickItem *>(QStringLiteral("announcementDialogContent")) : nullptr;
}

// An announcement as the dialog takes one, holding `content`.
inline QVariantMap item(const QString &content)
{
    return QVariantMap { { QStringLiteral("id"), 7 },
                         { QStringLiteral("title"), QStringLiteral("x") },
                         { QStringLiteral("content"), content } };
}

// Shows `item` in the dialog and waits until it has been laid out and drawn.
inline void show(QObject *root, const QVariantMap &item)
{
    QObject *shown = dialog(root);
    QVERIFY(shown);
    shown->setProperty("shownAnnouncement", item);
    QMetaObject::invokeMethod(shown, "open");
    auto *window = qobject_cast<QQuickWindow *>(root);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QQuickItem *text = content(root);
    QVERIFY(text);
    QTRY_VERIFY(text->height() > 0);
    window->grabWindow();
}

} // namespace AnnouncementWindow
