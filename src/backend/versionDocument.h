#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The minimum-version document read from its bytes: either its two values or the failure text
// that the gate shows. Pure, so it can be tested and fuzzed apart from the gate.
struct VersionDocument
{
    QString error; // empty when the document is good
    QString minimumVersion; // trimmed, suffix kept
    QString updateUrl; // trimmed
};

namespace VersionRules {

VersionDocument read(const QByteArray &bytes);
VersionDocument read(const QJsonObject &object);

// The document's top level, or nothing when the bytes are not JSON or hold no object there.
std::optional<QJsonObject> topLevelObject(const QByteArray &bytes);
// The failure text of bytes that have no top-level object.
QString notAnObjectError();

// Dotted decimal numbers, a "+" or "-" suffix ignored.
bool parseVersion(const QString &text, QList<int> &parts);
// -1, 0 or 1 as a is older, equal or newer than b; 0 when b doesn't parse, -1 when only a doesn't.
int compareVersions(const QString &a, const QString &b);

} // namespace VersionRules
