/*
 * Tests the logging helpers: ensureAppDataDir, the file Logger and its line format, secret
 * redaction, the Debugger that goes through Qt's message handler, and behaviour when the log
 * directory cannot be created. The Logger tests read back log.txt under AppDataLocation, and
 * cleanup deletes it after every test so each test sees only its own lines.
 */
#include "log.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
QStringList captured;
// Message handler that only records the text, so the test can inspect what Debugger emitted.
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
        // Empty lines are dropped, so a trailing newline does not count as a line.
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void cleanup() { QFile::remove(logPath()); }

    void ensureAppDataDirCreatesOnce()
    {
        const QString path = ensureAppDataDir();
        QCOMPARE(path, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QVERIFY(QDir(path).exists());
        // A second call must return the same path without failing on the existing directory.
        QCOMPARE(ensureAppDataDir(), path);
    }

    void loggerAppendsFormattedLines()
    {
        // __LINE__ + 1 because the logged call is on the next line, and the log line must record
        // the caller's line.
        const int line = __LINE__ + 1;
        Logger() << "request url: " << QString("https://h.example/ä") << " " << 42;
        Logger() << "second";
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 2);
        // Expected shape: [file:line] [function]: message.
        const QRegularExpression pattern(R"(^\[(.+):(\d+)\] \[(.+)\]: (.*)$)");
        const auto match = pattern.match(lines.at(0));
        QVERIFY2(match.hasMatch(), qPrintable(lines.at(0)));
        QVERIFY(match.captured(1).endsWith("test_log.cpp"));
        QCOMPARE(match.captured(2).toInt(), line);
        QVERIFY(match.captured(3).contains("loggerAppendsFormattedLines"));
        // The pieces are joined with no added separators or quotes, and the non-ASCII character
        // survives the UTF-8 round trip.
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
        // The same redaction must apply both to the written file and to redactSecrets called
        // directly.
        QVERIFY(!redactSecrets(text).contains(secret));
    }

    void harmlessTextUnchanged()
    {
        // Here "token" appears as a plain word and as a query value, and redaction must leave the
        // text untouched.
        const QString text = "tokens are fine; https://h.example/?page=1&sort=token";
        QCOMPARE(redactSecrets(text), text);
    }

    void debuggerPrintsUnquoted()
    {
        captured.clear();
        // The previous handler is restored before any check, so a failing comparison is reported
        // through the normal handler.
        const auto previous = qInstallMessageHandler(captureMessages);
        Debugger() << "[Service][Disconnected]: " << QString("done");
        qInstallMessageHandler(previous);
        QCOMPARE(captured.size(), 1);
        // The expected location names log.cpp, not this test file.
        QVERIFY(captured.at(0).contains("log.cpp"));
        QVERIFY(captured.at(0).endsWith("]: [Service][Disconnected]: done"));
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
        // Logger must not throw here and the line is silently dropped, while ensureAppDataDir
        // below reports the same failure with std::runtime_error.
        Logger() << "lost";
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ensureAppDataDir());
        // Removes the blocker before reading back; no log.txt ever existed under it, so the read
        // yields no lines.
        QFile::remove(dir);
        QVERIFY(logLines().isEmpty());
    }
};

BRINDLOW_TEST_MAIN(TestLog)
#include "test_log.moc"
