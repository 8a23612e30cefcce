/*
 * TicketHandler is one shared object that keeps the signed-in user's tickets: the page on show, a
 * cache of fetched pages keyed by account, page, size and status, and the open ticket with its
 * replies. It hands these to the interface as variant maps. Any log-in change raises a session
 * generation and clears all of it. Requests go through send(), which sorts each reply as answered,
 * failed, stale (the session changed while it was under way) or gone (the handler no longer
 * exists). answered() then ends the loading state and reports failures. bounded() cuts titles,
 * messages and image replies before they are kept.
 */
#include "ticketHandler.h"

#include "contentBounds.h"
#include "pictureGate.h"

#include "authHandler.h"
#include "errorPhrase.h"
#include "networkRequest.h"
#include "supportRequests.h"

#include <QDebug>
#include <QPointer>

// The list fetch lives in ticketHandlerList.cpp, the other operations in ticketHandlerActions.cpp,
// the image preparation in ticketImage.cpp.

TicketHandler::TicketHandler(QObject *parent)
    : QObject(parent)
{
    // Every change of log-in state, in or out, goes through onLoggedInChanged, so nothing of one
    // account outlives it.
    connect(AuthHandler::getInstance(), &AuthHandler::isLoggedInChanged, this,
            &TicketHandler::onLoggedInChanged);
}

TicketHandler::~TicketHandler() = default;

TicketHandler *TicketHandler::getInstance()
{
    static TicketHandler instance;
    return &instance;
}

// send() compares this counter after each call, so replies to requests started before the change
// come back as Stale.
void TicketHandler::onLoggedInChanged()
{
    // Whatever is still on its way was asked for by the previous session.
    ++m_sessionGeneration;
    invalidateCache();
}

// The early return spares a ticketsChanged signal when nothing is held. m_pageSize is left as it
// was.
void TicketHandler::invalidateCache()
{
    // The open ticket counts too: after a log-in change it belongs to the previous account.
    if (m_ticketList.empty() && m_ticketListCache.isEmpty() && m_listFetchedAt == 0 && m_detailTicket.id == 0)
        return;
    m_ticketList.clear();
    m_ticketListCache.clear();
    m_detailTicket = API::Ticket();
    m_currentPage = 1;
    m_totalTickets = 0;
    m_listFetchedAt = 0;
    emit ticketsChanged();
}

// Only the cache is forgotten: the list on show stays and no signal is sent, but the next
// ensureTickets for any page fetches again.
void TicketHandler::dropCachedPages()
{
    m_ticketListCache.clear();
    m_listFetchedAt = 0;
}

void TicketHandler::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void TicketHandler::setUploadingImage(bool uploading)
{
    if (m_isUploadingImage == uploading)
        return;
    m_isUploadingImage = uploading;
    emit isUploadingImageChanged();
}

void TicketHandler::handleNetworkError(const NetworkError &error)
{
    emit operationFailed(SupportRequests::failureText(error));
}

NetworkRequest TicketHandler::request(const QUrl &url)
{
    return SupportRequests::authorized(url, AuthHandler::getInstance()->authToken());
}

// The message must equal API::SuccessMsg exactly. Otherwise loading ends and the server's message
// is reported, or `fallback` when the message is empty.
bool TicketHandler::succeeded(const QString &msg, const QString &fallback)
{
    if (msg == API::SuccessMsg)
        return true;
    setLoading(false);
    emit operationFailed(msg.isEmpty() ? fallback : msg);
    return false;
}

// Any verb other than PUT or POST is sent as GET. A PUT fills only `accepted`, the others only
// `document`. The handler pointer and the generation are taken before the call, because during it
// the handler may be destroyed or the session may change.
TicketHandler::Reply TicketHandler::send(NetworkRequest pending, const QByteArray &verb)
{
    const QPointer<TicketHandler> self(this);
    const quint64 generation = m_sessionGeneration;
    Reply reply;
    try {
        if (verb == "PUT")
            reply.accepted = pending.put();
        else if (verb == "POST")
            reply.document = pending.post();
        else
            reply.document = pending.get();
    } catch (const NetworkError &error) {
        reply.state = Reply::State::Failed;
        reply.error = error;
    }
    // This is tested before any member is read, since m_sessionGeneration would belong to an
    // object that is gone.
    if (!self) {
        reply.state = Reply::State::HandlerGone;
        return reply;
    }
    // A stale reply keeps its document, but answered() refuses it without telling the user.
    if (generation != m_sessionGeneration) {
        qDebug() << "[TicketHandler] Dropping a reply of the previous session";
        reply.state = Reply::State::Stale;
    }
    return reply;
}

// Only a Failed reply produces a message. A Stale or HandlerGone reply ends loading silently.
bool TicketHandler::answered(const Reply &reply)
{
    if (reply.state == Reply::State::Answered)
        return true;
    setLoading(false);
    if (reply.state == Reply::State::Failed)
        handleNetworkError(*reply.error);
    return false;
}

// For example, owner "a@b", page 2, size 10 and status 0 give "a@b:2:10:0".
QString TicketHandler::ticketCacheKey(const QString &owner, int page, int size, int status) const
{
    // The numbers go in first, so that a "%1" in an account name stays as it is.
    return QStringLiteral(":%1:%2:%3").arg(page).arg(size).arg(status).prepend(owner);
}

// Besides the tickets, this restores the page, size, total and fetch time that the cached page
// had, so the interface sees the page exactly as it was fetched.
bool TicketHandler::applyCachedTickets(const QString &key)
{
    const auto entry = m_ticketListCache.constFind(key);
    if (entry == m_ticketListCache.cend())
        return false;
    m_ticketList = entry->tickets;
    m_currentPage = entry->page;
    m_pageSize = entry->size;
    m_totalTickets = entry->total;
    m_listFetchedAt = entry->fetchedAt;
    emit ticketsChanged();
    return true;
}

// A logged-out user has no pages. Keys carry the account's email, so another account's pages never
// match.
bool TicketHandler::hasFetchedTickets(int status, int page, int size) const
{
    AuthHandler *auth = AuthHandler::getInstance();
    if (!auth->isLoggedIn())
        return false;
    return m_ticketListCache.contains(ticketCacheKey(auth->userEmail(), page, size, status));
}

// A cached page is applied at once and counts as success. Otherwise the result is whatever
// fetchTickets returns.
bool TicketHandler::ensureTickets(int page, int size, int status)
{
    AuthHandler *auth = AuthHandler::getInstance();
    if (!auth->isLoggedIn()) {
        emit operationFailed(ERROR_PHRASE("Not logged in"));
        return false;
    }
    if (applyCachedTickets(ticketCacheKey(auth->userEmail(), page, size, status)))
        return true;
    return fetchTickets(page, size, status);
}

// Without replies, only the title and description are cut. Text replies are elided to the message
// bound.
API::Ticket TicketHandler::bounded(API::Ticket ticket, bool withReplies)
{
    ticket.title = ContentBounds::shownLine(ticket.title, ContentBounds::MaxTitleChars);
    ticket.description = ContentBounds::elided(ticket.description, ContentBounds::MaxMessageChars);
    if (!withReplies)
        return ticket;
    for (API::TicketFollow &follow : ticket.follow) {
        if (follow.type != ImageReplyType) {
            follow.content = ContentBounds::elided(follow.content, ContentBounds::MaxMessageChars);
            continue;
        }
        // Only the first bytes are walked here, on every fetch of the thread: enough for the
        // container's header and what precedes the pixels. The whole picture passes the gate
        // again where it is decoded, off the window's thread.
        const auto head
            = PictureGate::inlineBytes(follow.content, ContentBounds::MaxImageReplyChars, 256 * 1024);
        PictureGate::Limits limits;
        limits.prefixOnly = true;
        // An image reply whose data address cannot be read, or whose header the gate refuses,
        // keeps its place in the thread with empty content.
        if (!head || !PictureGate::admit(*head, limits))
            follow.content.clear();
    }
    return ticket;
}

// The keys are the interface's names: the title goes out as subject, the description as content.
QVariantMap TicketHandler::ticketToMap(const API::Ticket &ticket)
{
    return QVariantMap {
        { QStringLiteral("id"), ticket.id },
        { QStringLiteral("subject"), ticket.title },
        { QStringLiteral("content"), ticket.description },
        { QStringLiteral("status"), ticket.status },
        { QStringLiteral("created_at"), double(ticket.created_at) },
        { QStringLiteral("updated_at"), double(ticket.updated_at) },
    };
}

// An index outside the list gives an empty map rather than failing.
QVariantMap TicketHandler::getTicket(int index) const
{
    if (index < 0 || index >= ticketCount())
        return {};
    return ticketToMap(m_ticketList[size_t(index)]);
}

// An id of 0 means no ticket is open, and an empty map is returned.
QVariantMap TicketHandler::getDetailTicket() const
{
    if (m_detailTicket.id == 0)
        return {};
    QVariantMap map = ticketToMap(m_detailTicket);
    map.insert(QStringLiteral("follow_count"), int(m_detailTicket.follow.size()));
    return map;
}

// With no ticket open the follow list is empty, so this returns an empty list.
QVariantList TicketHandler::getFollows() const
{
    QVariantList follows;
    follows.reserve(qsizetype(m_detailTicket.follow.size()));
    for (const API::TicketFollow &follow : m_detailTicket.follow) {
        follows.append(QVariantMap {
            { QStringLiteral("id"), follow.id },
            { QStringLiteral("ticket_id"), follow.ticket_id },
            { QStringLiteral("from"), follow.from },
            { QStringLiteral("type"), follow.type },
            { QStringLiteral("content"), follow.content },
            { QStringLiteral("created_at"), double(follow.created_at) },
            // Only the client's own exact word marks the user's side; anything else is staff.
            { QStringLiteral("is_admin"), follow.from != QLatin1String("User") },
        });
    }
    return follows;
}
