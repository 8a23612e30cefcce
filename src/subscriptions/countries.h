#pragma once

#include <QList>
#include <QString>

// Country names, ISO 3166-1 codes and flags of route clusters. A cluster label is recognised in
// two forms: two ASCII letters (taken as a code) or a country's Chinese name. Anything else has
// no flag and is shown as it is.

struct Country
{
    QString isoCode; // upper case
    QString englishName;
    QString chineseName; // Simplified characters
};

// The 56 countries and regions the client knows, in table order. Each has a flag ":/flags/<iso>.png"
// (lower case); "uk.png" is an extra copy of "gb.png".
const QList<Country> &knownCountries();

// Code in any case, surrounding white space ignored; empty when unknown.
QString englishForIsoCode(const QString &isoCode);
QString chineseForIsoCode(const QString &isoCode);

// A Chinese country name, or one of the short aliases "沙特" and "印尼"; surrounding white space
// ignored, otherwise exact (no Traditional/Simplified mapping). Upper-case code, or empty.
QString isoCodeForChineseLabel(const QString &label);

// Lower-case code of a cluster label: any two ASCII letters pass as they are (even without a row,
// such as "UK"); otherwise the Chinese-name lookup. English names are not recognised.
QString isoCodeForLabel(const QString &label);

namespace Countries {

// "qrc:/flags/<iso>.png" for a cluster or a route key, or empty when the label has no code.
// Whether that image exists is not checked.
QString clusterFlagIconPath(const QString &cluster);

// The country name of a cluster or route key: Chinese for "zh" and every "zh-…" language
// (Traditional included: there is only the one Chinese column), English otherwise. Falls back to
// the cluster without its route-key suffix.
QString clusterDisplayName(const QString &cluster, const QString &language);

} // namespace Countries
