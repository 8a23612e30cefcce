#include "appIdentity.h"
#include "config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString kRuleSet = QStringLiteral("rule_set");
const QString kOutbound = QStringLiteral("outbound");
const QString kDirect = QStringLiteral("direct");
const QString kAction = QStringLiteral("action");
const QString kPort = QStringLiteral("port");
const QString kProtocol = QStringLiteral("protocol");

// Windows takes the backslash the core has always been given; elsewhere it would be part of a
// file name, so the directory separator of the platform is used.
#ifdef Q_OS_WIN
constexpr QLatin1Char kRulesSeparator('\\');
#else
constexpr QLatin1Char kRulesSeparator('/');
#endif

// What this process last saw of a rule-set file it wrote or found current: any write by someone
// else changes the modification or status-change time, or the size.
struct FileStamp
{
    QDateTime modified;
    QDateTime changed;
    qint64 size = -1;

    bool operator==(const FileStamp &other) const
    {
        return modified == other.modified && changed == other.changed && size == other.size;
    }
};

FileStamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return { info.lastModified(), info.metadataChangeTime(), info.size() };
}

bool sameContent(const QString &path, const QString &bundled)
{
    QFile file(path);
    QFile source(bundled);
    if (!file.open(QIODevice::ReadOnly) || !source.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == source.readAll();
}

// Makes the rules directory hold the bundled rule sets and returns it. Every build names the files,
// but rewriting them each time (delete, copy, permissions) was most of a small list's build time:
// a file is only written when its content differs from the bundled one. A file this process wrote
// or checked is not read again while its stamp is unchanged, so a damaged or replaced copy is still
// put right on the next build. The core may hold the old files open: a file that cannot be
// replaced keeps its previous content, and nothing here reports it.
QString extractRuleSets()
{
    static QHash<QString, FileStamp> current;
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + kRulesSeparator + QStringLiteral("rules");
    if (!QDir(directory).exists())
        QDir().mkpath(directory);
    static const QStringList names = QDir(QStringLiteral(":/rules")).entryList(QDir::Files);
    for (const QString &name : names) {
        const QString target = directory + kRulesSeparator + name;
        const QString bundled = QStringLiteral(":/rules/") + name;
        const auto known = current.constFind(target);
        if (known != current.constEnd() && *known == stampOf(target))
            continue;
        if (!sameContent(target, bundled)) {
            if (QFile::exists(target))
                QFile::remove(target);
            QFile::copy(bundled, target);
        }
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const FileStamp stamp = stampOf(target);
        if (stamp.size >= 0)
            current.insert(target, stamp);
        else
            current.remove(target);
    }
    return directory;
}

QJsonObject logicalOr(const QJsonArray &rules, const QString &action)
{
    return QJsonObject {
        { QStringLiteral("type"), QStringLiteral("logical") },
        { QStringLiteral("mode"), QStringLiteral("or") },
        { QStringLiteral("rules"), rules },
        { kAction, action },
    };
}

QJsonArray routeRules()
{
    const QString ownProcess = QStringLiteral("(?i).*")
        + QRegularExpression::escape(QString::fromUtf8(AppIdentity::ProductTitle)) + QStringLiteral(".*");
    return QJsonArray {
        QJsonObject { { kAction, QStringLiteral("sniff") } },
        logicalOr(QJsonArray { QJsonObject { { kProtocol, QJsonArray { QStringLiteral("dns") } } },
                               QJsonObject { { kPort, QJsonArray { 53 } } } },
                  QStringLiteral("hijack-dns")),
        QJsonObject { { QStringLiteral("ip_is_private"), true }, { kOutbound, kDirect } },
        QJsonObject { { QStringLiteral("process_path_regex"), ownProcess }, { kOutbound, kDirect } },
        logicalOr(
            QJsonArray { QJsonObject { { kPort, QJsonArray { 853 } } },
                         QJsonObject { { QStringLiteral("network"), QJsonArray { QStringLiteral("udp") } },
                                       { kPort, QJsonArray { 443 } } },
                         QJsonObject { { kProtocol, QJsonArray { QStringLiteral("stun") } } } },
            QStringLiteral("reject")),
        QJsonObject { { kRuleSet, QStringLiteral("geosite-geolocation-cn") }, { kOutbound, kDirect } },
        QJsonObject { { kRuleSet, QJsonArray { QStringLiteral("geoip-cn") } }, { kOutbound, kDirect } },
    };
}

} // namespace

QList<QString> ruleSetTags()
{
    return { QStringLiteral("geosite-geolocation-cn"), QStringLiteral("geosite-geolocation-!cn"),
             QStringLiteral("geoip-cn") };
}

QJsonObject createRoute(const QString &selectorTag)
{
    const QString directory = extractRuleSets();
    QJsonArray ruleSets;
    for (const QString &tag : ruleSetTags()) {
        ruleSets.append(QJsonObject {
            { QStringLiteral("tag"), tag },
            { QStringLiteral("type"), QStringLiteral("local") },
            { QStringLiteral("format"), QStringLiteral("binary") },
            { QStringLiteral("path"), directory + QLatin1Char('/') + tag + QStringLiteral(".srs") },
        });
    }
    return QJsonObject {
        { kRuleSet, ruleSets },
        { QStringLiteral("rules"), routeRules() },
        { QStringLiteral("default_domain_resolver"),
          QJsonObject { { QStringLiteral("server"), QStringLiteral("local") },
                        { QStringLiteral("strategy"), QStringLiteral("ipv4_only") } } },
        { QStringLiteral("final"), selectorTag },
        { QStringLiteral("auto_detect_interface"), true },
    };
}
