#include "appIdentity.h"
#include "appSettings.h"
#include "fakeTrayHandler.h"
#include "imageProviders.h"
#include "qmlTestSupport.h"
#include "testEnvironment.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// Gives the QML tests what start-up gives the real window: the module `appclient`, the `appInfo`
// map (its settings file inside the temporary home) and a tray object, here a fake.
class QmlTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { setApplicationIdentity(); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        registerImageProviders(engine);
        QQmlContext *context = engine->rootContext();
        context->setContextProperty(QStringLiteral("appInfo"),
                                    AppIdentity::appInfo(AppSettings::create().fileName()));
        context->setContextProperty(QStringLiteral("trayHandler"), &m_trayHandler);
        context->setContextProperty(QStringLiteral("testSupport"), &m_support);
    }

private:
    // Constructed before the application object, so every path Qt derives from HOME is temporary.
    TestEnvironment m_environment;
    FakeTrayHandler m_trayHandler;
    QmlTestSupport m_support { QStringLiteral(BRINDLOW_MARKED_PHRASES_FILE) };
};

QUICK_TEST_MAIN_WITH_SETUP(qml, QmlTestSetup)

#include "qmlTestMain.moc"
