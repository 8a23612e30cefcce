#include "qmlNetworkAccess.h"

#include "interfaceFetches.h"
#include "log.h"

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
        setError(ContentAccessDenied, QStringLiteral("The interface does not fetch this address"));
        open(QIODevice::ReadOnly);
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
        const bool inline_ = url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0;
        if ((inline_ || InterfaceFetches::isAllowed(url)) && operation == GetOperation)
            return QNetworkAccessManager::createRequest(operation, request, outgoingData);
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
