#pragma once

#include "routeNames.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QUrl>

// Share links -> sing-box outbounds. Every function appends exactly one outbound object and then
// its tag on success and leaves both containers untouched when it refuses the link. None of them
// logs: the links carry credentials.

// Dispatches on `scheme` (the text before "://", any case) through SchemeToProtocol and
// ProtocolToParser. Unknown schemes, vmess and trojan are refused.
bool parseHandler(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags, const QString &scheme);

bool parseSS(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags);
bool parseVless(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags);
// hysteria, hysteria2 and hy2 links all describe Hysteria 2 servers.
bool parseHysteria(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags);
bool parseVmess(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags);
bool parseTrojan(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags);

// The URL of one trimmed node-list line. QUrl cannot carry the older ss form (base64 of
// "method:password@host:port" where the host belongs): it lower-cases the host, and "=", "/" or
// "+" in it break the authority. Such a line is read from its raw text and returned as the
// equivalent SIP002 URL; the same goes for a SIP002 user info in the standard alphabet that holds
// a "/". Every other line is QUrl's tolerant reading of the text.
QUrl shareLinkUrl(const QString &line);

// Node outbounds as compact JSON text, each with its tag, in the form the configuration document
// carries them (see parseShareLinkText): the outbounds of one list of links, whose names make
// their tags among each other (`names`).
struct OutboundTexts
{
    QList<QByteArray> json;
    QList<QString> tags;
    RouteNames names;

    bool isEmpty() const { return json.isEmpty(); }
};

// One node-list line: trims it, takes the scheme before the first "://" and hands the line's URL
// to parseHandler. Lines without "://" are refused.
bool parseShareLink(const QString &line, QJsonArray &outbounds, QList<QString> &tags);

// parseShareLink for one link of a list: the tag is made among the names of the list's links so
// far (`names`), so that two links with different names stay two routes.
bool parseShareLink(const QString &line, QJsonArray &outbounds, QList<QString> &tags, RouteNames &names);

// parseShareLink for a caller that only needs the configuration text: the same links are read and
// refused, but the outbound stays the compact JSON text it is written as (members in
// QJsonDocument's order, without "tcp_fast_open", which the document drops), so buildConfigText()
// can put it in the document as it is instead of parsing it into a QJsonObject and writing it again.
bool parseShareLinkText(const QString &line, OutboundTexts &outbounds);
