#pragma once

#include "apiTicket.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <vector>

class InlinePictures;
class NetworkError;

// An announcement as the window shows it: title cut, content cleaned, and the content's words for
// screen readers, worked out once when the list arrives.
struct ShownAnnouncement : API::Announcement
{
    QString contentText;
};

// The service's announcements, in two lists that belong to the logged-in account: the pop-up
// list, fetched silently after every log-in and session restore (never after a registration),
// whose first item the main window shows; and the announcement page's list, pinned items first.
// Published to QML as `announcement`.
//
// The page's fetches are synchronous (they wait in the request layer's nested event loop); the
// pop-up fetch is asynchronous. A reply that arrives after the log-in state changed, or after
// the handler is gone, changes nothing.
class AnnouncementHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int popupAnnouncementCount READ popupAnnouncementCount NOTIFY popupAnnouncementsChanged)
    Q_PROPERTY(int pageAnnouncementCount READ pageAnnouncementCount NOTIFY pageAnnouncementsChanged)
    Q_PROPERTY(
        bool hasFetchedPageAnnouncements READ hasFetchedPageAnnouncements NOTIFY pageAnnouncementsChanged)
    // Moves on whenever a picture inlinePicture() was asked for is ready: the dialog then lays
    // its content out again and finds it.
    Q_PROPERTY(int decodedPictures READ decodedPictures NOTIFY decodedPicturesChanged)

public:
    // The program uses getInstance(); tests make their own.
    explicit AnnouncementHandler(QObject *parent = nullptr);
    ~AnnouncementHandler() override;
    static AnnouncementHandler *getInstance();

    bool isLoading() const { return m_isLoading; }
    int popupAnnouncementCount() const { return static_cast<int>(m_popupAnnouncements.size()); }
    int pageAnnouncementCount() const { return static_cast<int>(m_pageAnnouncements.size()); }
    bool hasFetchedPageAnnouncements() const;
    int decodedPictures() const;

public slots:
    bool fetchPopupAnnouncements(int page = 1, int size = 10);
    bool fetchPageAnnouncements(int page = 1, int size = 50);
    bool ensurePageAnnouncements(int page = 1, int size = 50);
    QVariantMap getPopupAnnouncement(int index) const;
    QVariantMap getPageAnnouncement(int index) const;
    // A picture of an announcement's content for the dialog's rich text, which asks for each
    // before it would decode one itself: only a canonical inline address (as the sanitiser writes
    // them) that PictureGate admits again, decoded off this thread no larger than the card shows it
    // (twice over for dense screens); an empty text for anything else, which draws nothing, and
    // while the picture is being decoded (decodedPictures moves on once it is ready).
    QVariant inlinePicture(const QString &address);

signals:
    void isLoadingChanged();
    void popupAnnouncementsChanged();
    void pageAnnouncementsChanged();
    void decodedPicturesChanged();
    void operationFailed(const QString &error);

private:
    void fetchPopupAnnouncementsAsync(int page, int size);
    bool fetchVisibleAnnouncements(int page, int size, bool popupOnly,
                                   std::vector<ShownAnnouncement> &target);
    void clearAccountState();
    QVariantMap announcementToMap(const ShownAnnouncement &announcement) const;
    void setLoading(bool loading);
    void handleNetworkError(const NetworkError &error);

    InlinePictures *m_pictures = nullptr;
    bool m_isLoading = false;
    std::vector<ShownAnnouncement> m_popupAnnouncements;
    std::vector<ShownAnnouncement> m_pageAnnouncements;
    bool m_popupFetchPending = false;
    QString m_popupFetchToken;
    bool m_pageAnnouncementsFetched = false;
    QString m_pageAnnouncementsOwner;
    // Moves on with every change of the log-in state; a reply sent under an older value is stale.
    quint64 m_sessionGeneration = 0;
};
