/*
 * Checks cooldownSecondsFromMessage, which reads a wait time out of a server message, against a
 * table of messages. The rows show that it takes the first run of ASCII digits, followed by
 * whitespace and then the whole word "second" or "seconds" in any case. Any other shape gives 0,
 * including full-width digits, abbreviations, digits inside a word and values past the 64-bit
 * range.
 */
#include "claimCooldown.h"
#include "testEnvironment.h"

#include <QApplication>

class TestClaimCooldown : public QObject
{
    Q_OBJECT

private slots:
    void cooldown_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("seconds");

        QTest::newRow("plural") << "Try again in 7200 seconds" << qint64(7200);
        QTest::newRow("singular in capitals") << "Please wait 1 SECOND" << qint64(1);
        QTest::newRow("tab and full stop") << "Try again in 60\tseconds." << qint64(60);
        QTest::newRow("at the start") << "3600 Seconds remaining" << qint64(3600);
        QTest::newRow("first match only") << "wait 60 seconds, not 30 seconds" << qint64(60);
        QTest::newRow("abbreviation") << "wait 90s" << qint64(0);
        QTest::newRow("no space") << "wait 90seconds" << qint64(0);
        QTest::newRow("word goes on") << "wait 90 secondsss" << qint64(0);
        QTest::newRow("digits inside a word") << "code ab12 seconds" << qint64(0);
        // An explicit zero also yields 0, so the result cannot tell "wait 0 seconds" from "no
        // cooldown found".
        QTest::newRow("zero") << "0 seconds" << qint64(0);
        QTest::newRow("too large for 64 bits") << "Try again in 12345678901234567890 seconds" << qint64(0);
        // The exact 64-bit maximum still parses, while the longer value in the row above falls
        // back to 0.
        QTest::newRow("largest 64-bit") << "9223372036854775807 seconds" << qint64(9223372036854775807LL);
        QTest::newRow("full-width digits") << "Try again in ７２ seconds" << qint64(0);
        QTest::newRow("chinese") << "请在 7200 秒后重试" << qint64(0);
        QTest::newRow("no number") << "feature not enabled" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
    }

    void cooldown()
    {
        QFETCH(QString, message);
        QFETCH(qint64, seconds);
        QCOMPARE(cooldownSecondsFromMessage(message), seconds);
    }
};

BRINDLOW_TEST_MAIN(TestClaimCooldown)
#include "test_claimCooldown.moc"
