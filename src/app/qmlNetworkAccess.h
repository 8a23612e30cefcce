#pragma once

#include <QQmlNetworkAccessManagerFactory>

// The network access of the QML engine: what the interface's pages, texts and images may fetch by
// themselves. An inline picture (a data:image/ address of one of the five bitmap formats) needs
// no network and passes; an address the product fetches on purpose (InterfaceFetches) is fetched,
// without the system proxy as every request of the program; every other request (an image or a
// style address in markup from the backend, a tracking pixel, an inline SVG) is refused at once,
// before anything leaves the machine. What passes is a picture for an Image, and its bytes go
// through PictureGate before the engine's decoder sees them, on the engine's image thread.
class QmlNetworkAccess : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;

    // Requests refused since the start of the process (all engines, all threads).
    static int refusedRequests();

    // The one factory of the process; engines do not own their factory.
    static QmlNetworkAccess *instance();
};
