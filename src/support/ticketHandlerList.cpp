// TicketHandler: one page of the ticket list. The only request of the handler that renews a
// refused session: when the reply's msg reads as an authentication failure, the account handler
// is asked once for a renewed token and the same page is asked for once more with it.

#include "ticketHandler.h"

#include "apiCommon.h"
#include "apiEndpoints.h"
#include "authHandler.h"
#include "contentBounds.h"
#include "errorPhrase.h"
#include "networkRequest.h"
#include "supportRequests.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QPointer>

bool TicketHandler::fetchTickets(int page, int size, int status)
{
    AuthHandler *auth = AuthHandler::getInstance();
    if (!auth->isLoggedIn()) {
        emit operationFailed(ERROR_PHRASE("Not logged in"));
        return false;
    }
    // Busy: nothing starts; the running request ends with signals of its own.
    if (m_isLoading)
        return true;

    setLoading(true);
    // A list without a status is the tickets that are still open.
    QList<QPair<QString, QString>> filter;
    if (status >= 0)
        filter.append({ QStringLiteral("status"), QString::number(status) });
    const QUrl url = SupportRequests::pagedUrl(ApiEndpoints::Ticket::List, page, size, filter);
    QString token = auth->authToken();
    Reply reply = send(SupportRequests::authorized(url, token), "GET");
    if (reply.handlerGone())
        return false;

    if (reply.state == Reply::State::Answered) {
        const QString msg = API::replyMessage(reply.document.object());
        if (msg != API::SuccessMsg && API::looksLikeAuthFailureMessage(msg)) {
            // The renewal may log in again in a nested event loop of its own.
            const QPointer<TicketHandler> self(this);
            const quint64 generation = m_sessionGeneration;
            qDebug() << "[TicketHandler] Session refused, renewing it once";
            const bool recovered = auth->recoverFromAuthFailure(token);
            if (!self)
                return false;
            if (generation != m_sessionGeneration) {
                reply.state = Reply::State::Stale;
            } else if (recovered) {
                token = auth->authToken();
                if (!token.isEmpty())
                    reply = send(SupportRequests::authorized(url, token), "GET");
                if (reply.handlerGone())
                    return false;
            }
        }
    }
    if (!answered(reply))
        return false;

    const QJsonObject root = reply.document.object();
    const QString msg = API::replyMessage(root);
    if (msg != API::SuccessMsg) {
        setLoading(false);
        if (API::looksLikeAuthFailureMessage(msg))
            emit operationFailed(ERROR_PHRASE("Authentication expired, please log in again"));
        else if (msg.isEmpty())
            emit operationFailed(ERROR_PHRASE("Failed to fetch tickets"));
        else
            emit operationFailed(msg);
        return false;
    }

    const QJsonObject data = root.value(QLatin1String("data")).toObject();
    // Page and size as the backend answered; the cache key is what was asked for.
    m_ticketList = API::Read::list<API::Ticket>(data.value(QLatin1String("list")), ContentBounds::MaxTickets);
    for (API::Ticket &listed : m_ticketList)
        listed = bounded(std::move(listed), false);
    m_currentPage = API::Read::int32(data.value(QLatin1String("page")));
    m_pageSize = API::Read::int32(data.value(QLatin1String("size")));
    m_totalTickets = API::Read::int64(data.value(QLatin1String("total")));
    m_listFetchedAt = QDateTime::currentMSecsSinceEpoch();
    m_ticketListCache.insert(
        ticketCacheKey(auth->userEmail(), page, size, status),
        TicketListCache { m_ticketList, m_currentPage, m_pageSize, m_totalTickets, m_listFetchedAt });
    setLoading(false);
    emit ticketsChanged();
    return true;
}
