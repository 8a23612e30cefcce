// AnnouncementHandler: the list requests. The page's fetches are synchronous; the pop-up fetch
// after a log-in is asynchronous and silent, and answers only the session that sent it.

#include "announcementHandler.h"

#include "apiEndpoints.h"
#include "authHandler.h"
#include "contentBounds.h"
#include "errorPhrase.h"
#include "networkError.h"
#include "networkRequest.h"
#include "richTextSanitizer.h"
#include "supportRequests.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <optional>

namespace {

QUrl announcementListUrl(int page, int size, bool popup)
{
    QList<QPair<QString, QString>> extra;
    if (popup)
        extra.append({ QStringLiteral("popup"), QStringLiteral("true") });
    return SupportRequests::pagedUrl(ApiEndpoints::Announcement::List, page, size, extra);
}

// A page of announcements with their pictures inline: far more than any real one.
constexpr qint64 MaxListReplyBytes = 16 * 1024 * 1024;

// Only announcements meant to be shown, and for the pop-up list only those marked for it; each
// as the window may show it: the title cut, the content cleaned and its words taken once, here,
// for every view.
bool fillVisibleAnnouncements(const API::AnnouncementListResponse &response, bool popupOnly,
                              std::vector<ShownAnnouncement> &target)
{
    if (response.msg != API::SuccessMsg)
        return false;
    target.clear();
    for (const API::Announcement &announcement : response.announcements) {
        if (!announcement.show || (popupOnly && !announcement.popup))
            continue;
        ShownAnnouncement shown { announcement, {} };
        shown.title = ContentBounds::shownLine(shown.title, ContentBounds::MaxTitleChars);
        shown.content = RichTextSanitizer::sanitizedHtml(shown.content);
        shown.contentText = RichTextSanitizer::plainText(shown.content);
        target.push_back(std::move(shown));
    }
    return true;
}

NetworkRequest listRequest(int page, int size, bool popupOnly, const QString &token)
{
    return SupportRequests::authorized(announcementListUrl(page, size, popupOnly), token)
        .maxReplyBytes(MaxListReplyBytes);
}

} // namespace

bool AnnouncementHandler::fetchVisibleAnnouncements(int page, int size, bool popupOnly,
                                                    std::vector<ShownAnnouncement> &target)
{
    AuthHandler *auth = AuthHandler::getInstance();
    if (!auth->isLoggedIn()) {
        emit operationFailed(ERROR_PHRASE("Not logged in"));
        return false;
    }
    if (m_isLoading)
        return false;

    setLoading(true);
    const QPointer<AnnouncementHandler> self(this);
    const quint64 generation = m_sessionGeneration;
    QJsonDocument document;
    std::optional<NetworkError> failure;
    try {
        document = listRequest(page, size, popupOnly, auth->authToken()).get();
    } catch (const NetworkError &error) {
        failure = error;
    }
    // `target` is one of this object's lists: gone with it.
    if (!self)
        return false;
    if (generation != m_sessionGeneration) {
        setLoading(false);
        qDebug() << "[AnnouncementHandler] Dropping a reply of the previous session";
        return false;
    }
    if (failure) {
        setLoading(false);
        handleNetworkError(*failure);
        return false;
    }

    const auto response = API::fromJson<API::AnnouncementListResponse>(document.object());
    const bool filled = fillVisibleAnnouncements(response, popupOnly, target);
    setLoading(false);
    if (!filled) {
        emit operationFailed(response.msg.isEmpty() ? ERROR_PHRASE("Failed to fetch announcements")
                                                    : response.msg);
        return false;
    }
    return true;
}

void AnnouncementHandler::fetchPopupAnnouncementsAsync(int page, int size)
{
    AuthHandler *auth = AuthHandler::getInstance();
    if (!auth->isLoggedIn())
        return;
    const QString token = auth->authToken();
    if (token.isEmpty())
        return;
    // One request per session at a time.
    if (m_popupFetchPending && m_popupFetchToken == token)
        return;
    m_popupFetchPending = true;
    m_popupFetchToken = token;

    const auto release = [this, token] {
        if (m_popupFetchToken == token) {
            m_popupFetchPending = false;
            m_popupFetchToken.clear();
        }
    };
    // The handler is the context: a reply never reaches a handler that is gone.
    listRequest(page, size, true, token)
        .getAsync(
            this,
            [this, token, release](const QJsonDocument &document) {
                release();
                AuthHandler *auth = AuthHandler::getInstance();
                if (!auth->isLoggedIn() || auth->authToken() != token) {
                    qDebug() << "[AnnouncementHandler] Dropping pop-ups of the previous session";
                    return;
                }
                const auto response = API::fromJson<API::AnnouncementListResponse>(document.object());
                // A refusal is silent: the pop-up simply does not appear.
                if (fillVisibleAnnouncements(response, true, m_popupAnnouncements))
                    emit popupAnnouncementsChanged();
            },
            [release](const NetworkError &) { release(); });
}
