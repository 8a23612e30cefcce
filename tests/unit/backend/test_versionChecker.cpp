#include "appVersion.h"
#include "fakeBackend.h"
#include "hostileServer.h"
#include "networkTestSupport.h"
#include "testEnvironment.h"
#include "versionChecker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

Q_DECLARE_METATYPE(HostileReply)

class TestVersionChecker : public QObject
{
    Q_OBJECT

private:
    FakeBackend m_backend;
    VersionChecker *m_checker = nullptr;

    void useDocumentUrl(const QString &url) { qputenv("BRINDLOW_VERSION_URL", url.toUtf8()); }

    void runCheck()
    {
        m_checker->checkMinimumSupportedVersion();
        QTRY_VERIFY(!m_checker->isChecking());
    }

private slots:
    void initTestCase()
    {
        resetRouteState();
        QVERIFY(!m_backend.start().isEmpty());
        m_checker = VersionChecker::getInstance();
        QCOMPARE(m_checker->currentVersion(), QStringLiteral(BRINDLOW_VERSION));
        QVERIFY(!m_checker->canUseApp());
        QVERIFY(!m_checker->checked());
    }

    void init()
    {
        useDocumentUrl(m_backend.versionDocumentUrl());
        m_backend.clearScripts();
        m_backend.clearRequests();
        // The backend's own minimum, which any current build passes.
        const QString backendMinimum = QStringLiteral("1.3.0");
        m_backend.replaceData(QStringLiteral("version"),
                              QJsonObject { { QStringLiteral("min_version"), backendMinimum },
                                            { QStringLiteral("update_url"),
                                              QStringLiteral("https://brindlow.example/download") } });
    }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("result");
        // Any versions: the comparison knows nothing of the program's own.
        QTest::newRow("equal") << "2.7.3"
                               << "2.7.3" << 0;
        QTest::newRow("trailing zero") << "2.7.3"
                                       << "2.7.3.0" << 0;
        QTest::newRow("suffix cut") << "2.7.3"
                                    << "2.7.3-beta" << 0;
        QTest::newRow("build suffix cut") << "2.7.3"
                                          << "2.7.3+7" << 0;
        QTest::newRow("patch ahead") << "2.7.3"
                                     << "2.7.4" << -1;
        QTest::newRow("minor ahead") << "2.7.3"
                                     << "2.8" << -1;
        QTest::newRow("numbers, not text") << "2.7.3"
                                           << "2.10" << -1;
        QTest::newRow("older minimum") << "2.7.3"
                                       << "2.6.99" << 1;
        QTest::newRow("spaces trimmed") << "2.7.3"
                                        << "  2.8  " << -1;
        QTest::newRow("bad b compares equal") << "2.7.3"
                                              << "2..4" << 0;
        QTest::newRow("bad a is lower") << "x"
                                        << "1.0" << -1;
    }

    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QTEST(VersionChecker::compareVersions(a, b), "result");
    }

    void parseVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<int>>("parts");
        QTest::newRow("plain") << "2.7.3" << true << QList<int> { 2, 7, 3 };
        QTest::newRow("single") << "2" << true << QList<int> { 2 };
        QTest::newRow("suffix") << "1.4-rc.1" << true << QList<int> { 1, 4 };
        QTest::newRow("leading letter") << "v1.4" << false << QList<int>();
        QTest::newRow("double dot") << "1..4" << false << QList<int>();
        QTest::newRow("trailing dot") << "1.4." << false << QList<int>();
        QTest::newRow("empty") << "" << false << QList<int>();
        QTest::newRow("overflow") << "2147483648" << false << QList<int>();
        QTest::newRow("negative via suffix cut") << "-1" << false << QList<int>();
    }

    void parseVersion()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QList<int> parts;
        QCOMPARE(VersionChecker::parseVersion(text, parts), valid);
        if (valid)
            QTEST(parts, "parts");
    }

    void documents_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("canUse");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("minimum");

        // A document with string members (pass QJsonValue() to leave a member out).
        const auto doc = [](const QJsonValue &min, const QJsonValue &url) {
            QJsonObject object;
            if (!min.isUndefined())
                object.insert(QStringLiteral("min_version"), min);
            if (!url.isUndefined())
                object.insert(QStringLiteral("update_url"), url);
            return QJsonDocument(object).toJson(QJsonDocument::Compact);
        };
        const QJsonValue none(QJsonValue::Undefined);
        const QString good = QStringLiteral("https://brindlow.example/download");
        const QString invalidUrl = QStringLiteral("Version response has an invalid update_url");
        const QString missingMin = QStringLiteral("Version response is missing min_version");
        // Minimums around the program's own version, whatever the build says it is.
        const QString current = QStringLiteral(BRINDLOW_VERSION);
        const QString nextPatch = QStringLiteral("%1.%2.%3")
                                      .arg(BRINDLOW_VERSION_MAJOR)
                                      .arg(BRINDLOW_VERSION_MINOR)
                                      .arg(BRINDLOW_VERSION_PATCH + 1);
        // Ten minors on: ahead in numbers, behind as text ("1.13" < "1.3").
        const QString laterMinor
            = QStringLiteral("%1.%2").arg(BRINDLOW_VERSION_MAJOR).arg(BRINDLOW_VERSION_MINOR + 10);
        QTest::newRow("supported") << doc(current, good) << true << "" << current;
        QTest::newRow("four parts") << doc(current + ".0", good) << true << "" << current + ".0";
        QTest::newRow("beta suffix") << doc(current + "-beta", good) << true << "" << current + "-beta";
        QTest::newRow("trimmed") << doc("  1.2  ", "  https://brindlow.example/  ") << true << ""
                                 << "1.2";
        QTest::newRow("outdated") << doc(nextPatch, good) << false << "" << nextPatch;
        QTest::newRow("outdated minor") << doc(laterMinor, good) << false << "" << laterMinor;
        QTest::newRow("not json") << QByteArray("<html>gateway</html>") << false << "Invalid version response"
                                  << "";
        QTest::newRow("array") << QByteArray("[1,2]") << false << "Invalid version response"
                               << "";
        QTest::newRow("missing min") << doc(none, good) << false << missingMin << "";
        QTest::newRow("numeric min") << doc(1.4, good) << false << missingMin << "";
        QTest::newRow("blank min") << doc("   ", good) << false << missingMin << "";
        QTest::newRow("invalid min") << doc("v1.4", good) << false
                                     << "Version response has an invalid min_version"
                                     << "";
        // The update screen names the minimum: a version is one short line.
        const QString invalidMin = QStringLiteral("Version response has an invalid min_version");
        const QString longest = QStringLiteral("1.0-") + QString(60, QLatin1Char('b'));
        QTest::newRow("min of 64 characters") << doc(longest, good) << true << "" << longest;
        QTest::newRow("min of 65 characters") << doc(longest + "b", good) << false << invalidMin << "";
        QTest::newRow("60 KB suffix")
            << doc("1.0-" + QString(60 * 1024, QLatin1Char('x')), good) << false << invalidMin << "";
        QTest::newRow("right-to-left override in the suffix")
            << doc(QStringLiteral("1.0-\u202eateb"), good) << false << invalidMin << "";
        QTest::newRow("line break in the suffix")
            << doc(QStringLiteral("1.0-beta\nRequired"), good) << false << invalidMin << "";
        QTest::newRow("missing url") << doc("1.0", none) << false << invalidUrl << "";
        QTest::newRow("relative url") << doc("1.0", "/download") << false << invalidUrl << "";
        QTest::newRow("javascript url") << doc("1.0", "javascript:alert(1)") << false << invalidUrl << "";
        QTest::newRow("file url") << doc("1.0", "file:///C:/Windows/notepad.exe") << false << invalidUrl
                                  << "";
        QTest::newRow("mailto url") << doc("1.0", "mailto:help@brindlow.example") << false << invalidUrl
                                    << "";
    }

    void documents()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, canUse);
        QFETCH(QString, error);
        QFETCH(QString, minimum);
        m_backend.respond(QStringLiteral("/gh/tarnhollow/minsupver@main/brindlow.json"),
                          FakeResponse::text(body, 200));
        runCheck();
        QVERIFY(m_checker->checked());
        QCOMPARE(m_checker->canUseApp(), canUse);
        QCOMPARE(m_checker->updateRequired(), !canUse);
        QCOMPARE(m_checker->errorMessage(), error);
        QCOMPARE(m_checker->minimumVersion(), minimum);
        // A failure leaves no address behind; a good document keeps it, trimmed.
        QCOMPARE(m_checker->updateUrl().isEmpty(), !error.isEmpty());
        QVERIFY(!m_checker->updateUrl().startsWith(QLatin1Char(' ')));
    }

    // The document's object handed straight to the gate, as the request's success does: the same
    // outcome as the bytes that carry it, and the check ends either way.
    void applyVersionResponse_data()
    {
        QTest::addColumn<QJsonObject>("response");
        QTest::addColumn<bool>("canUse");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("url");

        const QString good = QStringLiteral("https://brindlow.example/download");
        const auto doc = [](const QJsonValue &min, const QJsonValue &url) {
            return QJsonObject { { QStringLiteral("min_version"), min },
                                 { QStringLiteral("update_url"), url } };
        };
        const QString current = QStringLiteral(BRINDLOW_VERSION);
        const QString nextMajor = QStringLiteral("%1.0").arg(BRINDLOW_VERSION_MAJOR + 1);
        QTest::newRow("supported") << doc(current, good) << true << "" << current << good;
        QTest::newRow("suffix kept, not compared")
            << doc(current + "+7", "  " + good + " ") << true << "" << current + "+7" << good;
        QTest::newRow("outdated") << doc(nextMajor, good) << false << "" << nextMajor << good;
        QTest::newRow("empty object") << QJsonObject() << false << "Version response is missing min_version"
                                      << ""
                                      << "";
        QTest::newRow("numeric min") << doc(1.4, good) << false << "Version response is missing min_version"
                                     << ""
                                     << "";
        QTest::newRow("doubled dot") << doc("1..4", good) << false
                                     << "Version response has an invalid min_version"
                                     << ""
                                     << "";
        QTest::newRow("relative url")
            << doc("1.0", "/download") << false << "Version response has an invalid update_url"
            << ""
            << "";
    }

    void applyVersionResponse()
    {
        QFETCH(QJsonObject, response);
        QFETCH(bool, canUse);
        QFETCH(QString, error);
        // A check in flight, as checkMinimumSupportedVersion() leaves it before the answer.
        m_checker->setChecked(false);
        m_checker->setUpdateRequired(false);
        m_checker->setMinimumVersion(QString());
        m_checker->setUpdateUrl(QString());
        m_checker->setErrorMessage(QString());
        m_checker->setChecking(true);
        QSignalSpy canUseChanged(m_checker, &VersionChecker::canUseAppChanged);

        m_checker->applyVersionResponse(response);
        QVERIFY(!m_checker->isChecking());
        QVERIFY(m_checker->checked());
        QCOMPARE(m_checker->canUseApp(), canUse);
        QCOMPARE(m_checker->updateRequired(), !canUse);
        QCOMPARE(m_checker->errorMessage(), error);
        QTEST(m_checker->minimumVersion(), "minimum");
        QTEST(m_checker->updateUrl(), "url");
        QCOMPARE(canUseChanged.size(), canUse ? 1 : 0);
    }

    // The address is opened in the browser, shown as a QR code and is the base of the legal links
    // and the checkout's return address: user information never comes with it.
    void updateUrlWithoutUserInformation_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as given") << "https://brindlow.example/download?ref=1"
                                  << "https://brindlow.example/download?ref=1";
        QTest::newRow("name and password dropped") << "https://user:pass@evil.example/download"
                                                   << "https://evil.example/download";
        QTest::newRow("user information a browser reads") << "https:user@evil.example/"
                                                          << "";
    }

    void updateUrlWithoutUserInformation()
    {
        QFETCH(QString, url);
        const QJsonObject document { { QStringLiteral("min_version"), QStringLiteral("1.0") },
                                     { QStringLiteral("update_url"), url } };
        m_backend.respond(QStringLiteral("/gh/tarnhollow/minsupver@main/brindlow.json"),
                          FakeResponse::text(QJsonDocument(document).toJson(QJsonDocument::Compact), 200));
        runCheck();
        QVERIFY(m_checker->checked());
        QTEST(m_checker->updateUrl(), "expected");
    }

    void requestCarriesAcceptHeader()
    {
        runCheck();
        const FakeRequest received = m_backend.requests().value(0);
        QCOMPARE(received.header("Accept"), QByteArray("application/json"));
        QVERIFY(!received.hasHeader("Content-Type"));
    }

    void unreachableHostFailsClosed()
    {
        useDocumentUrl(QStringLiteral("http://127.0.0.1:%1/brindlow.json").arg(closedPort()));
        runCheck();
        QCOMPARE(m_checker->errorMessage(), QStringLiteral("Unable to connect to server"));
        QVERIFY(m_checker->updateRequired());
        QVERIFY(!m_checker->canUseApp());
    }

    void httpErrorFailsClosed()
    {
        m_backend.forceStatus(QStringLiteral("/gh/tarnhollow/minsupver@main/brindlow.json"), 404, 1,
                              "{\"msg\":\"document not found\"}");
        runCheck();
        QCOMPARE(m_checker->errorMessage(), QStringLiteral("document not found"));
        QVERIFY(!m_checker->canUseApp());
    }

    void hostileDocument_data()
    {
        QTest::addColumn<HostileReply>("reply");
        QTest::addColumn<QString>("error");
        QByteArray good = R"({"min_version":"1.0","update_url":"https://brindlow.example/"})";
        QTest::newRow("trickled a byte at a time")
            << HostileReply::trickle(good, 50) << QStringLiteral("Connection timed out");
        QTest::newRow("far larger than a version document")
            << HostileReply::whole(good + QByteArray(VersionChecker::MaxDocumentBytes, ' '))
            << QStringLiteral("Server error, please try again later");
    }

    // A document that never arrives whole ends the check at its deadline, and the gate shows the
    // failure instead of loading for ever; a later check still opens it.
    void hostileDocument()
    {
        QFETCH(HostileReply, reply);
        HostileServer hostile;
        const QString base = hostile.start();
        QVERIFY(!base.isEmpty());
        hostile.on(QStringLiteral("/brindlow.json"), reply);
        useDocumentUrl(base + QStringLiteral("/brindlow.json"));
        NetworkHandler::setTimeoutLimitForTesting(400);

        QElapsedTimer elapsed;
        elapsed.start();
        m_checker->checkMinimumSupportedVersion();
        QTRY_VERIFY_WITH_TIMEOUT(!m_checker->isChecking(), 10000);
        NetworkHandler::setTimeoutLimitForTesting(0);
        QVERIFY(elapsed.elapsed() < 10000);
        QTEST(m_checker->errorMessage(), "error");
        QVERIFY(m_checker->checked());
        QVERIFY(m_checker->updateRequired());
        QVERIFY(!m_checker->canUseApp());

        useDocumentUrl(m_backend.versionDocumentUrl());
        runCheck();
        QVERIFY(m_checker->canUseApp());
    }

    void secondCallDuringCheckIsIgnored()
    {
        m_backend.delay(QStringLiteral("/gh/tarnhollow/minsupver@main/brindlow.json"), 100);
        m_checker->checkMinimumSupportedVersion();
        m_checker->checkMinimumSupportedVersion();
        QTRY_VERIFY(!m_checker->isChecking());
        QCOMPARE(m_backend.requests().size(), 1);
    }

    void recoveryAfterFailureOpensGateOnce()
    {
        m_backend.forceStatus(QStringLiteral("/gh/tarnhollow/minsupver@main/brindlow.json"), 503, 1);
        runCheck();
        QCOMPARE(m_checker->errorMessage(), QStringLiteral("Server error, please try again later"));

        QSignalSpy canUse(m_checker, &VersionChecker::canUseAppChanged);
        QSignalSpy error(m_checker, &VersionChecker::errorMessageChanged);
        m_checker->checkMinimumSupportedVersion();
        QVERIFY(m_checker->errorMessage().isEmpty());
        QVERIFY(!m_checker->checked());
        QTRY_VERIFY(m_checker->canUseApp());
        QCOMPARE(canUse.size(), 1);
        QCOMPARE(error.size(), 1);
        QCOMPARE(m_checker->updateUrl(), QStringLiteral("https://brindlow.example/download"));
    }
};

BRINDLOW_TEST_MAIN(TestVersionChecker)
#include "test_versionChecker.moc"
