#include "log.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
QStringList captured;
void captureMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    captured << message;
}
} // namespace

class TestLog : public QObject
{
    Q_OBJECT

    static QString logPath()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/log.txt";
    }

    static QStringList logLines()
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void cleanup() { QFile::remove(logPath()); }

    void ensureAppDataDirCreatesOnce()
    {
        const QString path = ensureAppDataDir();
        QCOMPARE(path, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QVERIFY(QDir(path).exists());
        QCOMPARE(ensureAppDataDir(), path);
    }

    void loggerAppendsFormattedLines()
    {
        const int line = __LINE__ + 1;
        Logger() << "request url: " << QString("https://h.example/ä") << " " << 42;
        Logger() << "second";
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 2);
        const QRegularExpression pattern(R"(^\[(.+):(\d+)\] \[(.+)\]: (.*)$)");
        const auto match = pattern.match(lines.at(0));
        QVERIFY2(match.hasMatch(), qPrintable(lines.at(0)));
        QVERIFY(match.captured(1).endsWith("test_log.cpp"));
        QCOMPARE(match.captured(2).toInt(), line);
        QVERIFY(match.captured(3).contains("loggerAppendsFormattedLines"));
        QCOMPARE(match.captured(4), QString("request url: https://h.example/ä 42"));
        QVERIFY(lines.at(1).endsWith("]: second"));
    }

    void secretsAreRedacted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::newRow("token query item")
            << "request url: https://h.example/api/subscribe?token=abc123SECRET&flag=1"
            << "abc123SECRET";
        QTest::newRow("token as only item") << "GET http://127.0.0.1:1/api/subscribe?token=eyJhbGciOi.x.y"
                                            << "eyJhbGciOi";
        QTest::newRow("authorization header") << "headers: Authorization: eyJraw.token.value"
                                              << "eyJraw";
        QTest::newRow("bearer") << "Authorization: Bearer s3cr3t-clash"
                                << "s3cr3t-clash";
        QTest::newRow("json header") << R"({"Authorization":"tok-in-json"})"
                                     << "tok-in-json";
        const QString jwt = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz");
        QTest::newRow("token= in free text") << "refused: token=" + jwt + " is not valid" << jwt;
        QTest::newRow("access_token= item") << "cookie access_token=abcSECRETdef; path=/"
                                            << "abcSECRETdef";
        QTest::newRow("bare JWT") << "session " + jwt + " was refused" << jwt.section('.', 1, 1);
        QTest::newRow("JWT without signature") << "got eyJhbGciOiJub25lIn0.eyJVc2VySWQiOjQyLCJleHAiOjF9. back"
                                               << "eyJVc2VySWQiOjQyLCJleHAiOjF9";
        QTest::newRow("passphrase in a JSON line") << R"(login reply {"data":{"password":"I love my cat."}})"
                                                   << "love my cat";
        QTest::newRow("JWT in JSON") << QStringLiteral("{\"msg\":\"bad\",\"data\":\"%1\"}").arg(jwt)
                                     << jwt.section('.', 0, 0);
    }

    void secretsAreRedacted()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        Logger() << text;
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(!lines.at(0).contains(secret), qPrintable(lines.at(0)));
        QVERIFY(lines.at(0).contains("<redacted>"));
        QVERIFY(!redactSecrets(text).contains(secret));
    }

    void harmlessTextUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("the word token") << "tokens are fine; https://h.example/?page=1&sort=token";
        QTest::newRow("host names and versions") << "GET https://www.brindlow.example/api 1.3.4 done";
        QTest::newRow("short dotted words") << "eye.eyebrow.eyelid";
        QTest::newRow("a validation reply in a log line")
            << R"(POST /v1/auth/register 422 {"errors":{"password":["密码错误"]}})";
    }

    void harmlessTextUnchanged()
    {
        QFETCH(QString, text);
        QCOMPARE(redactSecrets(text), text);
    }

    void debuggerPrintsUnquoted()
    {
        captured.clear();
        const auto previous = qInstallMessageHandler(captureMessages);
        Debugger() << "[Service][Disconnected]: " << QString("done");
        qInstallMessageHandler(previous);
        QCOMPARE(captured.size(), 1);
        const QString first = captured.at(0);
        // The constructor's own place in the logging header, whoever streams into it.
        const QRegularExpression prefix(R"(^\[(.+):(\d+)\] \[Debugger::Debugger\(\)\]: )");
        const auto match = prefix.match(first);
        QVERIFY2(match.hasMatch(), qPrintable(first));
        QVERIFY(match.captured(1).endsWith("src/base/log.h"));
        // A stream made on another line reports the same place.
        captured.clear();
        qInstallMessageHandler(captureMessages);
        Debugger() << "elsewhere";
        qInstallMessageHandler(previous);
        QVERIFY(captured.value(0).startsWith(match.captured(0)));
        QVERIFY(first.endsWith("]: [Service][Disconnected]: done"));
    }

    // log.txt names every address the program talks to, and sits beside the database and the
    // configuration with the node credentials: the folder and the log are the owner's alone,
    // also when an older version made them readable by everyone.
    void filesAreTheOwnersAlone_data()
    {
        QTest::addColumn<bool>("olderWideFiles");
        QTest::newRow("fresh") << false;
        QTest::newRow("left wide by an older version") << true;
    }

    void filesAreTheOwnersAlone()
    {
        QFETCH(bool, olderWideFiles);
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir(QFileInfo(dir).absolutePath()).removeRecursively();
        const auto wide = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther;
        if (olderWideFiles) {
            QVERIFY(QDir().mkpath(dir));
            QVERIFY(QFile::setPermissions(
                dir, wide | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
            QFile old(logPath());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.close();
            QVERIFY(QFile::setPermissions(logPath(), wide));
        }
        Logger() << "one line";

        const auto ownerBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const auto otherBits = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(dir).permissions() & (ownerBits | otherBits), ownerBits);
        QCOMPARE(QFileInfo(logPath()).permissions() & (ownerBits | otherBits),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(logLines().size(), 1);
    }

    void logIsRotatedPastItsLimit()
    {
        const QString chunk(256 * 1024, QLatin1Char('x'));
        for (qint64 written = 0; written <= Logger::MaxLogBytes; written += chunk.size())
            Logger() << chunk;
        Logger() << "after the turn";
        const QString previous = QFileInfo(logPath()).absolutePath() + "/log.1.txt";
        QVERIFY(QFileInfo(previous).size() >= Logger::MaxLogBytes);
        QVERIFY(QFileInfo(logPath()).size() < Logger::MaxLogBytes);
        QVERIFY(logLines().last().endsWith("]: after the turn"));

        // Another turn replaces the old log: never more than two.
        for (qint64 written = 0; written <= Logger::MaxLogBytes; written += chunk.size())
            Logger() << chunk;
        Logger() << "again";
        QVERIFY(!QFile::exists(QFileInfo(logPath()).absolutePath() + "/log.2.txt"));
        QVERIFY(QFileInfo(previous).size() < 2 * Logger::MaxLogBytes);
        QVERIFY(logLines().last().endsWith("]: again"));
        QFile::remove(previous);
    }

    void unwritableDirectoryDropsLines()
    {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir(dir).removeRecursively();
        // A file where the directory should be: it can't be created.
        QDir().mkpath(QFileInfo(dir).absolutePath());
        QFile blocker(dir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Logger() << "lost";
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ensureAppDataDir());
        QFile::remove(dir);
        QVERIFY(logLines().isEmpty());
    }
};

BRINDLOW_TEST_MAIN(TestLog)
#include "test_log.moc"
