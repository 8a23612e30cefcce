#pragma once

#include "fakeObject.h"

// Stands in for the announcement handler `announcement`. The pop-up list and the page list are
// the properties `popupAnnouncements` and `pageAnnouncements` (announcement maps); the counts and
// the getters read them. Fetches are logged and answer true unless a test sets another result.
class FakeAnnouncementHandler : public FakeObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading MEMBER m_isLoading NOTIFY isLoadingChanged)
    // Pop-up list
    Q_PROPERTY(QVariantList popupAnnouncements MEMBER m_popupAnnouncements NOTIFY popupAnnouncementsChanged)
    Q_PROPERTY(int popupAnnouncementCount READ popupAnnouncementCount NOTIFY popupAnnouncementsChanged)
    // Page list
    Q_PROPERTY(QVariantList pageAnnouncements MEMBER m_pageAnnouncements NOTIFY pageAnnouncementsChanged)
    Q_PROPERTY(int pageAnnouncementCount READ pageAnnouncementCount NOTIFY pageAnnouncementsChanged)
    Q_PROPERTY(
        bool hasFetchedPageAnnouncements MEMBER m_hasFetchedPageAnnouncements NOTIFY pageAnnouncementsChanged)
    Q_PROPERTY(int decodedPictures MEMBER m_decodedPictures NOTIFY decodedPicturesChanged)

public:
    explicit FakeAnnouncementHandler(QObject *parent = nullptr)
        : FakeObject(QStringLiteral("announcement"), parent)
    {
    }

    int popupAnnouncementCount() const { return static_cast<int>(m_popupAnnouncements.size()); }
    int pageAnnouncementCount() const { return static_cast<int>(m_pageAnnouncements.size()); }

    Q_INVOKABLE bool fetchPopupAnnouncements(int page = 1, int size = 10)
    {
        return record("fetchPopupAnnouncements", { page, size }, true).toBool();
    }
    Q_INVOKABLE QVariantMap getPopupAnnouncement(int index) const
    {
        return itemAt(m_popupAnnouncements, index);
    }

    Q_INVOKABLE bool fetchPageAnnouncements(int page = 1, int size = 50)
    {
        return record("fetchPageAnnouncements", { page, size }, true).toBool();
    }
    Q_INVOKABLE bool ensurePageAnnouncements(int page = 1, int size = 50)
    {
        return record("ensurePageAnnouncements", { page, size }, true).toBool();
    }
    Q_INVOKABLE QVariantMap getPageAnnouncement(int index) const
    {
        return itemAt(m_pageAnnouncements, index);
    }
    // A picture for the dialog's rich text: "" (nothing) unless a test sets an answer.
    Q_INVOKABLE QVariant inlinePicture(const QString &address)
    {
        return record("inlinePicture", { address }, QString());
    }

signals:
    void isLoadingChanged();
    void popupAnnouncementsChanged();
    void pageAnnouncementsChanged();
    void decodedPicturesChanged();
    void operationFailed(const QString &error);

private:
    bool m_isLoading = false;
    QVariantList m_popupAnnouncements;
    QVariantList m_pageAnnouncements;
    bool m_hasFetchedPageAnnouncements = false;
    int m_decodedPictures = 0;
};
