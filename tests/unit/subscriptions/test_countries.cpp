/*
 * Tests the country table behind cluster names and flags. clusterDisplayName turns a cluster label
 * (an ISO code, a Chinese name, or either with a "::vip" or "::standard" suffix) into an English
 * or Chinese name, and clusterFlagIconPath turns it into a qrc flag path. Labels that match
 * nothing come back unchanged. The lookup helpers are checked directly, the table is checked for
 * unique entries that round-trip, and each flag resource is loaded to prove it is real 96x72
 * artwork.
 */
#include "countries.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QImage>
#include <QSet>

class TestCountries : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a label and the English name, Chinese name and flag path it must produce; an
    // empty flag means no code was found.
    void clusterNames_data()
    {
        QTest::addColumn<QString>("cluster");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("flag");

        const QString us = "qrc:/flags/us.png";
        QTest::newRow("code") << "US"
                              << "United States"
                              << "美国" << us;
        QTest::newRow("lower-case code") << "us"
                                         << "United States"
                                         << "美国" << us;
        QTest::newRow("code with spaces") << "  us "
                                          << "United States"
                                          << "美国" << us;
        QTest::newRow("chinese name") << "美国"
                                      << "United States"
                                      << "美国" << us;
        // A lower-case route suffix is stripped before the lookup. The next row shows that an
        // upper-case suffix is not stripped, so that whole label is kept and gets no flag.
        QTest::newRow("vip route key") << "美国::vip"
                                       << "United States"
                                       << "美国" << us;
        QTest::newRow("standard route key") << "美国::standard"
                                            << "United States"
                                            << "美国" << us;
        QTest::newRow("upper-case suffix stays") << "美国::VIP"
                                                 << "美国::VIP"
                                                 << "美国::VIP"
                                                 << "";
        QTest::newRow("japan") << "日本"
                               << "Japan"
                               << "日本"
                               << "qrc:/flags/jp.png";
        QTest::newRow("hong kong") << "香港::vip"
                                   << "Hong Kong"
                                   << "香港"
                                   << "qrc:/flags/hk.png";
        // An alias resolves to the same country as its full name, but the Chinese display gives
        // the full name, as both the Saudi and the Indonesia pairs show.
        QTest::newRow("saudi alias") << "沙特"
                                     << "Saudi Arabia"
                                     << "沙特阿拉伯"
                                     << "qrc:/flags/sa.png";
        QTest::newRow("saudi") << "沙特阿拉伯"
                               << "Saudi Arabia"
                               << "沙特阿拉伯"
                               << "qrc:/flags/sa.png";
        QTest::newRow("indonesia alias") << "印尼"
                                         << "Indonesia"
                                         << "印度尼西亚"
                                         << "qrc:/flags/id.png";
        QTest::newRow("indonesia") << "印度尼西亚"
                                   << "Indonesia"
                                   << "印度尼西亚"
                                   << "qrc:/flags/id.png";
        QTest::newRow("britain by code") << "GB"
                                         << "United Kingdom"
                                         << "英国"
                                         << "qrc:/flags/gb.png";
        QTest::newRow("britain by name") << "英国"
                                         << "United Kingdom"
                                         << "英国"
                                         << "qrc:/flags/gb.png";
        // UK has no table entry and so no name, yet a two-letter label still yields a path built
        // from its lower-case code. XX shows that such a path is formed even where no resource
        // exists.
        QTest::newRow("uk has a flag but no name") << "UK"
                                                   << "UK"
                                                   << "UK"
                                                   << "qrc:/flags/uk.png";
        QTest::newRow("unknown code") << "XX"
                                      << "XX"
                                      << "XX"
                                      << "qrc:/flags/xx.png";
        // English names are not looked up, so "Japan" gets no flag; a route suffix on it is still
        // stripped.
        QTest::newRow("english name") << "Japan"
                                      << "Japan"
                                      << "Japan"
                                      << "";
        QTest::newRow("english route key") << "Japan::vip"
                                           << "Japan"
                                           << "Japan"
                                           << "";
        // Only exact table names match, so traditional characters, extra text and non-ASCII
        // letters fall through unchanged.
        QTest::newRow("traditional characters") << "臺灣"
                                                << "臺灣"
                                                << "臺灣"
                                                << "";
        QTest::newRow("name with more text") << "日本东京"
                                             << "日本东京"
                                             << "日本东京"
                                             << "";
        QTest::newRow("non-ascii letters") << "ÄB"
                                           << "ÄB"
                                           << "ÄB"
                                           << "";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
    }

    void clusterNames()
    {
        QFETCH(QString, cluster);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        QFETCH(QString, flag);
        QCOMPARE(Countries::clusterDisplayName(cluster, "en"), english);
        QCOMPARE(Countries::clusterDisplayName(cluster, "zh"), chinese);
        QCOMPARE(Countries::clusterFlagIconPath(cluster), flag);
    }

    // Only a language starting with lower-case "zh-" selects the Chinese column, and even
    // "zh-Hant" gets that column. "ZH" and "zh_CN" fall back to English.
    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("taiwan");

        QTest::newRow("traditional gets the simplified column") << "zh-Hant"
                                                                << "台湾";
        QTest::newRow("any zh- language") << "zh-CN"
                                          << "台湾";
        QTest::newRow("english") << "en"
                                 << "Taiwan";
        QTest::newRow("japanese") << "ja"
                                  << "Taiwan";
        QTest::newRow("empty") << ""
                               << "Taiwan";
        QTest::newRow("upper-case zh") << "ZH"
                                       << "Taiwan";
        QTest::newRow("underscore region") << "zh_CN"
                                           << "Taiwan";
    }

    void languages()
    {
        QFETCH(QString, language);
        QFETCH(QString, taiwan);
        QCOMPARE(Countries::clusterDisplayName("TW", language), taiwan);
        if (language == "zh-Hant") {
            QCOMPARE(Countries::clusterDisplayName("HK", language), QString("香港"));
            QCOMPARE(Countries::clusterDisplayName("MO", language), QString("澳门"));
        }
    }

    // The per-code helpers trim and ignore case but return empty for codes outside the table, such
    // as UK. isoCodeForChineseLabel accepts only Chinese names and returns upper case.
    // isoCodeForLabel takes a code or a Chinese name and returns lower case, rejecting "H1" and
    // "USA".
    void lookups()
    {
        QCOMPARE(englishForIsoCode(" jp "), QString("Japan"));
        QCOMPARE(chineseForIsoCode("kr"), QString("韩国"));
        QCOMPARE(englishForIsoCode("UK"), QString());
        QCOMPARE(chineseForIsoCode(""), QString());
        QCOMPARE(isoCodeForChineseLabel(" 香港 "), QString("HK"));
        QCOMPARE(isoCodeForChineseLabel("HK"), QString());
        QCOMPARE(isoCodeForLabel("Hk"), QString("hk"));
        QCOMPARE(isoCodeForLabel(" 日本 "), QString("jp"));
        QCOMPARE(isoCodeForLabel("H1"), QString());
        QCOMPARE(isoCodeForLabel("USA"), QString());
    }

    void tableIsConsistent()
    {
        const QList<Country> &countries = knownCountries();
        // The two set sizes below must match this count, which proves that codes and Chinese names
        // are each unique.
        QCOMPARE(countries.size(), 56);
        QSet<QString> codes;
        QSet<QString> chineseNames;
        for (const Country &country : countries) {
            // Each Chinese name and code must also map back to this same entry through the lookup
            // helpers.
            QVERIFY2(country.isoCode.size() == 2 && country.isoCode == country.isoCode.toUpper(),
                     qPrintable(country.isoCode));
            codes.insert(country.isoCode);
            chineseNames.insert(country.chineseName);
            QCOMPARE(isoCodeForChineseLabel(country.chineseName), country.isoCode);
            QCOMPARE(englishForIsoCode(country.isoCode), country.englishName);
        }
        QCOMPARE(codes.size(), 56);
        QCOMPARE(chineseNames.size(), 56);
    }

    // Every code of the table has its flag, and so has "UK", which shows the British one.
    void everyFlagIsA96x72Resource()
    {
        QStringList codes;
        for (const Country &country : knownCountries())
            codes.append(country.isoCode.toLower());
        codes.append("uk");
        for (const QString &code : codes) {
            const QString path = Countries::clusterFlagIconPath(code).mid(3); // "qrc:/…" -> ":/…"
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path));
            QCOMPARE(image.size(), QSize(96, 72));
            QVERIFY(image.hasAlphaChannel());
            // Real artwork, not a placeholder: opaque and of more than one colour.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 255);
            // The opposite corner is the last pixel of a 96x72 image.
            QCOMPARE(qAlpha(image.pixel(95, 71)), 255);
            // The scan stops at the first pixel that differs from the top-left one, so a
            // single-colour image fails.
            bool varied = false;
            const QRgb first = image.pixel(0, 0);
            for (int y = 0; y < image.height() && !varied; ++y) {
                for (int x = 0; x < image.width() && !varied; ++x)
                    varied = image.pixel(x, y) != first;
            }
            QVERIFY2(varied, qPrintable(path));
        }
        // The UK flag must be pixel-identical to the British one, and xx.png must not exist.
        QCOMPARE(QImage(":/flags/uk.png"), QImage(":/flags/gb.png"));
        QVERIFY(QImage(":/flags/xx.png").isNull());
    }
};

BRINDLOW_TEST_MAIN(TestCountries)
#include "test_countries.moc"
