#include "replyLimits.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {

constexpr char RefusalProperty[] = "_brindlowRefusal";
constexpr char DeadlineProperty[] = "_brindlowDeadlineMs";
constexpr char MaxBytesProperty[] = "_brindlowMaxBytes";

} // namespace

namespace ReplyLimits {

void refuse(QNetworkReply *reply, Refusal kind)
{
    // The last progress of a body that came in one go is reported once the reply counts as
    // finished: the mark still counts then (see succeeded()), there is just nothing to abort.
    if (refusal(reply) != Refusal::None)
        return;
    reply->setProperty(RefusalProperty, int(kind));
    // Aborting from inside one of the reply's own signals is allowed, but the caller may still be
    // walking its receivers: let the abort land once that emission is over.
    QPointer<QNetworkReply> guard(reply);
    QTimer::singleShot(0, reply, [guard] {
        if (guard && !guard->isFinished())
            guard->abort();
    });
}

void arm(QNetworkReply *reply, int deadlineMs, qint64 maxBytes)
{
    if (!reply)
        return;
    reply->setProperty(DeadlineProperty, deadlineMs);
    reply->setProperty(MaxBytesProperty, maxBytes);

    if (deadlineMs > 0) {
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        deadline->setTimerType(deadlineMs >= 2000 ? Qt::CoarseTimer : Qt::PreciseTimer);
        QObject::connect(deadline, &QTimer::timeout, reply, [reply] {
            if (!reply->isFinished())
                refuse(reply, Refusal::Deadline);
        });
        QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
        deadline->start(deadlineMs);
    }

    if (maxBytes > 0) {
        // An announced length over the ceiling is refused before a byte of the body is kept.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
            bool known = false;
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && length > maxBytes)
                refuse(reply, Refusal::TooLarge);
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, maxBytes](qint64 received, qint64 total) {
                             if (received > maxBytes || total > maxBytes)
                                 refuse(reply, Refusal::TooLarge);
                         });
    }
}

Refusal refusal(const QNetworkReply *reply)
{
    if (!reply)
        return Refusal::None;
    return Refusal(reply->property(RefusalProperty).toInt());
}

bool succeeded(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError || refusal(reply) == Refusal::TooLarge)
        return false;
    bool known = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // A compressed body is announced by its compressed length; Qt hands it over inflated.
    if (known && !reply->hasRawHeader("Content-Encoding") && reply->bytesAvailable() < announced) {
        reply->setProperty(RefusalProperty, int(Refusal::Truncated));
        return false;
    }
    return true;
}

int deadlineMs(const QNetworkReply *reply)
{
    return reply ? reply->property(DeadlineProperty).toInt() : 0;
}

qint64 maxBytes(const QNetworkReply *reply)
{
    return reply ? reply->property(MaxBytesProperty).toLongLong() : 0;
}

} // namespace ReplyLimits
