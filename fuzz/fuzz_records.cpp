// Arbitrary bytes as a backend reply: parsed as JSON and read into every record the handlers
// read, through the subscription-list check, and as the body of a failed reply. Beyond the
// sanitizers it checks what the pages rely on: a list reply is either refused or read whole, and
// an error text is one short line.

#include "api.h"
#include "networkError.h"
#include "subscriptionListReply.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

namespace {

template<typename T> void readAs(const QJsonObject &object)
{
    const T record = API::fromJson<T>(object);
    (void)record;
}

void readEveryRecord(const QJsonObject &root)
{
    readAs<API::LoginResponse>(root);
    readAs<API::SendCodeResponse>(root);
    readAs<API::CheckCodeResponse>(root);
    readAs<API::SiteConfigResponse>(root);
    readAs<API::GlobalConfigResponse>(root);
    readAs<API::PortalSubscribeListResponse>(root);
    readAs<API::PaymentMethodListResponse>(root);
    readAs<API::PreOrderResponse>(root);
    readAs<API::PurchaseResponse>(root);
    readAs<API::CheckoutResponse>(root);
    readAs<API::OrderDetailResponse>(root);
    readAs<API::CreateFollowResponse>(root);
    readAs<API::AnnouncementListResponse>(root);
    const QJsonObject data = root.value(QLatin1String("data")).toObject();
    readAs<API::User>(data);
    const QJsonArray list = data.value(QLatin1String("list")).toArray();
    if (API::arrayFromJson<API::Ticket>(list).size() != size_t(list.size()))
        std::abort();
    (void)API::arrayFromJson<API::UserSubscribeItem>(list);
    (void)API::arrayFromJson<API::Subscribe>(list);
}

void checkListReply(const QJsonObject &root)
{
    const SubscriptionListReply reply = readSubscriptionListReply(root);
    switch (reply.outcome) {
    case SubscriptionListReply::Outcome::Success:
        if (reply.records.size() > size_t(SubscriptionListLimits::MaxRecords) || !reply.problem.isEmpty())
            std::abort();
        break;
    case SubscriptionListReply::Outcome::Malformed:
        if (!reply.records.empty() || reply.problem.isEmpty())
            std::abort();
        break;
    case SubscriptionListReply::Outcome::Failure:
        if (!reply.records.empty() || reply.msg == API::SuccessMsg)
            std::abort();
        break;
    }
}

void checkErrorText(const QByteArray &body)
{
    const QString message = NetworkError::messageFromBody(body, QStringLiteral("transport"));
    if (message.size() > NetworkError::MaxExcerptChars + 1)
        std::abort();
    for (const QChar c : message) {
        if (c.unicode() < 0x20)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QJsonDocument document = QJsonDocument::fromJson(input);
    const QJsonObject root = document.object();
    readEveryRecord(root);
    checkListReply(root);
    checkErrorText(input);
    return 0;
}
