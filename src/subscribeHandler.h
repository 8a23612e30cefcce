#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The logged-in user's service subscriptions and their routes.
class SubscribeHandler : public QObject
{
    Q_OBJECT

public:
    static SubscribeHandler *getInstance();

    // The subscription's tier: that of the listed subscription with this config URL, else the
    // tier stored at the last successful fetch; "" when unknown.
    QString subscriptionTierForUrl(const QString &subscriptionUrl) const;

    QList<QString> eligibleTagsForSubscription(const QString &subscriptionUrl,
                                               const QList<QString> &tags) const;
    void rememberAutoSelection(const QString &subscriptionUrl);
    void rememberTagSelection(const QString &subscriptionUrl, const QString &tag);
    QString chooseDefaultTagForSubscription(const QString &subscriptionUrl, const QList<QString> &tags,
                                            bool *usedAuto = nullptr) const;

signals:
    void rememberedSelectionChanged();

private:
    explicit SubscribeHandler(QObject *parent = nullptr);

    int m_rememberedSelectionRevision = 0;
};
