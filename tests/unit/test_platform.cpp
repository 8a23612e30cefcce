/*
 * Checks the platform helpers: the fixed user-agent text, that the public IP lookup yields an IPv4
 * address, how locale names map to the app's language codes, and how stored settings decide the
 * display language. Each displayLanguage row rewrites the Language settings group through
 * AppSettings before the call. A row whose expected value is "locale" is resolved at run time from
 * the system locale, so the rows hold on any machine.
 */
#include "appSettings.h"
#include "platform.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QHostAddress>
#include <QLocale>

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void userAgent() { QCOMPARE(Platform::userAgent(), QStringLiteral("Brindlow VPN/1.3.4 (windows)")); }

    void publicIpAddressIsIpv4()
    {
        // Building a QHostAddress parses the returned text; an empty or unparsable string gives an
        // address whose protocol is not IPv4, so the comparison fails instead of crashing.
        const QHostAddress address(Platform::publicIpAddress());
        QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    }

    void languageForLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        // The rows fix the mapping: Taiwan, Hong Kong, Macau and an explicit Hant script give
        // zh-Hant, other Chinese locales give zh, and every non-Chinese locale, including C, falls
        // back to en.
        QTest::newRow("zh_TW") << "zh_TW"
                               << "zh-Hant";
        QTest::newRow("zh_HK") << "zh_HK"
                               << "zh-Hant";
        QTest::newRow("zh_MO") << "zh_MO"
                               << "zh-Hant";
        QTest::newRow("zh_Hant_SG") << "zh_Hant_SG"
                                    << "zh-Hant";
        QTest::newRow("zh_CN") << "zh_CN"
                               << "zh";
        QTest::newRow("zh_SG") << "zh_SG"
                               << "zh";
        QTest::newRow("en_US") << "en_US"
                               << "en";
        QTest::newRow("de_DE") << "de_DE"
                               << "en";
        QTest::newRow("C") << "C"
                           << "en";
    }

    void languageForLocale()
    {
        QFETCH(QString, locale);
        // QTEST reads the "language" column itself, so it needs no QFETCH of its own.
        QTEST(Platform::languageForLocale(locale), "language");
    }

    void displayLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("saved");
        QTest::addColumn<QString>("expected"); // "locale": what the system locale implies

        // The rows pin the rules: a stored "en" counts only when the saved marker is true, "zh"
        // counts without any marker, and values outside the accepted set, including upper-case
        // "EN", act as if nothing were stored.
        QTest::newRow("nothing stored") << QVariant() << QVariant() << "locale";
        QTest::newRow("saved en") << QVariant("en") << QVariant(true) << "en";
        QTest::newRow("en without marker follows locale") << QVariant("en") << QVariant(false) << "locale";
        QTest::newRow("zh without marker") << QVariant("zh") << QVariant() << "zh";
        QTest::newRow("zh-Hant") << QVariant("zh-Hant") << QVariant(true) << "zh-Hant";
        QTest::newRow("upper-case EN counts as empty") << QVariant("EN") << QVariant(true) << "locale";
        QTest::newRow("other language counts as empty") << QVariant("fr") << QVariant(true) << "locale";
    }

    void displayLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, saved);
        QFETCH(QString, expected);
        {
            QSettings settings = AppSettings::create();
            // Removing the whole group first keeps keys from an earlier row out of this one; an
            // invalid QVariant leaves its key absent.
            settings.remove(QStringLiteral("Language"));
            settings.beginGroup(QStringLiteral("Language"));
            if (stored.isValid())
                settings.setValue(QStringLiteral("language"), stored);
            if (saved.isValid())
                settings.setValue(QStringLiteral("languagePreferenceSaved"), saved);
            settings.endGroup();
            // The inner scope ends after sync(), so the values are flushed to storage before
            // displayLanguage() runs.
            settings.sync();
        }
        if (expected == QLatin1String("locale"))
            expected = Platform::languageForLocale(QLocale::system().name());
        QCOMPARE(Platform::displayLanguage(), expected);
    }
};

BRINDLOW_TEST_MAIN(TestPlatform)
#include "test_platform.moc"
