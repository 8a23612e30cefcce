#pragma once

#include "fakeObject.h"

#include <QUrl>

// Stands in for the ticket handler `ticket`. The current list page is the property `tickets`
// (ticket maps); the open thread is `detailTicket` with its replies `follows`. Requests are
// logged and answer true unless a test sets another result; hasFetchedTickets answers false
// unless set, e.g. setResult("hasFetchedTickets(4,1,50)", true).
class FakeTicketHandler : public FakeObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading MEMBER m_isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isUploadingImage MEMBER m_isUploadingImage NOTIFY isUploadingImageChanged)
    // The current list page
    Q_PROPERTY(QVariantList tickets MEMBER m_tickets NOTIFY ticketsChanged)
    Q_PROPERTY(int ticketCount READ ticketCount NOTIFY ticketsChanged)
    Q_PROPERTY(int totalTickets MEMBER m_totalTickets NOTIFY ticketsChanged)
    Q_PROPERTY(int currentPage MEMBER m_currentPage NOTIFY ticketsChanged)
    Q_PROPERTY(int pageSize MEMBER m_pageSize NOTIFY ticketsChanged)
    // The open thread; set it, then raise ticketDetailFetched().
    Q_PROPERTY(QVariantMap detailTicket MEMBER m_detailTicket)
    Q_PROPERTY(QVariantList follows MEMBER m_follows)

public:
    explicit FakeTicketHandler(QObject *parent = nullptr)
        : FakeObject(QStringLiteral("ticket"), parent)
    {
    }

    int ticketCount() const { return static_cast<int>(m_tickets.size()); }

    // Lists
    Q_INVOKABLE bool fetchTickets(int page = 1, int size = 10, int status = -1)
    {
        return record("fetchTickets", { page, size, status }, true).toBool();
    }
    Q_INVOKABLE bool ensureTickets(int page = 1, int size = 10, int status = -1)
    {
        return record("ensureTickets", { page, size, status }, true).toBool();
    }
    // The status comes first here, as in the real handler.
    Q_INVOKABLE bool hasFetchedTickets(int status = -1, int page = 1, int size = 10) const
    {
        return answer("hasFetchedTickets", { status, page, size }, false).toBool();
    }
    Q_INVOKABLE QVariantMap getTicket(int index) const { return itemAt(m_tickets, index); }
    Q_INVOKABLE void invalidateCache() { record("invalidateCache"); }

    // One ticket's thread
    Q_INVOKABLE bool fetchTicketDetail(int ticketId)
    {
        return record("fetchTicketDetail", { ticketId }, true).toBool();
    }
    Q_INVOKABLE QVariantMap getDetailTicket() const { return m_detailTicket; }
    Q_INVOKABLE QVariantList getFollows() const { return m_follows; }

    // Writing
    Q_INVOKABLE bool createTicket(const QString &title, const QString &description)
    {
        return record("createTicket", { title, description }, true).toBool();
    }
    Q_INVOKABLE bool createFollow(int ticketId, const QString &content)
    {
        return record("createFollow", { ticketId, content }, true).toBool();
    }
    Q_INVOKABLE bool createImageFollow(int ticketId, const QUrl &imageUrl)
    {
        return record("createImageFollow", { ticketId, imageUrl }, true).toBool();
    }
    Q_INVOKABLE bool closeTicket(int ticketId) { return record("closeTicket", { ticketId }, true).toBool(); }

signals:
    void isLoadingChanged();
    void isUploadingImageChanged();
    void ticketsChanged();
    void ticketDetailFetched();
    void ticketCreated(int ticketId);
    void followCreated();
    void ticketClosed();
    void operationFailed(const QString &error);
    void ticketDetailRefused(int ticketId);

private:
    bool m_isLoading = false;
    bool m_isUploadingImage = false;
    QVariantList m_tickets;
    int m_totalTickets = 0;
    int m_currentPage = 1;
    int m_pageSize = 10;
    QVariantMap m_detailTicket;
    QVariantList m_follows;
};
