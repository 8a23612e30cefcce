/*
 * Builds the running application in two calls. assemble() makes the fonts, icon, tray, QML engine,
 * connection controller and the objects QML reads, then opens the database and loads the stored
 * subscriptions. loadMainWindow() loads Main.qml and hands the new window to its followers and
 * probes. The unique_ptr members keep the fonts, tray and engine alive until AppStartup is
 * destroyed.
 */
#include "appStartup.h"

#include "announcementHandler.h"
#include "appInfo.h"
#include "appSettings.h"
#include "authHandler.h"
#include "benchProbes.h"
#include "databaseHandler.h"
#include "elevatedInstanceHook.h"
#include "focusOrigin.h"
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

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>

AppStartup::AppStartup(StartupOptions options)
    : m_options(std::move(options))
{
}

AppStartup::~AppStartup() = default;

void AppStartup::assemble()
{
    QCoreApplication *application = QCoreApplication::instance();

    AppSettings::restrictFilePermissions();
    // registerBundledFonts() sets the application font itself and returns the ordered stack, which
    // is empty when the folder held no font; LanguageFonts takes that stack along with the
    // Traditional Chinese folder.
    m_languageFonts = std::make_unique<LanguageFonts>(FontStack::registerBundledFonts(m_options.fontFolder),
                                                      m_options.traditionalFontFolder);

    const QIcon icon(QStringLiteral(":/branding/logo.svg"));
    QGuiApplication::setWindowIcon(icon);

    m_tray = std::make_unique<TrayHandler>(icon, application);
    // With a tray icon, closing the last window leaves the program running.
    if (m_tray->available())
        QGuiApplication::setQuitOnLastWindowClosed(false);

    if (m_options.instanceServer)
        SingleInstance::forwardShowRequests(m_options.instanceServer, m_tray.get());

    qDebug() << "[Main] Creating QML engine";
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // Direct, so each warning is logged and passed on as the engine reports it. The capture copies
    // the options' callback, and an empty callback is skipped.
    QObject::connect(
        m_engine.get(), &QQmlApplicationEngine::warnings, m_engine.get(),
        [seen = m_options.qmlWarningSeen](const QList<QQmlError> &warnings) {
            for (const QQmlError &warning : warnings) {
                qWarning() << "[QML Warning]" << warning.toString();
                if (seen)
                    seen(warning.toString());
            }
        },
        Qt::DirectConnection);
    // Done before anything is published or loaded, so Main.qml finds its image providers.
    prepareQmlEngine(m_engine.get());

    qDebug() << "[Main] Creating service";
    // Parented to the application object, which deletes it; AppStartup keeps only the raw pointer.
    m_connection = new service(application);
    qDebug() << "[Main] Service created";

    qDebug() << "[Main] Setting context properties";
    QmlContextObjects published;
    published.auth = AuthHandler::getInstance();
    published.service = m_connection;
    published.subscription = SubscriptionHandler::getInstance();
    published.subscribeHandler = SubscribeHandler::getInstance();
    published.store = StoreHandler::getInstance();
    published.ticket = TicketHandler::getInstance();
    published.announcement = AnnouncementHandler::getInstance();
    published.versionChecker = VersionChecker::getInstance();
    published.qrCode = QrCodeHandler::getInstance();
    published.trayHandler = m_tray.get();
    published.languageFonts = m_languageFonts.get();
    // install() hands back the filter already on the application when there is one.
    published.focusOrigin = FocusOrigin::install();
    published.appInfo = AppInfo::create(AppSettings::create().fileName());
    publishQmlContext(m_engine->rootContext(), published);
    qDebug() << "[Main] Context properties set";

    AuthHandler::getInstance()->ensureRegistrationMethodsLoaded();
    if (m_options.tunEnabled)
        installElevatedInstanceHook(m_connection);

    // Queued, so the exit request reaches the event loop after the failed load returns;
    // loadMainWindow() reports the same failure by returning null.
    QObject::connect(
        m_engine.get(), &QQmlApplicationEngine::objectCreationFailed, application,
        [] {
            qCritical() << "[Main] QML object creation failed!";
            QCoreApplication::exit(-1);
        },
        Qt::QueuedConnection);

    qDebug() << "[Main] Initializing database";
    // The result is only kept for databaseReady(); the subscriptions are loaded whatever it says.
    m_databaseReady = DatabaseHandler::getInstance()->initializeDatabase();
    qDebug() << "[Main] Loading subscriptions from database";
    SubscriptionHandler::getInstance()->loadFromDatabase();
}

QObject *AppStartup::loadMainWindow()
{
    qDebug() << "[Main] Loading QML module 'appclient'";
    // Counted before and after, so a root object that an earlier load left is not taken for this
    // load's window.
    const qsizetype before = m_engine->rootObjects().size();
    m_engine->load(QUrl(QStringLiteral("qrc:/appclient/Main.qml")));
    qDebug() << "[Main] QML module loaded, root objects:" << m_engine->rootObjects().size();
    if (m_engine->rootObjects().size() == before) {
        qCritical() << "[Main] No root objects created - QML failed to load";
        return nullptr;
    }
    // The last root object is the one this load made.
    QObject *root = m_engine->rootObjects().constLast();
    WindowExposure::follow(root);
    BenchProbes::installIfRequested(root);
    return root;
}
