// Arbitrary bytes as the minimum-version document. Beyond the sanitizers: a document is either
// refused with a text or gives a version that parses and a web address with a host, and the
// version comparison is consistent (antisymmetric, reflexive).

#include "versionDocument.h"

#include <QUrl>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const VersionDocument document = VersionRules::read(input);
    if (document.error.isEmpty()) {
        QList<int> parts;
        if (!VersionRules::parseVersion(document.minimumVersion, parts) || parts.isEmpty())
            std::abort();
        const QUrl url(document.updateUrl, QUrl::TolerantMode);
        const QString scheme = url.scheme().toLower();
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
            std::abort();
        if (VersionRules::compareVersions(document.minimumVersion, document.minimumVersion) != 0)
            std::abort();
    } else if (!document.minimumVersion.isEmpty() || !document.updateUrl.isEmpty()) {
        std::abort();
    }

    // The raw text as two versions, split at the first line break.
    const QString text = QString::fromUtf8(input);
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    const QString a = text.left(newline);
    const QString b = newline < 0 ? QString() : text.mid(newline + 1);
    QList<int> aParts;
    QList<int> bParts;
    if (VersionRules::parseVersion(a, aParts) && VersionRules::parseVersion(b, bParts)
        && VersionRules::compareVersions(a, b) != -VersionRules::compareVersions(b, a))
        std::abort();
    return 0;
}
