/*
 * Tests the share-link parser with data-driven Qt test functions. Each parsesLink row gives a link
 * and the outbound JSON it must produce, and parsesLink checks both the object form from
 * parseShareLink and the compact text form from parseShareLinkText against that JSON and against
 * each other. refusesLink requires a rejected link to leave earlier contents of the output
 * containers as they were. The remaining cases pin the scheme and parser lookup tables, dispatch
 * by the scheme text handed to parseHandler, cutting of long names to
 * ContentBounds::MaxTitleChars, tag resolution across one list through a shared RouteNames, and
 * rebuilding an older Shadowsocks line into a valid QUrl.
 */
#include "contentBounds.h"
#include "parser.h"
#include "protocol.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <string_view>

// One row per share link: the outbound it must give, member by member.
class TestParser : public QObject
{
    Q_OBJECT

    static QJsonObject json(const char *text)
    {
        // Any text that is not a JSON object stops the run through qFatal, so a typo in an
        // expected column shows at once instead of as a puzzling comparison failure.
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
        if (!document.isObject())
            qFatal("bad expected JSON in a test row: %s", qPrintable(error.errorString()));
        return document.object();
    }

private slots:
    void parsesLink_data()
    {
        QTest::addColumn<QString>("link");
        // The expected outbound. Without a "tag" member the tag is generated and must match
        // generatedPrefix, "-" and a decimal 32-bit number.
        QTest::addColumn<QString>("expected");
        // Empty when the row names the outbound. Otherwise it holds the prefix the generated tag
        // must start with, e.g. "ss" for a tag such as "ss-123".
        QTest::addColumn<QString>("generatedPrefix");

        // Shadowsocks, SIP002.
        QTest::newRow("ss base64url unpadded, plugin with options")
            << "ss://Y2hhY2hhMjAtaWV0Zi1wb2x5MTMwNTprPj9-cGE_c3M@1.2.3.4:8388/"
               "?plugin=obfs-local%3Bobfs%3Dhttp%3Bobfs-host%3Dcdn.example#JP-1"
            << R"({"type":"shadowsocks","tag":"JP-1","server":"1.2.3.4","server_port":8388,
                  "method":"chacha20-ietf-poly1305","password":"k>?~pa?ss",
                  "plugin":"obfs-local","plugin_opts":"obfs=http;obfs-host=cdn.example"})"
            << QString();
        // Same credentials as the row above, but in the standard alphabet with '/', '+' and '='
        // padding. The expected method and password are identical to the row above, so both
        // alphabets must be read alike. Without a plugin query no plugin members appear.
        QTest::newRow("ss standard base64 with / + and padding")
            << "ss://Y2hhY2hhMjAtaWV0Zi1wb2x5MTMwNTprPj9+cGE/c3M=@node.example:443#HK"
            << R"({"type":"shadowsocks","tag":"HK","server":"node.example","server_port":443,
                  "method":"chacha20-ietf-poly1305","password":"k>?~pa?ss"})"
            << QString();
        // Here the user info is plain text, not base64: %2B and %3D must be percent-decoded so
        // that the password ends in '+' and '=='.
        QTest::newRow("ss plain percent-encoded 2022 credentials")
            << "ss://2022-blake3-aes-128-gcm:YctPZ6U7xPPcU%2Bgp3u%2BPYA%3D%3D@5.6.7.8:9000#2022"
            << R"({"type":"shadowsocks","tag":"2022","server":"5.6.7.8","server_port":9000,
                  "method":"2022-blake3-aes-128-gcm","password":"YcrIV0G7lZHxL+we2c+UQK=="})"
            << QString();
        // Only the first colon splits method from password. A plugin value ending in ';' gives an
        // empty plugin_opts member, whereas a plugin with no ';' (next row) gives no plugin_opts
        // member at all.
        QTest::newRow("ss password keeps later colons, plugin ending in ;")
            << "ss://YWVzLTEyOC1nY206YTpiOmM@h.example:1?plugin=v2ray-plugin%3B#colons"
            << R"({"type":"shadowsocks","tag":"colons","server":"h.example","server_port":1,
                  "method":"aes-128-gcm","password":"a:b:c","plugin":"v2ray-plugin","plugin_opts":""})"
            << QString();
        // The brackets are stripped from the IPv6 host, and 65535, the highest valid port, is
        // accepted.
        QTest::newRow("ss plugin without options, IPv6 host")
            << "ss://YWVzLTI1Ni1nY206eD8-Pnl-@[2001:db8::2]:65535?plugin=simple-obfs#v6"
            << R"({"type":"shadowsocks","tag":"v6","server":"2001:db8::2","server_port":65535,
                  "method":"aes-256-gcm","password":"x?>>y~","plugin":"simple-obfs"})"
            << QString();
        // The scheme is matched without regard to case. The fragment is fully percent-decoded, so
        // %23 becomes '#' and %25 becomes '%', and multibyte UTF-8 and the flag stay whole in the
        // tag.
        QTest::newRow("ss upper-case scheme, percent-encoded tag")
            << "SS://"
               "YWVzLTEyOC1nY206YTpiOmM=@h.example:8388#%E6%97%A5%E6%9C%AC%20Tokyo%20%2301%2050%25%20%F0%9F%"
               "87%AF%F0%9F%87%B5"
            << R"({"type":"shadowsocks","tag":"日本 Tokyo #01 50% 🇯🇵","server":"h.example","server_port":8388,
                  "method":"aes-128-gcm","password":"a:b:c"})"
            << QString();
        // What the picker shows of a name is what the core selects by: no mark that turns its
        // letters round, no line break.
        QTest::newRow("ss name with a right-to-left override and a line break")
            << "ss://YWVzLTEyOC1nY206YTpiOmM@h.example:8388#%E2%80%AEKU%0A-1%E2%80%AC"
            << R"({"type":"shadowsocks","tag":"KU -1","server":"h.example","server_port":8388,
                  "method":"aes-128-gcm","password":"a:b:c"})"
            << QString();
        // When every character of the name is dropped, the row expects no tag member and a
        // generated "ss-<number>" tag, the same as the row without a fragment.
        QTest::newRow("ss name of control characters alone")
            << "ss://YWVzLTEyOC1nY206YTpiOmM@h.example:8388#%E2%81%A6%01%E2%81%A9"
            << R"({"type":"shadowsocks","server":"h.example","server_port":8388,
                  "method":"aes-128-gcm","password":"a:b:c"})"
            << "ss";
        QTest::newRow("ss without fragment")
            << "ss://YWVzLTEyOC1nY206YTpiOmM@h.example:8388"
            << R"({"type":"shadowsocks","server":"h.example","server_port":8388,
                  "method":"aes-128-gcm","password":"a:b:c"})"
            << "ss";
        // Shadowsocks, older form: base64 stands where the host would.
        QTest::newRow("ss older form, padded, IPv6 in brackets")
            << "ss://YWVzLTI1Ni1nY206UGE1NS9Xb3JkQFsyMDAxOmRiODo6MV06ODM4OA==#Old%20v6"
            << R"({"type":"shadowsocks","tag":"Old v6","server":"2001:db8::1","server_port":8388,
                  "method":"aes-256-gcm","password":"Pa55/Word"})"
            << QString();
        // Older form in base64url without padding, followed by "/?plugin=": the query after the
        // base64 part still supplies plugin and plugin_opts.
        QTest::newRow("ss older form, base64url unpadded, with plugin")
            << "ss://Y2hhY2hhMjAtaWV0Zi1wb2x5MTMwNTpTZWNyZXRATm9kZS5FeGFtcGxlLmNvbTo0NDM/"
               "?plugin=obfs-local%3Bobfs%3Dtls#Older"
            << R"({"type":"shadowsocks","tag":"Older","server":"node.example.com","server_port":443,
                  "method":"chacha20-ietf-poly1305","password":"Secret",
                  "plugin":"obfs-local","plugin_opts":"obfs=tls"})"
            << QString();

        // VLESS.
        QTest::newRow("vless reality, utls, flow, tcp")
            << "vless://"
               "0f5bde54-2a4c-4d0e-9d1c-6a9e5e0d1c11@203.0.113.9:443?encryption=none&flow=xtls-rprx-vision"
               "&security=reality&sni=www.example.com&fp=chrome&pbk=pUbKeY_-x&sid=6ba85179e30d4fc2&type=tcp"
               "#US%20Reality"
            << R"({"type":"vless","tag":"US Reality","server":"203.0.113.9","server_port":443,
                  "uuid":"0f5bde54-2a4c-4d0e-9d1c-6a9e5e0d1c11","flow":"xtls-rprx-vision","packet_encoding":"xudp",
                  "tls":{"enabled":true,"server_name":"www.example.com",
                         "utls":{"enabled":true,"fingerprint":"chrome"},
                         "reality":{"enabled":true,"public_key":"pUbKeY_-x","short_id":"6ba85179e30d4fc2"}}})"
            << QString();
        // security=reality on its own still yields tls and reality objects with only enabled set.
        // Absent pbk and sid add no members rather than empty strings. Every vless row expects
        // packet_encoding "xudp".
        QTest::newRow("vless reality without key or short id")
            << "vless://id-1@r.example:8443?security=reality#R"
            << R"({"type":"vless","tag":"R","server":"r.example","server_port":8443,"uuid":"id-1",
                  "packet_encoding":"xudp","tls":{"enabled":true,"reality":{"enabled":true}}})"
            << QString();
        // alpn is split on commas and keeps the empty piece, path is percent-decoded, host becomes
        // a Host header for ws, and tfo=1 gives tcp_fast_open true.
        QTest::newRow("vless tls, alpn with empty piece, ws with path and host, tfo")
            << "vless://id-2@ws.example:443?security=tls&sni=ws.example&alpn=h2,,http/1.1&type=ws"
               "&path=%2Fray%3Fed%3D2048&host=cdn.example&tfo=1#WS"
            << R"({"type":"vless","tag":"WS","server":"ws.example","server_port":443,"uuid":"id-2",
                  "packet_encoding":"xudp","tcp_fast_open":true,
                  "tls":{"enabled":true,"server_name":"ws.example","alpn":["h2","","http/1.1"]},
                  "transport":{"type":"ws","path":"/ray?ed=2048","headers":{"Host":"cdn.example"}}})"
            << QString();
        // With security=none, sni and fp produce no tls object. For grpc, path is not read, and
        // %20 in serviceName becomes a space.
        QTest::newRow("vless grpc, no security, unread items ignored")
            << "vless://id-3@g.example:2053?security=none&type=grpc&serviceName=svc%20one&sni=x&fp=y&path=/"
               "p#G"
            << R"({"type":"vless","tag":"G","server":"g.example","server_port":2053,"uuid":"id-3",
                  "packet_encoding":"xudp","transport":{"type":"grpc","service_name":"svc one"}})"
            << QString();
        // For the http transport, host is expected as an array. The httpupgrade row below expects
        // a plain string instead.
        QTest::newRow("vless http with path and host")
            << "vless://id-4@h.example:80?type=http&path=/h2&host=a.example#H"
            << R"({"type":"vless","tag":"H","server":"h.example","server_port":80,"uuid":"id-4",
                  "packet_encoding":"xudp","transport":{"type":"http","path":"/h2","host":["a.example"]}})"
            << QString();
        // tfo=true adds no tcp_fast_open member. Across the rows, only tfo=1 turns it on.
        QTest::newRow("vless httpupgrade with path and host")
            << "vless://id-5@u.example:8080?type=httpupgrade&path=/up&host=b.example&tfo=true#U"
            << R"({"type":"vless","tag":"U","server":"u.example","server_port":8080,"uuid":"id-5",
                  "packet_encoding":"xudp","transport":{"type":"httpupgrade","path":"/up","host":"b.example"}})"
            << QString();
        // When a key repeats, the first value is the one kept.
        QTest::newRow("vless quic, first of a repeated key counts")
            << "vless://id-6@q.example:443?security=tls&sni=first.example&sni=second.example&type=quic#Q"
            << R"({"type":"vless","tag":"Q","server":"q.example","server_port":443,"uuid":"id-6",
                  "packet_encoding":"xudp","tls":{"enabled":true,"server_name":"first.example"},
                  "transport":{"type":"quic"}})"
            << QString();
        // Empty items from "&&" are skipped and the percent-encoded key ty%70e reads as type. '+'
        // stays a '+' while %20 becomes a space. "host" with no '=' contributes nothing, so no
        // headers member appears, and a bare "tfo" adds nothing either.
        QTest::newRow("vless query: empty items, encoded key, + kept, key without value")
            << "vless://id-8@e.example:443?&&ty%70e=ws&path=/a+b%20c&host&tfo#E"
            << R"({"type":"vless","tag":"E","server":"e.example","server_port":443,"uuid":"id-8",
                  "packet_encoding":"xudp","transport":{"type":"ws","path":"/a+b c"}})"
            << QString();
        // The values "TLS" and "WS" in upper case yield neither a tls nor a transport object, so
        // query values are compared by case even though the scheme is not. With no fragment, the
        // tag is generated with the prefix vless.
        QTest::newRow("vless IPv6, security in other case is no TLS, no fragment")
            << "VLESS://id-7@[2001:db8::7]:443?security=TLS&type=WS"
            << R"({"type":"vless","server":"2001:db8::7","server_port":443,"uuid":"id-7",
                  "packet_encoding":"xudp"})"
            << "vless";

        // Hysteria 2 under its three schemes.
        QTest::newRow("hysteria2 sni, insecure, obfs with password")
            << "hysteria2://s3cret@hy.example:8443?sni=real.example&insecure=1&obfs=salamander"
               "&obfs-password=ob%26fs#HY2"
            << R"({"type":"hysteria2","tag":"HY2","server":"hy.example","server_port":8443,"password":"s3cret",
                  "tls":{"enabled":true,"server_name":"real.example","insecure":true},
                  "obfs":{"type":"salamander","password":"ob&fs"}})"
            << QString();
        // insecure=true does not set insecure (only 1 does, in the row above). An obfs without
        // obfs-password keeps only its type. The hy2 scheme still takes the generated prefix
        // "hysteria".
        QTest::newRow("hy2 without fragment, insecure other than 1, obfs without password")
            << "hy2://pw@hy.example:443?insecure=true&obfs=salamander"
            << R"({"type":"hysteria2","server":"hy.example","server_port":443,"password":"pw",
                  "tls":{"enabled":true},"obfs":{"type":"salamander"}})"
            << "hysteria";
        // The hysteria scheme also yields a hysteria2 outbound. User and password are joined by
        // ':' after decoding, so %40, %3A and %25 become '@', ':' and '%'.
        QTest::newRow("hysteria with user:pass and encoded password, IPv6")
            << "hysteria://user:p%40ss%3Aw%25rd@[2001:db8::9]:36712#H1"
            << R"({"type":"hysteria2","tag":"H1","server":"2001:db8::9","server_port":36712,
                  "password":"user:p@ss:w%rd","tls":{"enabled":true}})"
            << QString();
        // A route's name is one line: the control character leaves the tag, the password keeps its tab.
        QTest::newRow("hy2 quotes, backslash and control characters survive where they belong")
            << "hy2://p%22w%5C@hy.example:443?obfs=salamander&obfs-password=%09tab#%22q%22%5C%01%E6%97%A5"
            << QStringLiteral(
                   "{\"type\":\"hysteria2\",\"tag\":\"\\\"q\\\"\\\\\u65e5\",\"server\":\"hy.example\","
                   "\"server_port\":443,\"password\":\"p\\\"w\\\\\",\"tls\":{\"enabled\":true},"
                   "\"obfs\":{\"type\":\"salamander\",\"password\":\"\\ttab\"}}")
            << QString();
        // A mixed-case scheme still matches. Even with no query, tls is expected as an object
        // holding only enabled.
        QTest::newRow("Hy2 scheme in mixed case")
            << "Hy2://pw@hy.example:443#Mixed"
            << R"({"type":"hysteria2","tag":"Mixed","server":"hy.example","server_port":443,"password":"pw",
                  "tls":{"enabled":true}})"
            << QString();
    }

    // Checks the object path first, then the text path, then that both paths describe the same
    // outbound.
    void parsesLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        QFETCH(QString, generatedPrefix);

        QJsonArray outbounds;
        QList<QString> tags;
        // An accepted link must append exactly one outbound and one tag.
        QVERIFY(parseShareLink(link, outbounds, tags));
        QCOMPARE(outbounds.size(), 1);
        QCOMPARE(tags.size(), 1);

        QJsonObject outbound = outbounds.first().toObject();
        // The tag appended to the list must equal the outbound's own tag member.
        QCOMPARE(outbound.value(QStringLiteral("tag")).toString(), tags.first());
        QJsonObject wanted = json(expected.toUtf8().constData());
        // A generated tag can't be predicted, so it is checked by its shape and removed before the
        // whole-object comparison. The expected JSON of such rows carries no tag.
        if (!generatedPrefix.isEmpty()) {
            // The pattern is lower-case letters, '-', then a decimal number with no leading zero
            // and at most ten digits. For example, "ss-4294967295" matches and "ss-007" does not.
            static const QRegularExpression number(QStringLiteral("^[a-z]+-(0|[1-9][0-9]{0,9})$"));
            QVERIFY2(number.match(tags.first()).hasMatch(), qPrintable(tags.first()));
            QVERIFY(tags.first().startsWith(generatedPrefix + QLatin1Char('-')));
            // Ten digits can exceed 32 bits, so the number is also bounded by 0xFFFFFFFF.
            QVERIFY(tags.first().mid(generatedPrefix.size() + 1).toULongLong() <= 0xFFFFFFFFull);
            outbound.remove(QStringLiteral("tag"));
        }
        QCOMPARE(outbound, wanted);

        // The text form: the same outbound as the configuration document carries it, already in
        // the exact form QJsonDocument writes it.
        OutboundTexts texts;
        QVERIFY(parseShareLinkText(link, texts));
        QCOMPARE(texts.json.size(), 1);
        QCOMPARE(texts.tags.size(), 1);
        const QByteArray text = texts.json.first();
        const QJsonObject fromText = QJsonDocument::fromJson(text).object();
        // Writing the parsed text back in compact form must reproduce the bytes exactly, which
        // shows the text already has QJsonDocument's compact layout.
        QCOMPARE(QJsonDocument(fromText).toJson(QJsonDocument::Compact), text);
        QCOMPARE(fromText.value(QStringLiteral("tag")).toString(), texts.tags.first());
        QJsonObject inDocument = outbounds.first().toObject();
        // The text form is expected without tcp_fast_open, so that member is dropped from the
        // object form before the two are compared.
        inDocument.remove(QStringLiteral("tcp_fast_open"));
        // Named tags must be equal in both forms. For generated tags the test requires only the
        // same prefix, not the same number.
        if (generatedPrefix.isEmpty()) {
            QCOMPARE(texts.tags.first(), tags.first());
        } else {
            QVERIFY(texts.tags.first().startsWith(generatedPrefix + QLatin1Char('-')));
            inDocument.remove(QStringLiteral("tag"));
        }
        QJsonObject textOutbound = fromText;
        if (!generatedPrefix.isEmpty())
            textOutbound.remove(QStringLiteral("tag"));
        QCOMPARE(textOutbound, inDocument);
    }

    // Links that must be refused: unsupported schemes, the spelled-out Shadowsocks scheme, a
    // missing or invalid host, port or user info, and Shadowsocks credentials that do not decode,
    // lack a colon or have an empty password.
    void refusesLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("vmess") << "vmess://eyJhZGQiOiIxLjIuMy40IiwicG9ydCI6NDQzfQ==";
        QTest::newRow("trojan") << "trojan://password@t.example:443#T";
        QTest::newRow("unknown scheme") << "socks5://u:p@s.example:1080#S";
        QTest::newRow("shadowsocks spelled out") << "shadowsocks://YWVzLTEyOC1nY206YTpiOmM@h.example:1#x";
        QTest::newRow("empty scheme") << "://h.example:1";
        QTest::newRow("no separator") << "just some text";
        QTest::newRow("vless no host") << "vless://id@:443#x";
        QTest::newRow("vless no port") << "vless://id@h.example#x";
        // Ports must lie in 1..65535: 99999 and 0 are both refused, while a parsesLink row accepts
        // 65535.
        QTest::newRow("vless port out of range") << "vless://id@h.example:99999#x";
        QTest::newRow("vless port zero") << "vless://id@h.example:0#x";
        QTest::newRow("vless port not a number") << "vless://id@h.example:44a3#x";
        QTest::newRow("vless no user id") << "vless://@h.example:443#x";
        QTest::newRow("ss SIP002 no port") << "ss://YWVzLTEyOC1nY206YTpiOmM@h.example#x";
        QTest::newRow("ss user info not base64") << "ss://!!!~@h.example:1#x";
        QTest::newRow("ss credentials without colon") << "ss://YWVzLTEyOC1nY20@h.example:1#x";
        QTest::newRow("ss empty password") << "ss://YWVzLTEyOC1nY206@h.example:1#x";
        QTest::newRow("ss older form without @") << "ss://YWVzLTEyOC1nY206cHctaG9zdC5leGFtcGxlOjgzODg=#x";
        QTest::newRow("ss older form port not a number")
            << "ss://YWVzLTEyOC1nY206cHdAaG9zdC5leGFtcGxlOmh0dHA=#x";
        QTest::newRow("ss older form not base64") << "ss://not*base64#x";
        QTest::newRow("hy2 no user info") << "hy2://hy.example:443#x";
        QTest::newRow("hy2 no port") << "hy2://pw@hy.example#x";
        QTest::newRow("hysteria2 no host") << "hysteria2://pw@:443#x";
    }

    void refusesLink()
    {
        QFETCH(QString, link);
        // The containers are filled in advance with an "earlier" entry, so a failed parse can be
        // seen to neither clear nor append.
        QJsonArray outbounds { QJsonObject { { QStringLiteral("tag"), QStringLiteral("earlier") } } };
        QList<QString> tags { QStringLiteral("earlier") };
        QVERIFY(!parseShareLink(link, outbounds, tags));
        QCOMPARE(outbounds.size(), 1);
        QCOMPARE(tags, QList<QString> { QStringLiteral("earlier") });

        // OutboundTexts is set up with json, tags and a third member left empty, and the same rule
        // that nothing changes applies to it.
        OutboundTexts texts { { QByteArrayLiteral("{}") }, { QStringLiteral("earlier") }, {} };
        QVERIFY(!parseShareLinkText(link, texts));
        QCOMPARE(texts.json.size(), 1);
        QCOMPARE(texts.tags, QList<QString> { QStringLiteral("earlier") });
    }

    void dispatchGoesThroughTheTables_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<int>("protocol");
        QTest::newRow("vless") << "vless" << int(Vless);
        QTest::newRow("vmess") << "vmess" << int(Vmess);
        QTest::newRow("ss") << "ss" << int(Shadowsocks);
        QTest::newRow("trojan") << "trojan" << int(Trojan);
        QTest::newRow("hysteria") << "hysteria" << int(Hysteria);
        QTest::newRow("hysteria2") << "hysteria2" << int(Hysteria2);
        QTest::newRow("hy2") << "hy2" << int(Hy2);
        QTest::newRow("empty") << "" << int(Unknown);
    }

    void dispatchGoesThroughTheTables()
    {
        QFETCH(QString, scheme);
        QFETCH(int, protocol);
        // An unmapped scheme falls back to Unknown through the default argument of value(), as
        // with the empty row.
        QCOMPARE(int(SchemeToProtocol.value(scheme, Unknown)), protocol);
        QVERIFY(!SchemeToProtocol.contains(QStringLiteral("shadowsocks")));
        // Keys are lower-case only, so case must be folded before the lookup. The empty scheme is
        // exempt because its upper-case form is itself.
        QVERIFY(!SchemeToProtocol.contains(scheme.toUpper()) || scheme.isEmpty());
        QVERIFY(ProtocolToParser.contains(Unknown));
        // The &parseVless default shows that the null comes from the stored entry for Unknown and
        // not from a missing key.
        QVERIFY(ProtocolToParser.value(Unknown, &parseVless) == nullptr);
        // All three Hysteria schemes share one parser.
        QVERIFY(ProtocolToParser.value(Hysteria) == &parseHysteria);
        QVERIFY(ProtocolToParser.value(Hysteria2) == &parseHysteria);
        QVERIFY(ProtocolToParser.value(Hy2) == &parseHysteria);
    }

    void handlerTakesTheCallersUrlAndScheme()
    {
        // The dispatcher picks the parser by the scheme text it is given, the parser checks the URL.
        const QUrl url(QStringLiteral("vless://id@h.example:443#V"), QUrl::TolerantMode);
        QJsonArray outbounds;
        QList<QString> tags;
        // The URL is a vless link, but the scheme argument picks the parser, so "ss" and "vmess"
        // both return false and append nothing.
        QVERIFY(!parseHandler(url, outbounds, tags, QStringLiteral("ss")));
        QVERIFY(!parseHandler(url, outbounds, tags, QStringLiteral("vmess")));
        QVERIFY(outbounds.isEmpty());
        // The scheme text given to parseHandler is matched without regard to case.
        QVERIFY(parseHandler(url, outbounds, tags, QStringLiteral("VLESS")));
        QVERIFY(parseHandler(url, outbounds, tags, QStringLiteral("vless")));
        // Equal fragments give equal tags; both outbounds are kept here.
        QCOMPARE(tags, (QList<QString> { QStringLiteral("V"), QStringLiteral("V") }));
        QCOMPARE(outbounds.size(), 2);
    }

    // A mebibyte of name is listed, kept in the selector and sent to the core with every switch:
    // it is cut to a title's length, in both forms, the same way.
    void longNameIsCutToATitle()
    {
        const QString name(1024 * 1024, QLatin1Char('N'));
        const QString link = QStringLiteral("vless://id@h.example:443#") + name;
        QJsonArray outbounds;
        QList<QString> tags;
        QVERIFY(parseShareLink(link, outbounds, tags));
        // Expected tag: the first MaxTitleChars - 1 characters plus U+2026, so exactly
        // MaxTitleChars characters long.
        const QString expected = name.left(ContentBounds::MaxTitleChars - 1) + QChar(0x2026);
        QCOMPARE(tags, QList<QString> { expected });
        QCOMPARE(outbounds.first().toObject().value(QStringLiteral("tag")).toString(), expected);
        OutboundTexts texts;
        QVERIFY(parseShareLinkText(link, texts));
        QCOMPARE(texts.tags, QList<QString> { expected });
        // The text form must stay under 1 KiB, which shows the name is cut there too and not only
        // in the tag lists.
        QVERIFY(texts.json.first().size() < 1024);
    }

    // A list's names become its routes' tags, shown as one line of a title's length. Different
    // names stay different routes (else the later outbound replaces the earlier), the same name
    // twice stays one, and a tag has the class (free, VIP, standard) of the name as received.
    void namesOfOneListKeepTheirRoutesAndClasses_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        // Builds a QString from a UTF-16 literal, so that rows can hold format and control
        // characters directly.
        const auto u16
            = [](std::u16string_view text) { return QString::fromUtf16(text.data(), text.size()); };
        const QChar cut(0x2026);
        const QString n200(200, QLatin1Char('N'));
        const QString x250(250, QLatin1Char('x'));

        // The override and the zero-width space are dropped, so all three names read "JP-1". Each
        // later name that collides takes the next suffix, -2 and then -3.
        QTest::newRow("names that differ only in characters left out")
            << QStringList { "JP-1", u16(u"JP-\u202e1"), u16(u"JP-1\u200b") }
            << QStringList { "JP-1", "JP-1-2", "JP-1-3" };
        // The tab is expected to show as a blank, so the second name collides with the first and
        // takes "-2".
        QTest::newRow("a tab and a blank")
            << QStringList { "US West 1", "US West\t1" } << QStringList { "US West 1", "US West 1-2" };
        // Both names cut to 199 'N' plus '…'. The second is cut two characters shorter so that
        // "-2" still fits: 197 + 1 + 2 = 200 characters, the same as the first tag's 199 + 1.
        QTest::newRow("names that differ past the cut")
            << QStringList { n200 + "a", n200 + "b" }
            << QStringList { n200.left(199) + cut, n200.left(197) + cut + "-2" };
        QTest::newRow("the same name twice is one route")
            << QStringList { "HK-2", "SG-1", "HK-2" } << QStringList { "HK-2", "SG-1", "HK-2" };
        // The second name shows as JP-1 and takes JP-1-2. The literal name JP-1-2 then collides
        // with that tag and becomes JP-1-2-2. The repeat of the second name reuses JP-1-2.
        QTest::newRow("a name given the same as an earlier tag with its suffix")
            << QStringList { "JP-1", u16(u"JP-1\u202c"), "JP-1-2", u16(u"JP-1\u202c") }
            << QStringList { "JP-1", "JP-1-2", "JP-1-2-2", "JP-1-2" };
        // A marker past the cut is moved to follow the ellipsis: 3 for "HK-" + 191 x + 1 for '…' +
        // 5 for " FREE" = 200 characters.
        QTest::newRow("a free marker past the cut follows it")
            << QStringList { "HK-" + x250 + " FREE" }
            << QStringList { "HK-" + x250.left(191) + cut + " FREE" };
        // 3 for "JP-" + 192 x + 1 for '…' + 4 for " vip" = 200 characters, and the marker keeps
        // its lower case.
        QTest::newRow("a VIP marker past the cut follows it, as written")
            << QStringList { "JP-" + x250 + " vip" } << QStringList { "JP-" + x250.left(192) + cut + " vip" };
        // 7 for "JP-VIP-" + 187 x + 1 for '…' + 5 for " Free" = 200 characters. A blank is put
        // before Free, which had none in the name.
        QTest::newRow("a free marker past the cut outranks a VIP marker before it")
            << QStringList { "JP-VIP-" + x250 + "Free" }
            << QStringList { "JP-VIP-" + x250.left(187) + cut + " Free" };
        QTest::newRow("characters left out would spell a marker")
            << QStringList { u16(u"HK-F\u202eREE-1"), u16(u"US-V\u200bIP"), u16(u"SG-\u0001vip\u3164") }
            << QStringList { "HK-F REE-1", "US-V IP", "SG-vip" };
        // Names that are already in displayable form, with or without a marker, pass through
        // unchanged.
        QTest::newRow("markers as written") << QStringList { "HK-FREE-1", "JP-Tokyo vip", "Viper-1" }
                                            << QStringList { "HK-FREE-1", "JP-Tokyo vip", "Viper-1" };
        // An empty expected entry means a generated tag, as for a link with no name.
        QTest::newRow("names of nothing that shows get names of their own")
            << QStringList { u16(u"\u202e"), u16(u"\u200b") } << QStringList { "", "" };
    }

    void namesOfOneListKeepTheirRoutesAndClasses()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        QList<QString> links;
        for (qsizetype i = 0; i < names.size(); ++i)
            links.append(QStringLiteral("vless://id@n%1.example:443#").arg(i)
                         + QString::fromLatin1(QUrl::toPercentEncoding(names.at(i))));

        OutboundTexts texts;
        QJsonArray outbounds;
        QList<QString> tags;
        // The same RouteNames is passed to every parseShareLink call, and texts is likewise
        // reused, so each name is resolved against the earlier ones in the list.
        RouteNames listed;
        for (const QString &link : std::as_const(links)) {
            QVERIFY(parseShareLinkText(link, texts));
            QVERIFY(parseShareLink(link, outbounds, tags, listed));
        }
        QCOMPARE(texts.tags.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString tag = tags.at(i);
            if (expected.at(i).isEmpty()) {
                // Made of the scheme and a number, as for a link without a name.
                QVERIFY2(tag.startsWith(QLatin1String("vless-")), qPrintable(tag));
                QVERIFY(texts.tags.at(i).startsWith(QLatin1String("vless-")));
            } else {
                QCOMPARE(tag, expected.at(i));
                QCOMPARE(texts.tags.at(i), tag);
            }
            QCOMPARE(
                QJsonDocument::fromJson(texts.json.at(i)).object().value(QStringLiteral("tag")).toString(),
                texts.tags.at(i));
            QCOMPARE(outbounds.at(i).toObject().value(QStringLiteral("tag")).toString(), tag);
            QVERIFY(tag.size() <= ContentBounds::MaxTitleChars);
            // A tag must keep the class of the name as received, for example when a marker lay
            // beyond the cut.
            QCOMPARE(RouteNames::classOf(tag), RouteNames::classOf(names.at(i)));
            // Pairwise over all earlier entries, tags must be equal exactly when the received
            // names are equal.
            for (qsizetype k = 0; k < i; ++k)
                QCOMPARE(tags.at(k) == tag, names.at(k) == names.at(i));
        }
    }

    void olderShadowsocksUrlIsRebuiltFromTheRawLine()
    {
        const QString line
            = QStringLiteral("ss://YWVzLTI1Ni1nY206UGE1NS9Xb3JkQFsyMDAxOmRiODo6MV06ODM4OA==#Old");
        // Read by QUrl alone the base64 becomes a lower-cased, invalid host.
        QVERIFY(!QUrl(line, QUrl::TolerantMode).isValid());
        // shareLinkUrl works from the raw line, so the base64 part still yields the bracketed IPv6
        // host, the port and a password containing '/'.
        const QUrl url = shareLinkUrl(line);
        QVERIFY(url.isValid());
        QCOMPARE(url.host(), QStringLiteral("2001:db8::1"));
        QCOMPARE(url.port(), 8388);
        QCOMPARE(url.password(QUrl::FullyDecoded), QStringLiteral("Pa55/Word"));
    }
};

BRINDLOW_TEST_MAIN(TestParser)
#include "test_parser.moc"
