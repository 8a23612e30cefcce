#pragma once

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

// The share-link protocols the client knows. Stored as a plain int.
enum Protocol : int
{
    Vless = 0,
    Vmess = 1,
    Shadowsocks = 2,
    Trojan = 3,
    Hysteria = 4,
    Hysteria2 = 5,
    Hy2 = 6,
    Unknown = 7,
};

// Every parser appends exactly one outbound and one tag on success, nothing otherwise.
using ParserFunction = bool (*)(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags);

// Lower-case scheme text -> protocol. Schemes missing from the table count as Unknown.
extern const QHash<QString, Protocol> SchemeToProtocol;

// Protocol -> parser. Unknown maps to a null parser: such links are refused.
extern const QMap<Protocol, ParserFunction> ProtocolToParser;
