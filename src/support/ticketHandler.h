#pragma once

#include "apiTicket.h"
#include "networkError.h"

#include <QHash>
#include <QJsonDocument>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

class NetworkRequest;

// The support desk: the user's tickets page by page, one ticket with its thread, new tickets,
// text and image replies, closing. Published to QML as `ticket`; the ticket page is its only user.
//
// Requests are synchronous and wait in the request layer's nested event loop, where timers, input
// and other replies keep running, so QML may call in again meanwhile. Every reply is checked on
// return: a handler destroyed during the wait is never touched, and a reply that belongs to an
// account that has since logged out (or been replaced) is dropped.
//
// List pages are cached per account, page, size and status; every change of the log-in state
// drops the cache, the shown list and the open ticket.
class TicketHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int ticketCount READ ticketCount NOTIFY ticketsChanged)
    Q_PROPERTY(int totalTickets READ totalTickets NOTIFY ticketsChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY ticketsChanged)
    Q_PROPERTY(int pageSize READ pageSize NOTIFY ticketsChanged)
    Q_PROPERTY(bool isUploadingImage READ isUploadingImage NOTIFY isUploadingImageChanged)

public:
    // One cached list page, as a successful fetch left the shown list.
    struct TicketListCache
    {
        std::vector<API::Ticket> tickets;
        int page = 1;
        int size = 10;
        qint64 total = 0;
        qint64 fetchedAt = 0;
    };

    // A reply's `type`: text, or an image as a data URL.
    static constexpr int TextReplyType = 1;
    static constexpr int ImageReplyType = 2;

    // The program uses getInstance(); tests make their own.
    explicit TicketHandler(QObject *parent = nullptr);
    ~TicketHandler() override;
    static TicketHandler *getInstance();

    bool isLoading() const { return m_isLoading; }
    bool isUploadingImage() const { return m_isUploadingImage; }
    int ticketCount() const { return static_cast<int>(m_ticketList.size()); }
    int totalTickets() const { return static_cast<int>(m_totalTickets); }
    qint64 totalTicketsWhole() const { return m_totalTickets; }
    int currentPage() const { return m_currentPage; }
    int pageSize() const { return m_pageSize; }
    qint64 listFetchedAt() const { return m_listFetchedAt; }
    std::vector<API::Ticket> tickets() const { return m_ticketList; }

public slots:
    bool fetchTickets(int page = 1, int size = 10, int status = -1);
    bool ensureTickets(int page = 1, int size = 10, int status = -1);
    bool fetchTicketDetail(int ticketId);
    bool createTicket(const QString &title, const QString &description);
    bool createFollow(int ticketId, const QString &content);
    bool createImageFollow(int ticketId, const QUrl &imageUrl);
    bool closeTicket(int ticketId);
    QVariantMap getTicket(int index) const;
    QVariantMap getDetailTicket() const;
    QVariantList getFollows() const;
    // Status first, unlike the fetches.
    bool hasFetchedTickets(int status = -1, int page = 1, int size = 10) const;
    void invalidateCache();

signals:
    void isLoadingChanged();
    void ticketsChanged();
    void ticketDetailFetched();
    void ticketCreated(int ticketId);
    void followCreated();
    void ticketClosed();
    void isUploadingImageChanged();
    void operationFailed(const QString &error);
    // The thread of `ticketId` is past what the window reads (ContentBounds::MaxThreadReplyBytes):
    // asking again brings the same refusal, so the page stops asking until the ticket is opened
    // again. Followed by operationFailed.
    void ticketDetailRefused(int ticketId);

private:
    // What a synchronous request came back with.
    struct Reply
    {
        enum class State
        {
            Answered, // `document` (or `accepted` for a PUT) holds the reply
            Failed, // `error` holds the failure
            Stale, // the log-in state changed during the wait: drop it
            HandlerGone // destroyed during the wait: touch nothing
        };
        State state = State::Answered;
        // Then not even a member function may be called any more.
        bool handlerGone() const { return state == State::HandlerGone; }
        QJsonDocument document;
        bool accepted = false;
        std::optional<NetworkError> error;
    };

    void setLoading(bool loading);
    void setUploadingImage(bool uploading);
    void handleNetworkError(const NetworkError &error);
    // True when the reply arrived and the caller goes on with it (and clears isLoading itself,
    // once its state is in place). Otherwise the operation ends here: a failure is reported, a
    // stale reply dropped, with isLoading cleared first. Never called for a handler that is gone.
    bool answered(const Reply &reply);
    QString ticketCacheKey(const QString &owner, int page, int size, int status) const;
    bool applyCachedTickets(const QString &key);
    bool createFollowWithType(int ticketId, const QString &content, int type);
    void dropCachedPages();
    void onLoggedInChanged();

    // Sends with the current session's token and waits.
    Reply send(NetworkRequest pending, const QByteArray &verb);
    static NetworkRequest request(const QUrl &url);
    // True for a reply msg of "success"; otherwise ends the operation: clears isLoading and
    // reports msg, or `fallback` when the backend gave none.
    bool succeeded(const QString &msg, const QString &fallback);

    static QVariantMap ticketToMap(const API::Ticket &ticket);
    // The ticket as the window may lay it out (see contentBounds.h): title and texts cut, and
    // (`withReplies`) image replies that are no picture, or a larger one than a thread decodes,
    // left empty. The replies of a listed ticket are never shown.
    static API::Ticket bounded(API::Ticket ticket, bool withReplies);

    bool m_isLoading = false;
    bool m_isUploadingImage = false;
    std::vector<API::Ticket> m_ticketList;
    QHash<QString, TicketListCache> m_ticketListCache;
    API::Ticket m_detailTicket;
    int m_currentPage = 1;
    int m_pageSize = 10;
    qint64 m_totalTickets = 0;
    qint64 m_listFetchedAt = 0;
    // Moves on with every change of the log-in state; a reply sent under an older value is stale.
    quint64 m_sessionGeneration = 0;
};
