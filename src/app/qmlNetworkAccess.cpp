#include "qmlNetworkAccess.h"

#include "addressRules.h"
#include "interfaceFetches.h"
#include "log.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "pictureGate.h"
#include "replyLimits.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>

#include <atomic>

namespace {

std::atomic<int> refusedCount { 0 };

// A reply that fails as soon as the event loop turns, having sent nothing anywhere.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(const QNetworkRequest &request, QNetworkAccessManager::Operation operation, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly);
        setError(ContentAccessDenied, QStringLiteral("The interface does not fetch this address"));
        setFinished(true);
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit errorOccurred(ContentAccessDenied);
                emit finished();
            },
            Qt::QueuedConnection);
    }

    void abort() override { }
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

// What the engine fetches is a picture for an Image (an inline one, or a payment icon). Its bytes
// reach the engine's decoder only once the gate has admitted them: the reply underneath is read
// whole, within the gate's byte bound and the deadline of every request of the program, walked,
// and handed on as the gate left it; a refused or late picture fails like an unreachable one, and
// the Image shows its error state.
class GatedPictureReply : public QNetworkReply
{
public:
    GatedPictureReply(QNetworkReply *inner, QObject *parent)
        : QNetworkReply(parent)
        , m_inner(inner)
    {
        setRequest(inner->request());
        setUrl(inner->url());
        setOperation(inner->operation());
        // A manager deletes every reply among its descendants as it goes: the reply underneath
        // belongs to this one alone, not to the manager nor as a child of this one, or it would be
        // deleted twice.
        inner->setParent(nullptr);
        ReplyLimits::arm(inner, NetworkHandler::effectiveTimeoutMs(NetworkRequest::DefaultTimeoutMs), 0);
        connect(inner, &QNetworkReply::readyRead, this, [this] { collect(); });
        connect(inner, &QNetworkReply::finished, this, [this] { settle(); });
    }

    ~GatedPictureReply() override
    {
        m_inner->disconnect(this);
        delete m_inner;
    }

    void abort() override
    {
        if (m_inner)
            m_inner->abort();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 count = qMin(max, qint64(m_data.size() - m_read));
        if (count <= 0)
            return isFinished() ? -1 : 0;
        memcpy(out, m_data.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }

private:
    void collect()
    {
        if (m_tooLarge)
            return;
        m_body += m_inner->readAll();
        if (m_body.size() > PictureGate::MaxPictureBytes) {
            m_tooLarge = true;
            m_body.clear();
            m_inner->abort();
        }
    }

    void settle()
    {
        if (isFinished())
            return;
        collect();
        QString refusal;
        const ReplyLimits::Refusal bound
            = m_inner->error() != NoError ? ReplyLimits::refusal(m_inner) : ReplyLimits::Refusal::None;
        // A refused hop was logged where it was refused.
        if (bound == ReplyLimits::Refusal::Redirect) {
            fail(InsecureRedirectError, QStringLiteral("The picture was refused"));
            return;
        }
        const bool late = bound == ReplyLimits::Refusal::Deadline;
        if (m_inner->error() != NoError && !m_tooLarge && !late) {
            fail(m_inner->error(), m_inner->errorString());
            return;
        }
        const auto picture
            = m_tooLarge || late ? std::nullopt : PictureGate::admit(m_body, PictureGate::Limits(), &refusal);
        m_body.clear();
        if (!picture) {
            if (m_tooLarge)
                refusal = QStringLiteral("too many bytes");
            else if (late)
                refusal
                    = QStringLiteral("no whole picture within %1 ms").arg(ReplyLimits::deadlineMs(m_inner));
            qWarning().noquote() << "[Main] The interface refused a picture from"
                                 << redactSecrets(url()
                                                      .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment
                                                                | QUrl::RemoveUserInfo)
                                                      .toString()
                                                      .left(64))
                                 << "-" << refusal;
            fail(late ? TimeoutError : UnknownContentError, QStringLiteral("The picture was refused"));
            return;
        }
        m_data = picture->bytes;
        setHeader(QNetworkRequest::ContentLengthHeader, m_data.size());
        open(QIODevice::ReadOnly);
        setFinished(true);
        emit downloadProgress(m_data.size(), m_data.size());
        emit readyRead();
        emit finished();
    }

    void fail(NetworkError code, const QString &text)
    {
        // Opening clears the device's error text: open first.
        open(QIODevice::ReadOnly);
        setError(code, text);
        setFinished(true);
        emit errorOccurred(code);
        emit finished();
    }

    QNetworkReply *m_inner = nullptr;
    QByteArray m_body;
    QByteArray m_data;
    qint64 m_read = 0;
    bool m_tooLarge = false;
};

class GuardedNetworkAccessManager : public QNetworkAccessManager
{
public:
    explicit GuardedNetworkAccessManager(QObject *parent)
        : QNetworkAccessManager(parent)
    {
        setProxy(QNetworkProxy::NoProxy);
    }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        const QUrl url = request.url();
        const bool inline_ = url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0
            && PictureGate::isInlineAddress(url.toString());
        if ((inline_ || InterfaceFetches::isAllowed(url)) && operation == GetOperation) {
            // An icon host may move its file (another path, another CDN host), and where it
            // leads is its choice: a hop is followed on the web, never down to plain text and
            // never from a public host onto this machine or the user's network.
            QNetworkRequest gated(request);
            gated.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                               QNetworkRequest::UserVerifiedRedirectPolicy);
            QNetworkReply *inner = QNetworkAccessManager::createRequest(operation, gated, outgoingData);
            AddressRules::guardRedirects(inner, AddressRules::isWebAddress);
            return new GatedPictureReply(inner, this);
        }
        ++refusedCount;
        qWarning().noquote() << "[Main] The interface does not fetch"
                             << redactSecrets(url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment
                                                           | QUrl::RemoveUserInfo)
                                                  .toString()
                                                  .left(200));
        return new RefusedReply(request, operation, this);
    }
};

} // namespace

QNetworkAccessManager *QmlNetworkAccess::create(QObject *parent)
{
    return new GuardedNetworkAccessManager(parent);
}

int QmlNetworkAccess::refusedRequests()
{
    return refusedCount.load();
}

QmlNetworkAccess *QmlNetworkAccess::instance()
{
    static QmlNetworkAccess factory;
    return &factory;
}
