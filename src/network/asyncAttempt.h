#pragma once

#include "networkRequest.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QNetworkReply;

// The state of one asynchronous request across its attempts. It lives exactly as long as a
// pending completion handler or a pending retry timer holds it; both are tied to the context
// object, so destroying the context drops the request without calling anything.
class AsyncAttempt : public std::enable_shared_from_this<AsyncAttempt>
{
public:
    AsyncAttempt(const NetworkRequest::Fields &fields, const QByteArray &verb, QObject *context,
                 NetworkRequest::RawCallback success, NetworkRequest::FailureCallback failure,
                 bool jsonContentType);

    void run(int attempt);

private:
    void complete(QNetworkReply *reply, int attempt, const QElapsedTimer &elapsed);
    void fail(const NetworkError &error);

    NetworkRequest::Fields m_fields;
    QByteArray m_verb;
    QObject *m_context = nullptr;
    QPointer<QObject> m_contextGuard;
    NetworkRequest::RawCallback m_success;
    NetworkRequest::FailureCallback m_failure;
    bool m_jsonContentType = true;
};
