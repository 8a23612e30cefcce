#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The sing-box configuration document. Free functions without state; every call builds afresh.

// The whole document, with the members "outbounds", "log", "dns", "inbounds", "route" and
// "experimental". An empty object when `tags` is empty. `clashApiAddress` empty leaves out the
// control API. Building the route section copies the rule-set files into the application-data
// directory.
QJsonObject buildConfig(const QJsonArray &outbounds, const QList<QString> &tags,
                        const QString &clashApiAddress, const QString &clashSecret,
                        const QString &selectorTag, bool tunEnabled);

struct OutboundTexts;

// The compact JSON text of the same document, byte for byte what
// QJsonDocument(buildConfig(...)).toJson(QJsonDocument::Compact) gives for these nodes, built from
// the outbounds' texts (parseShareLinkText) without reading them into objects. "{}" when `tags` is
// empty. Used where only the text is wanted, such as the stored form of a downloaded node list.
QByteArray buildConfigText(const OutboundTexts &outbounds, const QList<QString> &tags,
                           const QString &clashApiAddress, const QString &clashSecret,
                           const QString &selectorTag, bool tunEnabled);

// The node outbounds, then the selector and the direct outbound, one object per tag: a later
// object with a tag already seen replaces the earlier one in place. "tcp_fast_open" is dropped.
QJsonArray createOutbounds(const QJsonArray &outbounds, const QList<QString> &tags,
                           const QString &selectorTag);
QJsonObject createSelector(const QList<QString> &tags, const QString &selectorTag);
QJsonObject createDirect();
QJsonObject createLog();
QJsonObject createDNS(const QString &selectorTag);
QJsonArray createInbounds(bool tunEnabled);
QJsonObject createTun();
QJsonObject createMixedProxy();
QJsonObject createExperimental(const QString &clashApiAddress, const QString &clashSecret);

// The "route" section. Copies the three rule-set files from the resources into the rules
// directory first (see configRoute.cpp).
QJsonObject createRoute(const QString &selectorTag);

// The rule-set tags in the order the route declares them; the files are "<tag>.srs".
QList<QString> ruleSetTags();
