#include "appSettings.h"
#include "programState.h"
#include "requestValues.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QHostAddress>
#include <QLocale>

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void userAgent() { QCOMPARE(Platform::userAgent().toUtf8(), ProgramState::userAgent()); }

    void publicIpAddressIsIpv4()
    {
        const QHostAddress address(Platform::publicIpAddress());
        QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    }

    void languageForLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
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
        QTEST(Platform::languageForLocale(locale), "language");
    }

    void cleanup() { QLocale::setDefault(QLocale::system()); }

    // The stored choice and its flag as the language page's rules read them; the default locale
    // decides when nothing counts as a choice.
    void displayLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("saved");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");

        QTest::newRow("nothing stored, zh_TW") << QVariant() << QVariant() << "zh_TW"
                                               << "zh-Hant";
        QTest::newRow("nothing stored, zh_CN") << QVariant() << QVariant() << "zh_CN"
                                               << "zh";
        QTest::newRow("nothing stored, de_DE") << QVariant() << QVariant() << "de_DE"
                                               << "en";
        QTest::newRow("saved en on a Chinese system") << QVariant("en") << QVariant(true) << "zh_CN"
                                                      << "en";
        QTest::newRow("en without flag follows locale") << QVariant("en") << QVariant() << "zh_HK"
                                                        << "zh-Hant";
        QTest::newRow("zh without flag stays") << QVariant("zh") << QVariant() << "en_US"
                                               << "zh";
        QTest::newRow("zh-Hant") << QVariant("zh-Hant") << QVariant(true) << "en_US"
                                 << "zh-Hant";
        QTest::newRow("upper-case EN counts as empty") << QVariant("EN") << QVariant(true) << "zh_CN"
                                                       << "zh";
        QTest::newRow("other language counts as empty") << QVariant("fr") << QVariant(true) << "zh_CN"
                                                        << "zh";
        // The four forms of the flag that count, and forms that don't.
        QTest::newRow("flag text true") << QVariant("en") << QVariant("true") << "zh_CN"
                                        << "en";
        QTest::newRow("flag text 1") << QVariant("en") << QVariant("1") << "zh_CN"
                                     << "en";
        QTest::newRow("flag number 1") << QVariant("en") << QVariant(1) << "zh_CN"
                                       << "en";
        QTest::newRow("flag True") << QVariant("en") << QVariant("True") << "zh_CN"
                                   << "zh";
        QTest::newRow("flag yes") << QVariant("en") << QVariant("yes") << "zh_CN"
                                  << "zh";
        QTest::newRow("flag 2") << QVariant("en") << QVariant(2) << "zh_CN"
                                << "zh";
        QTest::newRow("flag false") << QVariant("en") << QVariant(false) << "zh_CN"
                                    << "zh";
    }

    void displayLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, saved);
        QFETCH(QString, locale);
        {
            QSettings settings = AppSettings::create();
            settings.remove(QStringLiteral("Language"));
            settings.beginGroup(QStringLiteral("Language"));
            if (stored.isValid())
                settings.setValue(QStringLiteral("language"), stored);
            if (saved.isValid())
                settings.setValue(QStringLiteral("languagePreferenceSaved"), saved);
            settings.endGroup();
            settings.sync();
        }
        QLocale::setDefault(QLocale(locale));
        QTEST(Platform::displayLanguage(), "expected");
    }
};

BRINDLOW_TEST_MAIN(TestPlatform)
#include "test_requestValues.moc"
