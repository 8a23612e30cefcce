/*
 * Holds the two tables that parseHandler uses to dispatch a share link: the scheme text gives a
 * Protocol, and that Protocol gives the parser that builds the outbound.
 */
#include "protocol.h"

#include "parser.h"

// Keys are lower case. An empty scheme also maps to Unknown.
const QHash<QString, Protocol> SchemeToProtocol {
    { QStringLiteral("vless"), Vless },       { QStringLiteral("vmess"), Vmess },
    { QStringLiteral("ss"), Shadowsocks },    { QStringLiteral("trojan"), Trojan },
    { QStringLiteral("hysteria"), Hysteria }, { QStringLiteral("hysteria2"), Hysteria2 },
    { QStringLiteral("hy2"), Hy2 },           { QString(), Unknown },
};

// All three Hysteria spellings share parseHysteria. Unknown maps to a null parser, which means the
// link is refused.
const QMap<Protocol, ParserFunction> ProtocolToParser {
    { Vless, &parseVless },   { Vmess, &parseVmess },       { Shadowsocks, &parseSS },
    { Trojan, &parseTrojan }, { Hysteria, &parseHysteria }, { Hysteria2, &parseHysteria },
    { Hy2, &parseHysteria },  { Unknown, nullptr },
};
