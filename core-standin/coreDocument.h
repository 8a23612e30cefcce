#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// One outbound as the control API shows it.
struct CoreOutbound
{
    QString tag;
    QString type; // as written in the document ("selector", "direct", "shadowsocks", ...)
    QStringList members; // selector and urltest only: the outbounds they choose between
    QString now; // selector only: the member traffic goes to
};

// What the stand-in takes from a configuration document.
struct CoreDocument
{
    QList<CoreOutbound> outbounds; // in document order

    bool controlApiEnabled = false;
    QHostAddress controlApiHost;
    quint16 controlApiPort = 0;
    QString controlApiSecret; // empty: no authentication

    QString cacheFilePath; // absolute; empty when the cache file is disabled
};

// Reads and checks the document at `path`. Returns an empty text and fills `document`, or
// returns the reason the document can't be run (and leaves `document` alone).
QString readCoreDocument(const QString &path, CoreDocument *document);
