// Route selection: the core's selector is switched through its local control API, and after each
// start the subscription's default route is pushed, with retries while the core settles.

#include "service.h"

#include "errorPhrase.h"
#include "networkError.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "subscribeHandler.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

namespace {

const char *const kSelectPrefix = "[Service][SelectProxy]: ";

// {"name": <tag as a JSON string>}
QByteArray selectionBody(const QString &tag)
{
    QByteArray quoted = QJsonDocument(QJsonArray { tag }).toJson(QJsonDocument::Compact);
    quoted.chop(1); // ']'
    quoted.remove(0, 1); // '['
    return QByteArrayLiteral("{\"name\": ") + quoted + '}';
}

} // namespace

// One default-route choice, shared by its attempts until the last has run.
struct service::DefaultRouteRun
{
    QString tag;
    bool usedAuto = false;
};

void service::setSelectedProxy(const QString &tag)
{
    if (m_selectedProxy == tag)
        return;
    m_selectedProxy = tag;
    emit selectedProxyChanged();
}

bool service::pushProxySelection(const QString &tag)
{
    if (!m_proxyTags.contains(tag))
        return false;
    NetworkHandler::clearConnectionCaches();
    const QUrl url(QStringLiteral("http://") + m_clashApiAddress + QStringLiteral("/proxies/")
                   + m_selectorTag);
    if (!url.isValid()) {
        qDebug() << kSelectPrefix << "Invalid URL constructed from clash_api:" << m_clashApiAddress;
        return false;
    }
    const QByteArray body = selectionBody(tag);
    qDebug() << kSelectPrefix << url;
    qDebug() << kSelectPrefix << body;

    // The request waits in a nested event loop, where the user may disconnect (and connect
    // again). An answer for a connection that has gone must not change the state of the next.
    const quint64 generation = m_connectionGeneration;
    try {
        NetworkHandler::getDirectInstance()->request().url(url).body(body).authToken(m_clashSecret).put();
    } catch (const NetworkError &error) {
        NetworkHandler::clearConnectionCaches();
        qDebug() << kSelectPrefix << "Failed to select proxy:" << error.message();
        if (error.isConnectionError())
            qDebug() << kSelectPrefix << "Connection error - is sing-box running?";
        return false;
    }
    NetworkHandler::clearConnectionCaches();
    if (generation != m_connectionGeneration) {
        qDebug() << kSelectPrefix << "Connection changed while the core answered; ignoring the selection of"
                 << tag;
        return false;
    }
    setSelectedProxy(tag);
    qDebug() << kSelectPrefix << "Proxy selected successfully:" << tag;
    return true;
}

bool service::selectRoute(const QString &tag, bool automatic)
{
    if (!m_proxyTags.contains(tag))
        return false;
    SubscribeHandler *subscribeHandler = SubscribeHandler::getInstance();
    if (automatic)
        subscribeHandler->rememberAutoSelection(m_selectedSubscription);
    else
        subscribeHandler->rememberTagSelection(m_selectedSubscription, tag);

    if (m_isConnected) {
        if (!pushProxySelection(tag))
            return false;
        setAutoRoute(automatic);
        return true;
    }
    // Takes effect through the default route after the next start.
    setAutoRoute(automatic);
    setSelectedProxy(tag);
    return true;
}

bool service::selectProxy(const QString &tag)
{
    return selectRoute(tag, false);
}

bool service::selectProxyAuto(const QString &tag)
{
    return selectRoute(tag, true);
}

void service::chooseDefaultOutboundAfterConnect()
{
    if (m_proxyTags.isEmpty())
        return;
    bool usedAuto = false;
    const QString tag = SubscribeHandler::getInstance()->chooseDefaultTagForSubscription(
        m_selectedSubscription, m_proxyTags, &usedAuto);
    if (tag.isEmpty()) {
        failActiveConnection(ERROR_PHRASE("VPN service started without available routes"));
        return;
    }
    runDefaultRouteAttempt(std::make_shared<DefaultRouteRun>(DefaultRouteRun { tag, usedAuto }), 0);
}

void service::runDefaultRouteAttempt(const std::shared_ptr<DefaultRouteRun> &run, int attempt)
{
    // A disconnect, or a new selection without this route, during the wait ends the run.
    if (!m_isConnected || !m_proxyTags.contains(run->tag))
        return;
    const quint64 generation = m_connectionGeneration;
    const bool accepted = pushProxySelection(run->tag);
    // Disconnected (or reconnected) while the request waited: neither the answer nor its
    // failure belongs to the connection there is now.
    if (generation != m_connectionGeneration)
        return;
    if (accepted) {
        setAutoRoute(run->usedAuto);
        return;
    }
    if (attempt >= kRetryDelaysMs.size()) {
        qWarning() << "[Service][Connected]: Failed to apply default outbound after startup:" << run->tag;
        failActiveConnection(ERROR_PHRASE("VPN service did not accept the selected route"));
        return;
    }
    int delay = kRetryDelaysMs.at(attempt);
    if (m_retryDelayForTesting)
        delay = m_retryDelayForTesting(delay);
    QTimer::singleShot(delay, this, [this, run, attempt] { runDefaultRouteAttempt(run, attempt + 1); });
}
