/*
 * Checks how the settings kept for each subscription URL are keyed, read, migrated and pruned.
 * Keys are the URL's UTF-8 bytes in URL-safe base64 without padding, with a padded variant kept
 * for old selection keys. Each test starts from cleared settings, writes through one QSettings,
 * and then checks the file through a fresh QSettings opened on the same file. Writers are scoped
 * or temporary so they are destroyed, and write to the file, before pruning and checking.
 */
#include "appSettings.h"
#include "programState.h"
#include "subscriptionSettings.h"
#include "testEnvironment.h"

#include <QApplication>

namespace {

const QString apiUrl = "https://api.brindlow.example/api/subscribe?token=abc123"; // 55 bytes: padded
const QString otherUrl = "https://api.brindlow.example/api/subscribe?token=zz9"; // 52 bytes: padded
const QString evenUrl = "abc"; // a multiple of three: no padding, one key

// A settings object of its own on the file, as another part of the program (or a restart) sees it.
QSettings reopened()
{
    // Opening the file again proves the values reached the file, not just one object's memory.
    return QSettings(AppSettings::create().fileName(), QSettings::IniFormat);
}

} // namespace

class TestSubscriptionSettings : public QObject
{
    Q_OBJECT

private slots:
    // Clearing before every test keeps keys from one test out of the key counts of another.
    void init() { ProgramState::clearSettings(); }

    void keys_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("padded");

        // The rows cover all three base64 remainders, so the padded form differs from the unpadded
        // one only when the byte count is not a multiple of three.
        QTest::newRow("multiple of three") << "abc"
                                           << "YWJj"
                                           << "YWJj";
        QTest::newRow("remainder one") << "abcd"
                                       << "YWJjZA"
                                       << "YWJjZA==";
        QTest::newRow("remainder two") << "abcde"
                                       << "YWJjZGU"
                                       << "YWJjZGU=";
        // These inputs produce the characters that URL-safe base64 uses in place of + and /, so
        // keys never hold a slash that QSettings would read as a group.
        QTest::newRow("url-safe minus") << "\?\?>"
                                        << "Pz8-"
                                        << "Pz8-";
        QTest::newRow("url-safe underscore") << "\?\?\?"
                                             << "Pz8_"
                                             << "Pz8_";
        QTest::newRow("subscription url")
            << apiUrl << "aHR0cHM6Ly9hcGkuYnJpbmRsb3cuZXhhbXBsZS9hcGkvc3Vic2NyaWJlP3Rva2VuPWFiYzEyMw"
            << "aHR0cHM6Ly9hcGkuYnJpbmRsb3cuZXhhbXBsZS9hcGkvc3Vic2NyaWJlP3Rva2VuPWFiYzEyMw==";
        QTest::newRow("utf-8 bytes") << "https://例.example/?token=x"
                                     << "aHR0cHM6Ly_kvosuZXhhbXBsZS8_dG9rZW49eA"
                                     << "aHR0cHM6Ly_kvosuZXhhbXBsZS8_dG9rZW49eA==";
    }

    void keys()
    {
        QFETCH(QString, url);
        QFETCH(QString, encoded);
        QFETCH(QString, padded);
        QCOMPARE(subscriptionTierSettingsKey(url), "Service/SubscriptionTier/" + encoded);
        QCOMPARE(selectionSettingsKey(url), "Service/LastSelection/" + encoded);
        // Only the legacy selection key keeps the padding. The tier key and the current selection
        // key drop it.
        QCOMPARE(legacySelectionSettingsKey(url), "Service/LastSelection/" + padded);
    }

    void emptyUrlHasNoKeys()
    {
        QCOMPARE(subscriptionTierSettingsKey(QString()), QString());
        QCOMPARE(selectionSettingsKey(QString()), QString());
        QCOMPARE(legacySelectionSettingsKey(QString()), QString());
        QCOMPARE(storedSubscriptionTier(QString()), QString());
    }

    void pruneMigratesLegacySelection()
    {
        {
            QSettings settings = AppSettings::create();
            // A value only under the old padded key must be moved to the new key when pruning.
            settings.setValue(legacySelectionSettingsKey(apiUrl), "JP-2");
        }
        // The URL is listed as current, so its selection is migrated and not pruned.
        pruneCachedSubscriptionSettings({ apiUrl });
        QSettings settings = reopened();
        QCOMPARE(settings.value(selectionSettingsKey(apiUrl)).toString(), QString("JP-2"));
        QVERIFY(!settings.contains(legacySelectionSettingsKey(apiUrl)));
    }

    void pruneKeepsCurrentOverLegacy()
    {
        {
            QSettings settings = AppSettings::create();
            settings.setValue(selectionSettingsKey(apiUrl), "[[auto]]");
            settings.setValue(legacySelectionSettingsKey(apiUrl), "JP-2");
        }
        // When both keys exist, the current value wins and the legacy key is still removed.
        pruneCachedSubscriptionSettings({ apiUrl });
        QSettings settings = reopened();
        QCOMPARE(settings.value(selectionSettingsKey(apiUrl)).toString(), QString("[[auto]]"));
        QVERIFY(!settings.contains(legacySelectionSettingsKey(apiUrl)));
    }

    void pruneKeepsTheSharedKey()
    {
        // With no padding the legacy and current keys are the same key, so removing the legacy key
        // must not delete the kept selection.
        QCOMPARE(legacySelectionSettingsKey(evenUrl), selectionSettingsKey(evenUrl));
        AppSettings::create().setValue(selectionSettingsKey(evenUrl), "[[cluster]]JP::vip");
        pruneCachedSubscriptionSettings({ evenUrl });
        QCOMPARE(reopened().value(selectionSettingsKey(evenUrl)).toString(), QString("[[cluster]]JP::vip"));
    }

    void pruneWithEmptyListTouchesOnlyItsKeys()
    {
        {
            QSettings settings = AppSettings::create();
            settings.setValue(selectionSettingsKey(apiUrl), "[[auto]]");
            settings.setValue(legacySelectionSettingsKey(otherUrl), "US-1");
            settings.setValue(subscriptionTierSettingsKey(apiUrl), "vip");
            settings.setValue("Service/mode", "tun");
            settings.setValue("Service/LastSelectionOld", "kept");
            settings.setValue("Auth/email", "user@example.com");
            settings.setValue("Language/current", "zh");
        }
        // An empty list keeps no subscription, so its selection and tier keys go. Of the seven
        // keys, four are left.
        pruneCachedSubscriptionSettings({});
        QSettings settings = reopened();
        QCOMPARE(settings.allKeys().size(), 4);
        QCOMPARE(settings.value("Service/mode").toString(), QString("tun"));
        // LastSelectionOld only shares a prefix with the LastSelection group, so pruning keeps it.
        QCOMPARE(settings.value("Service/LastSelectionOld").toString(), QString("kept"));
        QCOMPARE(settings.value("Auth/email").toString(), QString("user@example.com"));
        QCOMPARE(settings.value("Language/current").toString(), QString("zh"));
    }

    // After a fetch that lists two subscriptions the file holds exactly their tiers.
    void fetchKeepsOnlyListedTiers()
    {
        const QString droppedUrl = "https://api.brindlow.example/api/subscribe?token=gone";
        writeSubscriptionTiers({ { droppedUrl, SubscriptionTier::Vip } });
        AppSettings::create().setValue(selectionSettingsKey(droppedUrl), "[[auto]]");

        // Pruning runs before tiers are written. The listed URLs survive and the dropped URL loses
        // its tier and its selection.
        pruneCachedSubscriptionSettings({ apiUrl, QString(), otherUrl });
        // The entry with an empty URL has no key, so nothing is written for it.
        writeSubscriptionTiers({ { apiUrl, SubscriptionTier::Vip },
                                 { QString(), SubscriptionTier::Free },
                                 { otherUrl, SubscriptionTier::Free } });

        QSettings settings = reopened();
        QStringList keys = settings.allKeys();
        keys.sort();
        QStringList expected { subscriptionTierSettingsKey(apiUrl), subscriptionTierSettingsKey(otherUrl) };
        expected.sort();
        QCOMPARE(keys, expected);
        QCOMPARE(storedSubscriptionTier(apiUrl), QString("vip"));
        QCOMPARE(storedSubscriptionTier(otherUrl), QString("free"));
        QCOMPARE(storedSubscriptionTier(droppedUrl), QString());
    }

    void storedTierIsReturnedAsStored()
    {
        AppSettings::create().setValue(subscriptionTierSettingsKey(apiUrl), "gold");
        QCOMPARE(storedSubscriptionTier(apiUrl), QString("gold"));
        // The stored text comes back unchecked, and a tier name that is not known maps to None.
        QCOMPARE(tierFromKey(storedSubscriptionTier(apiUrl)), SubscriptionTier::None);
    }
};

BRINDLOW_TEST_MAIN(TestSubscriptionSettings)
#include "test_subscriptionSettings.moc"
