#include "appIdentity.h"
#include "appStartup.h"
#include "singleInstance.h"

#include <QApplication>
#include <QDebug>
#include <QLocalServer>
#include <QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// What only the program does: the application object, its name, the command line, the single
// instance, and the event loop. The rest of start-up is AppStartup, which the tests run too.
int main(int argc, char *argv[])
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    qDebug() << "[Main] Starting application";
    QApplication app(argc, argv);
    qDebug() << "[Main] QApplication created";
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppIdentity::OrganizationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppIdentity::ApplicationName));

    StartupOptions options;
    options.tunEnabled = QCoreApplication::arguments().contains(QStringLiteral("--tun-enabled"));

    std::unique_ptr<QLocalServer> instanceServer;
    if (!options.tunEnabled) {
        const QString name = SingleInstance::serverName();
        if (SingleInstance::notifyRunningInstance(name)) {
            qDebug() << "[Main] Existing app instance found; exiting duplicate";
            return 0;
        }
        instanceServer.reset(SingleInstance::listen(name));
        options.instanceServer = instanceServer.get();
    }

    AppStartup startup(options);
    startup.assemble();
    if (!startup.loadMainWindow())
        return -1;
    qDebug() << "[Main] Entering event loop";
    return QApplication::exec();
}
