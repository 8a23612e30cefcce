// TicketHandler: one ticket with its thread, new tickets, replies and closing. None of these
// renews a refused session; each reports its failure.

#include "ticketHandler.h"

#include "apiEndpoints.h"
#include "authHandler.h"
#include "contentBounds.h"
#include "errorPhrase.h"
#include "networkRequest.h"
#include "ticketImage.h"

#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>

namespace {

constexpr int TextReply = TicketHandler::TextReplyType;
constexpr int ImageReply = TicketHandler::ImageReplyType;
// An image reply carries up to a mebibyte.
constexpr int ImageReplyTimeoutMs = 120000;

QByteArray compact(const QJsonObject &body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

bool notLoggedIn(TicketHandler *handler)
{
    if (AuthHandler::getInstance()->isLoggedIn())
        return false;
    emit handler->operationFailed(ERROR_PHRASE("Not logged in"));
    return true;
}

// The picture of an image reply as the data URL a reply carries, or "" with *error set (*error is
// left alone on success). Reading, bounding and shrinking live in TicketImage, which the image
// benchmark and tests drive with their own limits.
QString prepareTicketImageContent(const QUrl &imageUrl, QString *error)
{
    return TicketImage::prepareContent(imageUrl, error);
}

} // namespace

bool TicketHandler::fetchTicketDetail(int ticketId)
{
    if (notLoggedIn(this))
        return false;
    setLoading(true);
    QUrl url(ApiEndpoints::Ticket::Detail);
    url.setQuery(QUrlQuery { { QStringLiteral("id"), QString::number(ticketId) } });
    const Reply reply = send(request(url).maxReplyBytes(ContentBounds::MaxThreadReplyBytes), "GET");
    if (reply.handlerGone())
        return false;
    if (reply.state == Reply::State::Failed && reply.error->isReplyTooLarge()
        && !reply.error->isAuthError()) {
        // Not the server's failure but our bound: the thread did not load, and won't.
        setLoading(false);
        emit ticketDetailRefused(ticketId);
        emit operationFailed(ERROR_PHRASE("Failed to fetch ticket detail"));
        return false;
    }
    if (!answered(reply))
        return false;

    const QJsonObject root = reply.document.object();
    if (!succeeded(API::replyMessage(root), ERROR_PHRASE("Failed to fetch ticket detail")))
        return false;
    m_detailTicket = bounded(API::fromJson<API::Ticket>(root.value(QLatin1String("data")).toObject()), true);
    setLoading(false);
    emit ticketDetailFetched();
    return true;
}

bool TicketHandler::createTicket(const QString &title, const QString &description)
{
    if (notLoggedIn(this))
        return false;
    setLoading(true);
    NetworkRequest pending = request(QUrl(ApiEndpoints::Ticket::Create));
    pending.body(
        compact({ { QStringLiteral("title"), title }, { QStringLiteral("description"), description } }));
    const Reply reply = send(pending, "POST");
    if (reply.handlerGone() || !answered(reply))
        return false;

    const QJsonObject root = reply.document.object();
    if (!succeeded(API::replyMessage(root), ERROR_PHRASE("Failed to create ticket")))
        return false;
    // Every cached page may now lack the ticket; the shown list stays until the page asks again.
    dropCachedPages();
    setLoading(false);
    emit ticketCreated(API::fromJson<API::Ticket>(root.value(QLatin1String("data")).toObject()).id);
    return true;
}

bool TicketHandler::closeTicket(int ticketId)
{
    if (notLoggedIn(this))
        return false;
    setLoading(true);
    NetworkRequest pending = request(QUrl(ApiEndpoints::Ticket::Update));
    pending.body(compact({ { QStringLiteral("id"), ticketId }, { QStringLiteral("status"), 4 } }));
    const Reply reply = send(pending, "PUT");
    if (reply.handlerGone() || !answered(reply))
        return false;

    if (!reply.accepted) {
        setLoading(false);
        emit operationFailed(ERROR_PHRASE("Failed to close ticket"));
        return false;
    }
    dropCachedPages();
    setLoading(false);
    emit ticketClosed();
    return true;
}

bool TicketHandler::createFollow(int ticketId, const QString &content)
{
    return createFollowWithType(ticketId, content, TextReply);
}

bool TicketHandler::createFollowWithType(int ticketId, const QString &content, int type)
{
    if (notLoggedIn(this))
        return false;
    setLoading(true);
    NetworkRequest pending = request(QUrl(ApiEndpoints::Ticket::Follow));
    pending.body(compact({ { QStringLiteral("ticket_id"), ticketId },
                           { QStringLiteral("from"), QStringLiteral("User") },
                           { QStringLiteral("type"), type },
                           { QStringLiteral("content"), content } }));
    if (type == ImageReply)
        pending.timeout(ImageReplyTimeoutMs);
    const Reply reply = send(pending, "POST");
    if (reply.handlerGone() || !answered(reply))
        return false;

    const auto created = API::fromJson<API::CreateFollowResponse>(reply.document.object());
    if (!succeeded(created.msg,
                   type == ImageReply ? ERROR_PHRASE("Failed to upload ticket image")
                                      : ERROR_PHRASE("Failed to create reply")))
        return false;
    setLoading(false);
    // The thread itself is brought up to date by the page's next detail fetch.
    emit followCreated();
    return true;
}

bool TicketHandler::createImageFollow(int ticketId, const QUrl &imageUrl)
{
    // One image at a time, and never beside another request of the handler.
    if (m_isUploadingImage || m_isLoading)
        return false;
    if (notLoggedIn(this))
        return false;

    setUploadingImage(true);
    QString error;
    const QString dataUrl = prepareTicketImageContent(imageUrl, &error);
    if (dataUrl.isEmpty()) {
        setUploadingImage(false);
        emit operationFailed(error);
        return false;
    }
    const QPointer<TicketHandler> self(this);
    const bool accepted = createFollowWithType(ticketId, dataUrl, ImageReply);
    if (self)
        setUploadingImage(false);
    return accepted;
}
