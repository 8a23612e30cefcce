#include "announcementHandler.h"
#include "appIdentity.h"
#include "appInfo.h"
#include "appSettings.h"
#include "authHandler.h"
#include "benchProbes.h"
#include "databaseHandler.h"
#include "elevatedInstanceHook.h"
#include "fontStack.h"
#include "languageFonts.h"
#include "qmlContext.h"
#include "qrCodeHandler.h"
#include "service.h"
#include "singleInstance.h"
#include "storeHandler.h"
#include "subscribeHandler.h"
#include "subscription.h"
#include "ticketHandler.h"
#include "trayHandler.h"
#include "versionChecker.h"
#include "windowExposure.h"

#include <QApplication>
#include <QDebug>
#include <QLocalServer>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

int main(int argc, char *argv[])
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    qDebug() << "[Main] Starting application";
    QApplication app(argc, argv);
    qDebug() << "[Main] QApplication created";
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppIdentity::OrganizationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppIdentity::ApplicationName));

    const bool tunEnabled = QCoreApplication::arguments().contains(QStringLiteral("--tun-enabled"));

    std::unique_ptr<QLocalServer> instanceServer;
    if (!tunEnabled) {
        const QString name = SingleInstance::serverName();
        if (SingleInstance::notifyRunningInstance(name)) {
            qDebug() << "[Main] Existing app instance found; exiting duplicate";
            return 0;
        }
        instanceServer.reset(SingleInstance::listen(name));
    }

    AppSettings::restrictFilePermissions();
    LanguageFonts languageFonts(FontStack::registerBundledFonts());

    const QIcon icon(QStringLiteral(":/branding/logo.svg"));
    QApplication::setWindowIcon(icon);

    TrayHandler trayHandler(icon, &app);
    if (trayHandler.available())
        QGuiApplication::setQuitOnLastWindowClosed(false);

    if (instanceServer)
        SingleInstance::forwardShowRequests(instanceServer.get(), &trayHandler);

    qDebug() << "[Main] Creating QML engine";
    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::warnings, &engine,
        [](const QList<QQmlError> &warnings) {
            for (const QQmlError &warning : warnings)
                qWarning() << "[QML Warning]" << warning.toString();
        },
        Qt::DirectConnection);
    prepareQmlEngine(&engine);

    qDebug() << "[Main] Creating service";
    auto *connection = new service(&app);
    qDebug() << "[Main] Service created";

    qDebug() << "[Main] Setting context properties";
    QmlContextObjects published;
    published.auth = AuthHandler::getInstance();
    published.service = connection;
    published.subscription = SubscriptionHandler::getInstance();
    published.subscribeHandler = SubscribeHandler::getInstance();
    published.store = StoreHandler::getInstance();
    published.ticket = TicketHandler::getInstance();
    published.announcement = AnnouncementHandler::getInstance();
    published.versionChecker = VersionChecker::getInstance();
    published.qrCode = QrCodeHandler::getInstance();
    published.trayHandler = &trayHandler;
    published.languageFonts = &languageFonts;
    published.appInfo = AppInfo::create(AppSettings::create().fileName());
    publishQmlContext(engine.rootContext(), published);
    qDebug() << "[Main] Context properties set";

    AuthHandler::getInstance()->ensureRegistrationMethodsLoaded();
    if (tunEnabled)
        installElevatedInstanceHook(connection);

    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] {
            qCritical() << "[Main] QML object creation failed!";
            QCoreApplication::exit(-1);
        },
        Qt::QueuedConnection);

    qDebug() << "[Main] Initializing database";
    DatabaseHandler::getInstance()->initializeDatabase();
    qDebug() << "[Main] Loading subscriptions from database";
    SubscriptionHandler::getInstance()->loadFromDatabase();

    qDebug() << "[Main] Loading QML module 'appclient'";
    engine.load(QUrl(QStringLiteral("qrc:/appclient/Main.qml")));
    qDebug() << "[Main] QML module loaded, root objects:" << engine.rootObjects().size();
    if (engine.rootObjects().isEmpty()) {
        qCritical() << "[Main] No root objects created - QML failed to load";
        return -1;
    }
    WindowExposure::follow(engine.rootObjects().constFirst());
    BenchProbes::installIfRequested(engine.rootObjects().constFirst());
    qDebug() << "[Main] Entering event loop";
    return QApplication::exec();
}
