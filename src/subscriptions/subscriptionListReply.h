#pragma once

#include "apiSubscribe.h"

#include <QJsonObject>
#include <QString>

#include <vector>

// The reply of the user-subscription list, read and checked before anything is acted on. A
// "success" whose payload doesn't have the shape of a subscription list (a list that isn't an
// array, records of the wrong kinds, far more records than any account has) is no list at all:
// taken as an empty one it would prune every remembered route and tier of the user.
struct SubscriptionListReply
{
    enum class Outcome
    {
        Success, // msg "success" and a well-formed list (missing or null means empty)
        Failure, // msg is not "success": the backend's reason, possibly empty
        Malformed // msg "success" but no readable list
    };

    Outcome outcome = Outcome::Failure;
    QString msg;
    std::vector<API::UserSubscribeItem> records; // Success only, in reply order
    QString problem; // Malformed only: what was wrong, for the log
};

namespace SubscriptionListLimits {
// Records in one reply, expired ones included. An account holds a handful; a list this long
// is a broken or hostile backend.
constexpr int MaxRecords = 100;
// Distinct node lists one fetch downloads. An account holds one to three live plans; with
// SubscriptionHandler::MaxNodesPerSubscription this bounds what is stored (and read back at every
// start) at 16,000 outbounds.
constexpr int MaxNodeLists = 8;
} // namespace SubscriptionListLimits

SubscriptionListReply readSubscriptionListReply(const QJsonObject &root);
