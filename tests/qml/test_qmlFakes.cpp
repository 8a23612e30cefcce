#include "announcementHandler.h"
#include "authHandler.h"
#include "fakeApplicationObjects.h"
#include "focusOrigin.h"
#include "languageFonts.h"
#include "qmlContext.h"
#include "qmlUseScanner.h"
#include "qrCodeHandler.h"
#include "service.h"
#include "storeHandler.h"
#include "subscribeHandler.h"
#include "subscription.h"
#include "testEnvironment.h"
#include "ticketHandler.h"
#include "trayHandler.h"
#include "versionChecker.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <iterator>

namespace {

// What the Quick tests' harness (qmlTestMain.cpp) publishes under a name.
enum class StandIn
{
    Fake,
    // The real object, as the program publishes it.
    RealObject,
    // Nothing: QML finds null there.
    Nothing
};

struct Row
{
    const char *name;
    // The class the program publishes under the name; null for a map.
    const QMetaObject *real;
    StandIn standIn;
    // Members of the fake that only the tests drive; the real class has none of them.
    QStringList testOnly;
};

// One row per name that start-up publishes. Test-only members: how a test plays requests, the
// lists a fake's getters read (the real class keeps them to itself), and the change signals of what
// the real class holds constant.
const Row rows[] = {
    { "auth",
      &AuthHandler::staticMetaObject,
      StandIn::Fake,
      { "playsRequests", "heldCall", "playsRequestsChanged", "heldCallChanged", "callHeld", "failNextCall",
        "holdNextCall", "releaseHeldCall" } },
    { "service", &service::staticMetaObject, StandIn::Fake, {} },
    { "subscription", &SubscriptionHandler::staticMetaObject, StandIn::Nothing, {} },
    { "subscribeHandler", &SubscribeHandler::staticMetaObject, StandIn::Fake, { "subscriptions" } },
    { "store", &StoreHandler::staticMetaObject, StandIn::Fake, { "plans", "paymentMethods" } },
    { "ticket", &TicketHandler::staticMetaObject, StandIn::Fake, { "tickets", "detailTicket", "follows" } },
    { "announcement",
      &AnnouncementHandler::staticMetaObject,
      StandIn::Fake,
      { "popupAnnouncements", "pageAnnouncements" } },
    { "versionChecker", &VersionChecker::staticMetaObject, StandIn::Fake, { "currentVersionChanged" } },
    { "qrCode", &QrCodeHandler::staticMetaObject, StandIn::Fake, {} },
    { "trayHandler",
      &TrayHandler::staticMetaObject,
      StandIn::Fake,
      { "availableChanged", "lastTranslations", "translationPushes" } },
    { "languageFonts", &LanguageFonts::staticMetaObject, StandIn::RealObject, {} },
    { "focusOrigin", &FocusOrigin::staticMetaObject, StandIn::RealObject, {} },
    // A map built by the same function in the harness and in the program.
    { "appInfo", nullptr, StandIn::RealObject, {} },
};

QString describe(const QMetaProperty &property)
{
    return QStringLiteral("property %1 %2").arg(QString::fromLatin1(property.typeName()), property.name());
}

QString describe(const QMetaMethod &method)
{
    const char *kind = method.methodType() == QMetaMethod::Signal ? "signal" : "invokable";
    return QStringLiteral("%1 %2 %3(%4)")
        .arg(QLatin1String(kind), QString::fromLatin1(method.typeName()), QString::fromLatin1(method.name()),
             QString::fromLatin1(method.parameterTypes().join(',')));
}

// A property of the real class that QML reads as the fake's: the same type, or an enumeration
// behind a fake's int (QML sees an enumeration's values as numbers).
bool sameType(const QMetaProperty &fake, const QMetaProperty &real)
{
    return fake.metaType() == real.metaType()
        || (real.isEnumType() && fake.metaType() == QMetaType::fromType<int>());
}

bool reachableFromQml(const QMetaMethod &method)
{
    return method.methodType() == QMetaMethod::Signal || method.access() == QMetaMethod::Public;
}

// Whether `meta` has the member `use` names, of a kind that serves the use: a property to read
// or write (writable), a method to call, a signal to handle.
bool serves(const QMetaObject *meta, const QmlUse &use)
{
    const QByteArray name = use.member.toLatin1();
    const int propertyIndex = meta->indexOfProperty(name.constData());
    if (propertyIndex >= 0) {
        if (use.kind == QmlUse::Kind::Read)
            return true;
        if (use.kind == QmlUse::Kind::Write)
            return meta->property(propertyIndex).isWritable();
    }
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || !reachableFromQml(method))
            continue;
        const bool signal = method.methodType() == QMetaMethod::Signal;
        if (use.kind == QmlUse::Kind::Read || use.kind == QmlUse::Kind::Call
            || (use.kind == QmlUse::Kind::Handler && signal))
            return true;
    }
    return false;
}

bool declaresMember(const QMetaObject *meta, const QString &name)
{
    const QByteArray latin = name.toLatin1();
    if (meta->indexOfProperty(latin.constData()) >= 0)
        return true;
    for (int i = 0; i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == latin)
            return true;
    }
    return false;
}

QString kindText(QmlUse::Kind kind)
{
    switch (kind) {
    case QmlUse::Kind::Read:
        return QStringLiteral("read");
    case QmlUse::Kind::Call:
        return QStringLiteral("call");
    case QmlUse::Kind::Write:
        return QStringLiteral("write");
    case QmlUse::Kind::Handler:
        return QStringLiteral("handler");
    }
    return {};
}

QStringList described(const QList<QmlUse> &uses)
{
    QStringList lines;
    for (const QmlUse &use : uses)
        lines.append(use.object + QLatin1Char('.') + use.member + QLatin1Char(' ') + kindText(use.kind));
    lines.sort();
    return lines;
}

} // namespace

// The Quick tests run the module's QML against fakes of the application objects (fakes/). A fake
// that drifts from the real class leaves those tests green while the page breaks in the program,
// so each published name is held to the class the program publishes under it: every property
// (name and type), signal (name, argument types and names) and invokable (signature and return
// type) the fake declares beyond what every fake shares (FakeObject) exists on the real class,
// and everything the module's QML uses of the name exists on the fake and on the real class, in
// the way it is used.
class TestQmlFakes : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    QMap<QString, QList<QmlUse>> m_uses;

    // The fake's own members against the real class.
    static QStringList driftOf(const QMetaObject *fake, const Row &row)
    {
        const QMetaObject *real = row.real;
        const QString realName = QString::fromLatin1(real->className());
        QStringList faults;
        for (int i = FakeObject::staticMetaObject.propertyCount(); i < fake->propertyCount(); ++i) {
            const QMetaProperty property = fake->property(i);
            if (row.testOnly.contains(QLatin1String(property.name())))
                continue;
            const int index = real->indexOfProperty(property.name());
            if (index < 0) {
                faults << QStringLiteral("%1 of the fake is not on %2").arg(describe(property), realName);
                continue;
            }
            const QMetaProperty counterpart = real->property(index);
            if (!sameType(property, counterpart))
                faults << QStringLiteral("%1 of the fake is %2 on %3")
                              .arg(describe(property), describe(counterpart), realName);
            if (property.hasNotifySignal() && !counterpart.hasNotifySignal() && !counterpart.isConstant())
                faults << QStringLiteral("%1 tells its changes on the fake, never on %2")
                              .arg(describe(property), realName);
        }
        for (int i = FakeObject::staticMetaObject.methodCount(); i < fake->methodCount(); ++i) {
            const QMetaMethod method = fake->method(i);
            if (!reachableFromQml(method) || row.testOnly.contains(QLatin1String(method.name())))
                continue;
            const bool signal = method.methodType() == QMetaMethod::Signal;
            const int index = signal ? real->indexOfSignal(method.methodSignature().constData())
                                     : real->indexOfMethod(method.methodSignature().constData());
            const QMetaMethod counterpart = index >= 0 ? real->method(index) : QMetaMethod();
            if (index < 0 || !reachableFromQml(counterpart)
                || (!signal && counterpart.methodType() == QMetaMethod::Signal)) {
                faults << QStringLiteral("%1 of the fake is not on %2").arg(describe(method), realName);
                continue;
            }
            if (counterpart.returnMetaType() != method.returnMetaType())
                faults << QStringLiteral("%1 of the fake answers %2 on %3")
                              .arg(describe(method), QString::fromLatin1(counterpart.typeName()), realName);
            // Handlers that name the arguments see the names as declared.
            if (signal && counterpart.parameterNames() != method.parameterNames())
                faults << QStringLiteral("%1 of the fake names its arguments (%2), %3 (%4)")
                              .arg(describe(method), QString::fromLatin1(method.parameterNames().join(',')),
                                   realName, QString::fromLatin1(counterpart.parameterNames().join(',')));
        }
        for (const QString &member : row.testOnly) {
            if (!declaresMember(fake, member))
                faults << QStringLiteral("the test-only member %1 is not on the fake").arg(member);
            else if (declaresMember(real, member))
                faults << QStringLiteral("the test-only member %1 is on %2 too: hold it to the real one")
                              .arg(member, realName);
        }
        return faults;
    }

private slots:
    void initTestCase()
    {
        const QmlUseScanner scanner(publishedQmlContextNames());
        const QList<QmlUse> uses = scanner.scanFolder(QStringLiteral(BRINDLOW_QML_SOURCE_DIR));
        for (const QmlUse &use : uses)
            m_uses[use.object].append(use);
        // A scanner that finds nothing would pass every row.
        QVERIFY2(m_uses.value(QStringLiteral("auth")).size() > 10, "the module's QML reads as using no auth");
    }

    void everyPublishedNameHasARow()
    {
        QStringList names;
        for (const Row &row : rows)
            names.append(QString::fromLatin1(row.name));
        QCOMPARE(names, publishedQmlContextNames());
    }

    void fakeMatchesTheRealClass_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(rows)); ++i)
            QTest::newRow(rows[i].name) << i;
    }

    void fakeMatchesTheRealClass()
    {
        QFETCH(int, row);
        const Row &entry = rows[row];
        const QString name = QString::fromLatin1(entry.name);

        FakeApplicationObjects fakes;
        QQmlEngine engine;
        publishQmlContext(engine.rootContext(), fakes.contextObjects());
        auto *published = qvariant_cast<QObject *>(engine.rootContext()->contextProperty(name));
        auto *fake = qobject_cast<FakeObject *>(published);
        QCOMPARE(fake != nullptr, entry.standIn == StandIn::Fake);

        QStringList faults;
        if (fake)
            faults += driftOf(fake->metaObject(), entry);
        for (const QmlUse &use : m_uses.value(name)) {
            const QString what
                = QStringLiteral("%1: %2.%3 (%4)").arg(use.where, name, use.member, kindText(use.kind));
            if (entry.standIn == StandIn::Nothing)
                faults << what + QStringLiteral(": the Quick tests publish nothing under this name");
            if (fake && !serves(fake->metaObject(), use))
                faults << what + QStringLiteral(": not on the fake");
            else if (fake && entry.testOnly.contains(use.member))
                faults << what + QStringLiteral(": a test-only member of the fake");
            if (entry.real && !serves(entry.real, use))
                faults << what + QStringLiteral(": not on ") + QString::fromLatin1(entry.real->className());
        }
        // One line each: a single message would be cut short.
        for (const QString &fault : faults)
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("faults listed above: %1").arg(faults.size())));
    }

    // What the scanner takes for a use, and what it leaves.
    void scannerFindsUses_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QStringList>("uses");

        QTest::newRow("read, call and write")
            << QStringLiteral("Item {\n visible: auth.isLoggedIn\n function go() {\n"
                              "  auth.login(\"a\", \"b\");\n  service.tunEnabled = true;\n"
                              "  store?.refreshStoreData(); ++ticket.currentPage;\n }\n}\n")
            << QStringList { "auth.isLoggedIn read", "auth.login call", "service.tunEnabled write",
                             "store.refreshStoreData call", "ticket.currentPage write" };
        QTest::newRow("handlers of a Connections")
            << QStringLiteral("Connections {\n target: auth\n function onLoginFailed(error) {}\n"
                              " onSessionExpired: done()\n function helper() {}\n"
                              " Item { onWidthChanged: 0 }\n}\n")
            << QStringList { "auth.loginFailed handler", "auth.sessionExpired handler" };
        QTest::newRow("the property a Binding writes")
            << QStringLiteral("Binding { target: trayHandler; property: \"closeBehavior\"; value: \"ask\" }")
            << QStringList { "trayHandler.closeBehavior write" };
        QTest::newRow("comments and texts say nothing, a template's code does") << QStringLiteral(
            "// auth.logout()\n/* store.plans\n ticket.x */\nText {\n"
            " text: \"auth.login\" + 'service.x' + `qrCode.text ${auth.userEmail}`\n"
            " property var pattern: /auth.x\\//g\n readonly property real half: width / 2 / "
            "service.y\n}\n") << QStringList { "auth.userEmail read", "service.y read" };
        QTest::newRow("members of other objects, keys and bindings") << QStringLiteral(
            "Item {\n store: root.store.plans\n property var map: ({ auth: 1, ticket: 2 })\n"
            " Item { service: \"x\" }\n}\n") << QStringList {};
        QTest::newRow("hidden by parameters, locals, properties and ids")
            << QStringLiteral("Item {\n function a(store, other = 1) { return store.plans; }\n"
                              " function b() { const ticket = {}; return ticket.id; }\n"
                              " function c() { const { auth, x } = {}; return auth.y; }\n"
                              " Item { property var announcement: null; width: announcement.count }\n"
                              " Item { id: qrCode; width: qrCode.width }\n"
                              " onA: (service, x) => service.foo\n"
                              " onB: trayHandler => trayHandler.bar\n"
                              " onC: function (subscribeHandler) { subscribeHandler.baz }\n}\n")
            << QStringList {};
        QTest::newRow("a parameter hides the name only where it is seen")
            << QStringLiteral("Item {\n onA: (service) => service.first\n"
                              "     ? service.second : auth.ok(service)\n"
                              " onB: service.third\n function f(store) {}\n"
                              " function g() { return store.plans; }\n"
                              " Item { property var ticket: null }\n width: ticket.count\n}\n")
            << QStringList { "auth.ok call", "service.third read", "store.plans read", "ticket.count read" };
        QTest::newRow("an object held in a property or a local")
            << QStringLiteral("Item {\n id: root\n"
                              " readonly property var source: typeof announcement === \"undefined\" ? null : "
                              "announcement\n"
                              " readonly property bool known: announcement !== null\n"
                              " function f() { const s = root.source; return s.popupAnnouncementCount; }\n"
                              " function g() { return s.other + source.getPopupAnnouncement(0); }\n"
                              " Connections {\n  target: root.source\n"
                              "  function onPopupAnnouncementsChanged() {}\n }\n}\n")
            << QStringList { "announcement.getPopupAnnouncement call",
                             "announcement.popupAnnouncementCount read",
                             "announcement.popupAnnouncementsChanged handler" };
    }

    void scannerFindsUses()
    {
        QFETCH(QString, qml);
        QFETCH(QStringList, uses);
        const QmlUseScanner scanner(publishedQmlContextNames());
        QCOMPARE(described(scanner.scanText(qml, QStringLiteral("Test.qml"))), uses);
    }

    // Files anywhere under the folder, scripts with them unless they are libraries, which cannot
    // reach the published objects; each use says where it is.
    void scannerReadsTheModuleFolder()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto write = [&](const QString &path, const QByteArray &text) {
            QVERIFY(QDir(folder.path()).mkpath(QFileInfo(path).path()));
            QFile file(folder.filePath(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write(QStringLiteral("Main.qml"), "Item {\n  visible: auth.isLoggedIn\n}\n");
        write(QStringLiteral("pages/store/Page.qml"), "Item {\n\n  width: store.plans.length\n}\n");
        write(QStringLiteral("js/rules.js"), ".pragma library\nfunction f(x) { return ticket.x; }\n");
        write(QStringLiteral("js/helper.js"), "function f() { return service.isConnected; }\n");

        const QmlUseScanner scanner(publishedQmlContextNames());
        QStringList found;
        for (const QmlUse &use : scanner.scanFolder(folder.path()))
            found << use.where + QLatin1Char(' ') + use.object + QLatin1Char('.') + use.member;
        QCOMPARE(found,
                 (QStringList { "Main.qml:2 auth.isLoggedIn", "js/helper.js:1 service.isConnected",
                                "pages/store/Page.qml:3 store.plans" }));
    }
};

QTEST_GUILESS_MAIN(TestQmlFakes)
#include "test_qmlFakes.moc"
