#include "appIdentity.h"
#include "appSettings.h"
#include "fakeApplicationObjects.h"
#include "qmlContext.h"
#include "qmlTestSupport.h"
#include "testEnvironment.h"
#include "urlRecorder.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// Gives the QML tests what start-up gives the real window: the module `appclient`, and the
// application objects published the way start-up publishes them, here fakes, with the real
// `appInfo` map (its settings file inside the temporary home). `testSupport` is the tests' own.
class QmlTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { setApplicationIdentity(); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        prepareQmlEngine(engine);
        QmlContextObjects objects = m_fakes.contextObjects();
        objects.appInfo = AppIdentity::appInfo(AppSettings::create().fileName());
        publishQmlContext(engine->rootContext(), objects);

        m_support.attach(engine, &m_fakes);
        engine->rootContext()->setContextProperty(QStringLiteral("testSupport"), &m_support);
        engine->rootContext()->setContextProperty(QStringLiteral("urlRecorder"), &m_urls);
    }

private:
    // Constructed before the application object, so every path Qt derives from HOME is temporary.
    TestEnvironment m_environment;
    FakeApplicationObjects m_fakes;
    QmlTestSupport m_support { QStringLiteral(BRINDLOW_MARKED_PHRASES_FILE) };
    UrlRecorder m_urls;
};

QUICK_TEST_MAIN_WITH_SETUP(qml, QmlTestSetup)

#include "qmlTestMain.moc"
