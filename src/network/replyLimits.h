#pragma once

#include <QtGlobal>

class QNetworkReply;

// The two bounds every attempt carries besides Qt's inactivity time-out: a deadline for the whole
// exchange, so a peer that trickles one byte now and then can't hold a request open for ever, and
// a ceiling on the reply's size, so a peer can't make the program buffer and parse without end.
// Either one aborts the reply and leaves a mark on it (so does a redirect refused by
// AddressRules); the NetworkError built from the reply reads the mark and says which bound was
// hit.
namespace ReplyLimits {

enum class Refusal
{
    None,
    Deadline,
    TooLarge,
    Truncated, // the connection ended before the announced length arrived
    Redirect // a redirect to an address the request may not go to
};

// Arms both bounds on a reply that was just sent. A deadline of 0 or less arms none.
void arm(QNetworkReply *reply, int deadlineMs, qint64 maxBytes);

// Marks the reply refused and aborts it once the signal being emitted now is over. The first mark
// stays.
void refuse(QNetworkReply *reply, Refusal kind);

// Which bound, if any, aborted the reply.
Refusal refusal(const QNetworkReply *reply);

// A finished reply came without error, within its ceiling and whole. (A body that arrived in one
// go may finish before the abort lands; it is refused all the same.) Qt now and then reports a
// connection that broke off mid-body as a success: a body shorter than its announced length is
// marked Truncated here and counts as failed, rather than a part of a node list passing for all
// of it.
bool succeeded(QNetworkReply *reply);

// The bounds that armed the reply (for the log line of a refusal).
int deadlineMs(const QNetworkReply *reply);
qint64 maxBytes(const QNetworkReply *reply);

} // namespace ReplyLimits
