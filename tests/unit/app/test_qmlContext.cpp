/*
 * Checks what QML sees after publishQmlContext. Each test uses a fresh QQmlEngine and evaluates
 * expressions against its root context. A default QmlContextObjects covers the case where nothing
 * is made, and a filled one checks the objects come through as the same pointers. The last test
 * uses prepareQmlEngine and loads a component from a subfolder URL of the module.
 */
#include "qmlContext.h"
#include "testEnvironment.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlExtensionPlugin>
#include <QtTest>

#include <memory>

// Links the statically built QML plugin so the engine can resolve `import appclient`.
Q_IMPORT_QML_PLUGIN(appclientPlugin)

// What QML sees after start-up has published the application objects: every published name
// exists, an object the program does not make reads as null (so `if (store)` works without a
// ReferenceError), a made one as itself; and a file in a subfolder of the module reaches the
// module's singletons through `import appclient`.
class TestQmlContext : public QObject
{
    Q_OBJECT

private:
    static QVariant evaluate(QQmlEngine &engine, const QString &expression, QString *error)
    {
        // No scope object: names resolve only through the root context's published properties.
        QQmlExpression evaluated(engine.rootContext(), nullptr, expression);
        const QVariant result = evaluated.evaluate();
        *error = evaluated.hasError() ? evaluated.error().toString() : QString();
        return result;
    }

private slots:
    void everyNameIsPublished_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList names = publishedQmlContextNames();
        // Guards the table: without appInfo the test would check fewer names than it should.
        QVERIFY(names.contains(QStringLiteral("appInfo")));
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyNameIsPublished()
    {
        QFETCH(QString, name);
        QQmlEngine engine;
        publishQmlContext(engine.rootContext(), QmlContextObjects());

        QString error;
        // Even with a default QmlContextObjects, appInfo reads as an object; every other name must
        // read as null.
        const QString expected
            = name == QLatin1String("appInfo") ? QStringLiteral("object") : QStringLiteral("null");
        const QVariant kind
            = evaluate(engine, QStringLiteral("%1 === null ? 'null' : typeof %1").arg(name), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(kind.toString(), expected);
    }

    void absentObjectCanBeTested()
    {
        QQmlEngine engine;
        publishQmlContext(engine.rootContext(), QmlContextObjects());
        QString error;
        // A null store is falsy, so the conditional runs without error.
        QCOMPARE(evaluate(engine, QStringLiteral("store ? 'store' : 'no store'"), &error).toString(),
                 QStringLiteral("no store"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void objectsAndMapArePublishedAsThemselves()
    {
        QObject auth;
        auth.setObjectName(QStringLiteral("the account"));
        QObject tray;
        QmlContextObjects objects;
        objects.auth = &auth;
        objects.trayHandler = &tray;
        objects.appInfo = { { QStringLiteral("name"), QStringLiteral("Brindlow VPN") } };

        QQmlEngine engine;
        publishQmlContext(engine.rootContext(), objects);
        // The context property holds the very objects passed in, compared by pointer.
        QCOMPARE(engine.rootContext()->contextProperty(QStringLiteral("auth")).value<QObject *>(), &auth);
        QCOMPARE(engine.rootContext()->contextProperty(QStringLiteral("trayHandler")).value<QObject *>(),
                 &tray);

        QString error;
        QCOMPARE(
            evaluate(engine, QStringLiteral("auth.objectName + ' / ' + appInfo.name"), &error).toString(),
            QStringLiteral("the account / Brindlow VPN"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void moduleImportReachesSingletons()
    {
        QQmlEngine engine;
        prepareQmlEngine(&engine);
        QQmlComponent component(&engine);
        // The URL puts the probe in the module's shell subfolder; Translations.t("ok") must come
        // back as "OK".
        component.setData(
            "import QtQml\nimport appclient\nQtObject { property string text: Translations.t(\"ok\") }",
            QUrl(QStringLiteral("qrc:/appclient/shell/Probe.qml")));
        std::unique_ptr<QObject> probe(component.create());
        // create() returns null on failure, and the component's errors explain why.
        QVERIFY2(probe, qPrintable(component.errorString()));
        QCOMPARE(probe->property("text").toString(), QStringLiteral("OK"));
    }
};

BRINDLOW_TEST_MAIN(TestQmlContext)

#include "test_qmlContext.moc"
