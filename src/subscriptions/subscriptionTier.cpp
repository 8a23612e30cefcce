/*
 * Converts tiers to and from their stored strings. It also classifies a backend plan as a tier,
 * from its trial flag and from keywords in its name. Backend timestamps are normalised to epoch
 * milliseconds.
 */
#include "subscriptionTier.h"

#include <QStringList>

QString tierString(SubscriptionTier tier)
{
    switch (tier) {
    case SubscriptionTier::Free:
        return QStringLiteral("free");
    case SubscriptionTier::VipTrial:
        return QStringLiteral("vip_trial");
    case SubscriptionTier::Vip:
        return QStringLiteral("vip");
    // No case returns here, so None falls through to the empty string below.
    case SubscriptionTier::None:
        break;
    }
    return QString();
}

// The comparison is exact, so "VIP" or " vip" gives None.
SubscriptionTier tierFromKey(const QString &key)
{
    if (key == QLatin1String("free"))
        return SubscriptionTier::Free;
    if (key == QLatin1String("vip_trial"))
        return SubscriptionTier::VipTrial;
    if (key == QLatin1String("vip"))
        return SubscriptionTier::Vip;
    return SubscriptionTier::None;
}

namespace {

// English keywords are searched in the lower-cased name, Chinese ones in the trimmed name as it
// stands. Both lists are plain substring tests, so the order only matters between the lists.
bool containsAny(const QString &lowered, const QString &trimmed, const QStringList &english,
                 const QStringList &chinese)
{
    for (const QString &word : english) {
        if (lowered.contains(word))
            return true;
    }
    for (const QString &word : chinese) {
        if (trimmed.contains(word))
            return true;
    }
    return false;
}

} // namespace

SubscriptionTier subscriptionTierForPlan(bool isTryOut, const QString &planName)
{
    if (isTryOut)
        return SubscriptionTier::VipTrial;

    static const QStringList freeEnglish { QStringLiteral("free claim"), QStringLiteral("free") };
    static const QStringList freeChinese { QStringLiteral("免费"), QStringLiteral("免費") };
    static const QStringList trialEnglish { QStringLiteral("register gift"), QStringLiteral("gift"),
                                            QStringLiteral("trial") };
    static const QStringList trialChinese { QStringLiteral("试用"), QStringLiteral("試用"),
                                            QStringLiteral("注册"), QStringLiteral("註冊") };

    // Traces: "Free Trial" lowers to "free trial", which contains "free", so the plan is Free.
    // "Register Gift" matches no free word, but "register gift" makes it VipTrial. "Premium"
    // matches neither list and is Vip.
    const QString trimmed = planName.trimmed();
    const QString lowered = trimmed.toLower();
    // "Free trial" is a free plan: the free test comes first.
    if (containsAny(lowered, trimmed, freeEnglish, freeChinese))
        return SubscriptionTier::Free;
    if (containsAny(lowered, trimmed, trialEnglish, trialChinese))
        return SubscriptionTier::VipTrial;
    return SubscriptionTier::Vip;
}

qint64 backendTimeToMsecs(qint64 value)
{
    // For example, 1,700,000,000 is read as seconds and becomes 1,700,000,000,000. A value of
    // 1,700,000,000,000 is already above this bound and is returned unchanged, as is 0.
    constexpr qint64 largestSeconds = 99'999'999'999LL;
    if (value >= 1 && value <= largestSeconds)
        return value * 1000;
    return value;
}
