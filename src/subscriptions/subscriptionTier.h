#pragma once

#include <QString>
#include <QtGlobal>

// A subscription's tier decides which routes it may use. A higher number is a better tier: the
// subscription list is ordered by it.
enum class SubscriptionTier
{
    None = 0, // only from text that is not a tier string
    Free = 1,
    VipTrial = 2,
    Vip = 3,
};

// The tier string that QML, the settings file and the translation keys see: "free", "vip_trial",
// "vip", and "" for no tier.
QString tierString(SubscriptionTier tier);

// Exact inverse of tierString: case-sensitive, untrimmed; any other text (the empty text too) is None.
SubscriptionTier tierFromKey(const QString &key);

// The tier of a plan as the backend describes it: the trial flag wins, then free keywords, then
// trial keywords in the plan name; everything else (an empty name too) is vip. Never None.
SubscriptionTier subscriptionTierForPlan(bool isTryOut, const QString &planName);

// The backend sends times as epoch seconds or epoch milliseconds in the same fields: 1 to
// 99,999,999,999 is seconds, anything else (0 and negatives included) is taken as milliseconds.
qint64 backendTimeToMsecs(qint64 value);
