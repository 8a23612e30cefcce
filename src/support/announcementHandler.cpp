#include "announcementHandler.h"

#include "authHandler.h"
#include "inlinePictures.h"
#include "networkError.h"
#include "richTextSanitizer.h"
#include "supportRequests.h"

#include <QImage>
#include <QMetaObject>

#include <algorithm>

// The requests live in announcementHandlerFetch.cpp.

AnnouncementHandler::AnnouncementHandler(QObject *parent)
    : QObject(parent)
    // Twice the card's width for dense screens; one announcement's pictures several times over.
    , m_pictures(new InlinePictures(
          QSize(2 * RichTextSanitizer::MaxImageDisplayWidth, 8 * RichTextSanitizer::MaxImageDisplayWidth),
          4 * RichTextSanitizer::MaxImages, this))
{
    connect(m_pictures, &InlinePictures::pictureReady, this, &AnnouncementHandler::decodedPicturesChanged);
    AuthHandler *auth = AuthHandler::getInstance();
    // Queued, so that the lists are emptied by the log-in's state change first and the request
    // goes out with the new session's token once control is back in the event loop. A
    // registration emits neither signal: its first pop-ups come with the next log-in.
    const auto queuePopupFetch = [this] {
        QMetaObject::invokeMethod(
            this, [this] { fetchPopupAnnouncementsAsync(1, 10); }, Qt::QueuedConnection);
    };
    connect(auth, &AuthHandler::loginSucceeded, this, queuePopupFetch);
    connect(auth, &AuthHandler::sessionRestored, this, queuePopupFetch);
    connect(auth, &AuthHandler::isLoggedInChanged, this, &AnnouncementHandler::clearAccountState);
}

AnnouncementHandler::~AnnouncementHandler() = default;

AnnouncementHandler *AnnouncementHandler::getInstance()
{
    static AnnouncementHandler instance;
    return &instance;
}

void AnnouncementHandler::clearAccountState()
{
    ++m_sessionGeneration;
    const bool hadPopups = !m_popupAnnouncements.empty();
    const bool hadPage = !m_pageAnnouncements.empty() || m_pageAnnouncementsFetched;
    m_popupAnnouncements.clear();
    m_pageAnnouncements.clear();
    m_popupFetchPending = false;
    m_popupFetchToken.clear();
    m_pageAnnouncementsFetched = false;
    m_pageAnnouncementsOwner.clear();
    if (hadPopups)
        emit popupAnnouncementsChanged();
    if (hadPage)
        emit pageAnnouncementsChanged();
}

bool AnnouncementHandler::hasFetchedPageAnnouncements() const
{
    return m_pageAnnouncementsFetched && AuthHandler::getInstance()->userEmail() == m_pageAnnouncementsOwner;
}

void AnnouncementHandler::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void AnnouncementHandler::handleNetworkError(const NetworkError &error)
{
    emit operationFailed(SupportRequests::failureText(error));
}

bool AnnouncementHandler::fetchPopupAnnouncements(int page, int size)
{
    if (!fetchVisibleAnnouncements(page, size, true, m_popupAnnouncements))
        return false;
    emit popupAnnouncementsChanged();
    return true;
}

bool AnnouncementHandler::fetchPageAnnouncements(int page, int size)
{
    if (!fetchVisibleAnnouncements(page, size, false, m_pageAnnouncements))
        return false;
    // Pinned first; otherwise the backend's order stays.
    std::stable_sort(
        m_pageAnnouncements.begin(), m_pageAnnouncements.end(),
        [](const API::Announcement &a, const API::Announcement &b) { return a.pinned && !b.pinned; });
    m_pageAnnouncementsFetched = true;
    m_pageAnnouncementsOwner = AuthHandler::getInstance()->userEmail();
    emit pageAnnouncementsChanged();
    return true;
}

bool AnnouncementHandler::ensurePageAnnouncements(int page, int size)
{
    // Any page and size count: the page always asks for the same.
    if (hasFetchedPageAnnouncements())
        return true;
    return fetchPageAnnouncements(page, size);
}

QVariantMap AnnouncementHandler::announcementToMap(const ShownAnnouncement &announcement) const
{
    return QVariantMap {
        { QStringLiteral("id"), announcement.id },
        { QStringLiteral("title"), announcement.title },
        // Rich text as the sanitiser wrote it (see fillVisibleAnnouncements).
        { QStringLiteral("content"), announcement.content },
        // Its words, for screen readers: rich text is not in the accessibility tree.
        { QStringLiteral("contentText"), announcement.contentText },
        { QStringLiteral("show"), announcement.show },
        { QStringLiteral("pinned"), announcement.pinned },
        { QStringLiteral("popup"), announcement.popup },
        { QStringLiteral("created_at"), double(announcement.created_at) },
        { QStringLiteral("updated_at"), double(announcement.updated_at) },
    };
}

QVariantMap AnnouncementHandler::getPopupAnnouncement(int index) const
{
    if (index < 0 || index >= popupAnnouncementCount())
        return {};
    return announcementToMap(m_popupAnnouncements[size_t(index)]);
}

QVariantMap AnnouncementHandler::getPageAnnouncement(int index) const
{
    if (index < 0 || index >= pageAnnouncementCount())
        return {};
    return announcementToMap(m_pageAnnouncements[size_t(index)]);
}

QVariant AnnouncementHandler::inlinePicture(const QString &address)
{
    const QImage image = m_pictures->picture(address);
    if (image.isNull())
        return QString();
    return image;
}

int AnnouncementHandler::decodedPictures() const
{
    return m_pictures->readyCount();
}
