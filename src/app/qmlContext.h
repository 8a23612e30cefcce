#pragma once

#include <QStringList>
#include <QVariantMap>

class QObject;
class QQmlContext;
class QQmlEngine;

// The application objects as QML reaches them by name. A member left null is published as null,
// so QML can test `if (store)` for an object this build does not make, without a ReferenceError.
struct QmlContextObjects
{
    QObject *auth = nullptr;
    QObject *service = nullptr;
    QObject *subscription = nullptr;
    QObject *subscribeHandler = nullptr;
    QObject *store = nullptr;
    QObject *ticket = nullptr;
    QObject *announcement = nullptr;
    QObject *versionChecker = nullptr;
    QObject *qrCode = nullptr;
    QObject *trayHandler = nullptr;
    QObject *languageFonts = nullptr;
    QObject *focusOrigin = nullptr;
    QVariantMap appInfo;
};

// Publishes every member as a context property of its own name, in the order of the build's list
// of published names (BRINDLOW_QML_CONTEXT_NAMES). The program and the QML test harness (with
// fakes) both publish through here, so QML sees the same names in both.
void publishQmlContext(QQmlContext *context, const QmlContextObjects &objects);

// The published names, in publishing order.
QStringList publishedQmlContextNames();

// What the engine needs besides the context properties, for the program and the QML test harness
// alike: the image providers the module's components use, the network access that refuses what
// the interface does not fetch on purpose (QmlNetworkAccess), the controls' states for screen
// readers (accessibleControl.h), the keyboard's Return and Enter on the focused control
// (keyboardActivation.h), what tells the keyboard's focus from the pointer's (focusOrigin.h,
// published as `focusOrigin` here already, since every focus ring reads it), and the module
// `appclient` found through its qmldir (qrc:/appclient/qmldir), which the files in the module's
// subfolders need for `import appclient`; Qt 6.4 does not search qrc:/ by itself.
void prepareQmlEngine(QQmlEngine *engine);
