/*
 * Holds one static table of countries with their upper-case code, English name and Simplified
 * Chinese name, and derives three lookup tables from it, each built once on first use: code to
 * English, code to Chinese, and Chinese name to code. A cluster label becomes a lower-case code
 * either directly, when it is two ASCII letters, or through the Chinese-name table. The Countries
 * functions use that code to build a flag path and to pick the display name in the user's
 * language, falling back to the label's base when no name is known.
 */
#include "countries.h"

#include "routeTags.h"

#include <QHash>

const QList<Country> &knownCountries()
{
    // A function-local static built once, on the first call; callers get it by reference, in this
    // order.
    static const QList<Country> list {
        { QStringLiteral("US"), QStringLiteral("United States"), QStringLiteral("美国") },
        { QStringLiteral("CA"), QStringLiteral("Canada"), QStringLiteral("加拿大") },
        { QStringLiteral("MX"), QStringLiteral("Mexico"), QStringLiteral("墨西哥") },
        { QStringLiteral("BR"), QStringLiteral("Brazil"), QStringLiteral("巴西") },
        { QStringLiteral("AR"), QStringLiteral("Argentina"), QStringLiteral("阿根廷") },
        { QStringLiteral("CL"), QStringLiteral("Chile"), QStringLiteral("智利") },
        { QStringLiteral("GB"), QStringLiteral("United Kingdom"), QStringLiteral("英国") },
        { QStringLiteral("DE"), QStringLiteral("Germany"), QStringLiteral("德国") },
        { QStringLiteral("FR"), QStringLiteral("France"), QStringLiteral("法国") },
        { QStringLiteral("IT"), QStringLiteral("Italy"), QStringLiteral("意大利") },
        { QStringLiteral("ES"), QStringLiteral("Spain"), QStringLiteral("西班牙") },
        { QStringLiteral("PT"), QStringLiteral("Portugal"), QStringLiteral("葡萄牙") },
        { QStringLiteral("NL"), QStringLiteral("Netherlands"), QStringLiteral("荷兰") },
        { QStringLiteral("BE"), QStringLiteral("Belgium"), QStringLiteral("比利时") },
        { QStringLiteral("CH"), QStringLiteral("Switzerland"), QStringLiteral("瑞士") },
        { QStringLiteral("AT"), QStringLiteral("Austria"), QStringLiteral("奥地利") },
        { QStringLiteral("SE"), QStringLiteral("Sweden"), QStringLiteral("瑞典") },
        { QStringLiteral("NO"), QStringLiteral("Norway"), QStringLiteral("挪威") },
        { QStringLiteral("DK"), QStringLiteral("Denmark"), QStringLiteral("丹麦") },
        { QStringLiteral("FI"), QStringLiteral("Finland"), QStringLiteral("芬兰") },
        { QStringLiteral("IS"), QStringLiteral("Iceland"), QStringLiteral("冰岛") },
        { QStringLiteral("IE"), QStringLiteral("Ireland"), QStringLiteral("爱尔兰") },
        { QStringLiteral("PL"), QStringLiteral("Poland"), QStringLiteral("波兰") },
        { QStringLiteral("CZ"), QStringLiteral("Czechia"), QStringLiteral("捷克") },
        { QStringLiteral("HU"), QStringLiteral("Hungary"), QStringLiteral("匈牙利") },
        { QStringLiteral("GR"), QStringLiteral("Greece"), QStringLiteral("希腊") },
        { QStringLiteral("RO"), QStringLiteral("Romania"), QStringLiteral("罗马尼亚") },
        { QStringLiteral("UA"), QStringLiteral("Ukraine"), QStringLiteral("乌克兰") },
        { QStringLiteral("RU"), QStringLiteral("Russia"), QStringLiteral("俄罗斯") },
        { QStringLiteral("TR"), QStringLiteral("Turkey"), QStringLiteral("土耳其") },
        { QStringLiteral("IL"), QStringLiteral("Israel"), QStringLiteral("以色列") },
        { QStringLiteral("AE"), QStringLiteral("UAE"), QStringLiteral("阿联酋") },
        { QStringLiteral("SA"), QStringLiteral("Saudi Arabia"), QStringLiteral("沙特阿拉伯") },
        { QStringLiteral("ZA"), QStringLiteral("South Africa"), QStringLiteral("南非") },
        { QStringLiteral("EG"), QStringLiteral("Egypt"), QStringLiteral("埃及") },
        { QStringLiteral("JP"), QStringLiteral("Japan"), QStringLiteral("日本") },
        { QStringLiteral("KR"), QStringLiteral("South Korea"), QStringLiteral("韩国") },
        { QStringLiteral("KP"), QStringLiteral("North Korea"), QStringLiteral("朝鲜") },
        { QStringLiteral("CN"), QStringLiteral("China"), QStringLiteral("中国") },
        { QStringLiteral("HK"), QStringLiteral("Hong Kong"), QStringLiteral("香港") },
        { QStringLiteral("MO"), QStringLiteral("Macao"), QStringLiteral("澳门") },
        { QStringLiteral("TW"), QStringLiteral("Taiwan"), QStringLiteral("台湾") },
        { QStringLiteral("SG"), QStringLiteral("Singapore"), QStringLiteral("新加坡") },
        { QStringLiteral("MY"), QStringLiteral("Malaysia"), QStringLiteral("马来西亚") },
        { QStringLiteral("TH"), QStringLiteral("Thailand"), QStringLiteral("泰国") },
        { QStringLiteral("VN"), QStringLiteral("Vietnam"), QStringLiteral("越南") },
        { QStringLiteral("ID"), QStringLiteral("Indonesia"), QStringLiteral("印度尼西亚") },
        { QStringLiteral("PH"), QStringLiteral("Philippines"), QStringLiteral("菲律宾") },
        { QStringLiteral("KH"), QStringLiteral("Cambodia"), QStringLiteral("柬埔寨") },
        { QStringLiteral("LA"), QStringLiteral("Laos"), QStringLiteral("老挝") },
        { QStringLiteral("MM"), QStringLiteral("Myanmar"), QStringLiteral("缅甸") },
        { QStringLiteral("IN"), QStringLiteral("India"), QStringLiteral("印度") },
        { QStringLiteral("PK"), QStringLiteral("Pakistan"), QStringLiteral("巴基斯坦") },
        { QStringLiteral("BD"), QStringLiteral("Bangladesh"), QStringLiteral("孟加拉国") },
        { QStringLiteral("AU"), QStringLiteral("Australia"), QStringLiteral("澳大利亚") },
        { QStringLiteral("NZ"), QStringLiteral("New Zealand"), QStringLiteral("新西兰") },
    };
    return list;
}

QString englishForIsoCode(const QString &isoCode)
{
    // Built once from the table; keys are upper case, so the lookup trims and upper-cases first,
    // e.g. " jp " becomes "JP" and gives "Japan".
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const Country &country : knownCountries())
            t.insert(country.isoCode, country.englishName);
        return t;
    }();
    return table.value(isoCode.trimmed().toUpper());
}

QString chineseForIsoCode(const QString &isoCode)
{
    // Same keys as the English table; only the name column differs.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const Country &country : knownCountries())
            t.insert(country.isoCode, country.chineseName);
        return t;
    }();
    return table.value(isoCode.trimmed().toUpper());
}

QString isoCodeForChineseLabel(const QString &label)
{
    // Keyed by the exact Chinese name: the lookup only trims, so a Traditional spelling or an
    // extra character finds nothing.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const Country &country : knownCountries())
            t.insert(country.chineseName, country.isoCode);
        // Short forms that nodes are often labelled with.
        t.insert(QStringLiteral("沙特"), QStringLiteral("SA"));
        // Added after the table rows, as extra names for codes already in it.
        t.insert(QStringLiteral("印尼"), QStringLiteral("ID"));
        return t;
    }();
    return table.value(label.trimmed());
}

namespace {

bool isAsciiLetter(QChar c)
{
    // ASCII only: full-width letters or letters of other scripts do not count as a code.
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace

QString isoCodeForLabel(const QString &label)
{
    const QString stripped = label.trimmed();
    // Any two letters pass unchecked and lower-cased, e.g. " UK " gives "uk" though no row has it.
    if (stripped.size() == 2 && isAsciiLetter(stripped.at(0)) && isAsciiLetter(stripped.at(1)))
        return stripped.toLower();
    // An unknown label gives "" from the lookup, which stays "" here.
    return isoCodeForChineseLabel(stripped).toLower();
}

namespace Countries {

QString clusterFlagIconPath(const QString &cluster)
{
    // The label is first reduced by routeClusterBase; a base of "日本" gives "jp" and so
    // "qrc:/flags/jp.png".
    const QString code = isoCodeForLabel(routeClusterBase(cluster));
    // No code, no path: an empty string rather than an address of a missing image.
    if (code.isEmpty())
        return QString();
    return QStringLiteral("qrc:/flags/") + code + QStringLiteral(".png");
}

QString clusterDisplayName(const QString &cluster, const QString &language)
{
    const QString base = routeClusterBase(cluster);
    // Upper-cased because the name tables are keyed by upper-case codes.
    const QString code = isoCodeForLabel(base).toUpper();
    if (code.isEmpty())
        return base;
    // Only "zh" or a "zh-" prefix counts; "zh_CN" or "ZH" gets English.
    const bool chinese = language == QLatin1String("zh") || language.startsWith(QLatin1String("zh-"));
    const QString name = chinese ? chineseForIsoCode(code) : englishForIsoCode(code);
    // A code without a row, such as "UK", has no name, so the base is shown as it is.
    return name.isEmpty() ? base : name;
}

} // namespace Countries
