#include "appInfo.h"
#include "appSettings.h"
#include "fakeApplicationObjects.h"
#include "focusOrigin.h"
#include "languageFonts.h"
#include "qmlContext.h"
#include "qmlTestSupport.h"
#include "testEnvironment.h"
#include "urlRecorder.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QtQuickTest>

#include <memory>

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
        objects.appInfo = AppInfo::create(AppSettings::create().fileName());
        // The real one: it only orders fonts. The Traditional face comes from where the build put it.
        if (!m_languageFonts)
            m_languageFonts = std::make_unique<LanguageFonts>(QStringList(),
                                                              QStringLiteral(BRINDLOW_TRADITIONAL_FONT_DIR));
        objects.languageFonts = m_languageFonts.get();
        // The real one: it follows the test's own key presses and clicks.
        objects.focusOrigin = FocusOrigin::install();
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
    std::unique_ptr<LanguageFonts> m_languageFonts;
};

QUICK_TEST_MAIN_WITH_SETUP(qml, QmlTestSetup)

#include "qmlTestMain.moc"
