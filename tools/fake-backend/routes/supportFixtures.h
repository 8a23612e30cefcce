#pragma once

#include "fakeBackend.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

// Shared by the ticket and announcement routes: their demo documents, loaded into the backend's
// data the first time the routes are registered, with times given relative to now in the files.
namespace FakeRoutes::Support {

inline qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

inline qint64 minutesAgo(const QJsonValue &minutes)
{
    return nowMs() - minutes.toInteger() * 60 * 1000;
}

inline QJsonObject loadFixture(const QString &name)
{
    QFile file(QStringLiteral(":/fake-backend/data/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fake backend fixture %s is missing", qPrintable(name));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The page and size of a list request: 1 and `defaultSize` when missing or not positive.
inline std::pair<int, int> paging(const FakeRequest &request, int defaultSize)
{
    const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
    const int size = request.query.queryItemValue(QStringLiteral("size")).toInt();
    return { page > 0 ? page : 1, size > 0 ? std::min(size, 100) : defaultSize };
}

// Elements [ (page - 1) * size, page * size ) of `all`.
inline QJsonArray pageOf(const QJsonArray &all, int page, int size)
{
    QJsonArray slice;
    const qint64 first = qint64(page - 1) * size;
    for (qint64 i = first; i < all.size() && i < first + size; ++i)
        slice.append(all[i]);
    return slice;
}

} // namespace FakeRoutes::Support
