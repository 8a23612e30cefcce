/*
 * Checks that a DNS flush helper starts without blocking and then finishes on its own, whether it
 * succeeds, exits non-zero, cannot start or hangs, and that a second start during a running flush
 * is skipped. Each case starts the flush, sees it in progress at once, and waits until it is not.
 * Only the failing cases expect a warning, matched by the prefix passed as the third argument.
 */
#include "dnsFlush.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QRegularExpression>

// The flush runs a helper program without holding the caller; its failures become warnings
// once it has ended.
class TestDnsFlush : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("warns");
        QTest::newRow("success") << "/bin/true" << QStringList() << false;
        QTest::newRow("non-zero exit") << "/bin/false" << QStringList() << true;
        // Deliberately absent, so the program cannot start at all; the check below lets this row
        // run instead of skipping it.
        QTest::newRow("missing program") << "/nonexistent/resolver-flush" << QStringList() << true;
        QTest::newRow("hangs: killed") << "/bin/sleep" << QStringList { QStringLiteral("30") } << true;
    }

    void outcomes()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, warns);
        // Real system helpers may be missing on some hosts; only those rows are skipped.
        if (!QFileInfo::exists(program) && !program.startsWith(QLatin1String("/nonexistent")))
            QSKIP("helper program not installed");
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^flush failed: ")));
        // The sleep of 30 seconds can only end within QTRY_VERIFY's wait if the last argument,
        // 200, is what stops it.
        DnsFlush::startFlushProcess(program, arguments, "flush failed:", 200);
        QVERIFY(DnsFlush::flushInProgress());
        QTRY_VERIFY(!DnsFlush::flushInProgress());
    }

    void oneFlushAtATime()
    {
        DnsFlush::startFlushProcess(QStringLiteral("/bin/sleep"), { QStringLiteral("0.2") }, "first failed:");
        // Skipped while the first runs: its failure would have warned.
        DnsFlush::startFlushProcess(QStringLiteral("/bin/false"), {}, "second failed:");
        QTRY_VERIFY(!DnsFlush::flushInProgress());
    }

    void systemFlushNeverThrows()
    {
        // Whatever the system helper does here, the call must return and the flush must end.
        DnsFlush::flushSystemDnsCache();
        QTRY_VERIFY(!DnsFlush::flushInProgress());
    }
};

BRINDLOW_TEST_MAIN(TestDnsFlush)
#include "test_dnsFlush.moc"
