// Runs qmllint over the QML module and fails on any warning, except one kind: unqualified access to
// the objects that start-up publishes as context properties (appInfo, trayHandler, ...). qmllint
// cannot see context properties, so it reports every use of them; everything else it reports,
// unqualified access to anything not published included, still fails.
//
//   qmllintCheck <qmllint> <published,names> <rcc dir> <import dir> <files...>
//
// The .qrc files that the build generates for the module (found in <rcc dir>) let qmllint map the
// sources to the module and so know its singletons.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTextStream>

namespace {

QString identifierAt(const QString &path, qsizetype offset, qsizetype length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    return text.mid(offset, length);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        err << "usage: qmllintCheck <qmllint> <published,names> <rcc dir> <import dir> <files...>\n";
        return 2;
    }
    const QString qmllint = args.at(1);
    const QStringList names = args.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QSet<QString> published(names.cbegin(), names.cend());
    const QDir rccDir(args.at(3));
    const QString importDir = args.at(4);
    const QStringList files = args.mid(5);

    QStringList resourceArgs;
    const QStringList qrcFiles = rccDir.entryList({ QStringLiteral("*.qrc") }, QDir::Files, QDir::Name);
    if (qrcFiles.isEmpty()) {
        err << "no .qrc files in " << rccDir.path() << ": build the module first\n";
        return 2;
    }
    for (const QString &qrc : qrcFiles)
        resourceArgs << QStringLiteral("--resource") << rccDir.filePath(qrc);

    // The files at the top of the module reach their neighbours and the singletons through the
    // resource mapping, which needs the whole module in one run. Files in subfolders import the
    // module by name, and qmllint 6.4 resolves a script import with "../" under the resource
    // mapping to nothing, which it then reports at every call into the script; so their report
    // comes from a second run over the file system, where it resolves them. Paths are taken
    // relative to the module's folder, the working directory.
    QStringList nestedFiles;
    for (const QString &file : files) {
        if (QDir::current().relativeFilePath(file).contains(QLatin1Char('/')))
            nestedFiles << QDir::current().relativeFilePath(file);
    }

    QJsonArray reportedFiles;
    const auto lint = [&](const QStringList &group, const QStringList &extraArgs, bool keepNested) {
        if (group.isEmpty())
            return true;
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(qmllint,
                      QStringList { QStringLiteral("-I"), importDir } + extraArgs + group
                          + QStringList { QStringLiteral("--json"), QStringLiteral("-") });
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
            err << "qmllint did not run: " << process.errorString() << "\n";
            return false;
        }
        QJsonParseError parseError;
        const QJsonDocument report = QJsonDocument::fromJson(process.readAllStandardOutput(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !report.isObject()) {
            err << "qmllint gave no JSON report: " << parseError.errorString() << "\n"
                << process.readAllStandardError() << "\n";
            return false;
        }
        for (const QJsonValue &file : report.object().value(QStringLiteral("files")).toArray()) {
            const QString path = QDir::current().relativeFilePath(
                file.toObject().value(QStringLiteral("filename")).toString());
            if (nestedFiles.contains(path) == keepNested)
                reportedFiles.append(file);
        }
        return true;
    };
    if (!lint(files, resourceArgs, false) || !lint(nestedFiles, {}, true))
        return 2;

    int failures = 0;
    int tolerated = 0;
    for (const QJsonValue &fileValue : reportedFiles) {
        const QJsonObject file = fileValue.toObject();
        const QString path = file.value(QStringLiteral("filename")).toString();
        const QJsonArray warnings = file.value(QStringLiteral("warnings")).toArray();
        if (!file.value(QStringLiteral("success")).toBool() && warnings.isEmpty()) {
            err << path << ": qmllint failed without a warning (syntax error?)\n";
            ++failures;
        }
        for (const QJsonValue &warningValue : warnings) {
            const QJsonObject warning = warningValue.toObject();
            const QString type = warning.value(QStringLiteral("type")).toString();
            if (type == QLatin1String("info"))
                continue;
            const QString message = warning.value(QStringLiteral("message")).toString();
            const auto offset = warning.value(QStringLiteral("charOffset")).toInteger();
            const auto length = warning.value(QStringLiteral("length")).toInteger();
            if (message == QLatin1String("Unqualified access")
                && published.contains(identifierAt(path, offset, length))) {
                ++tolerated;
                continue;
            }
            err << path << ":" << warning.value(QStringLiteral("line")).toInteger() << ":"
                << warning.value(QStringLiteral("column")).toInteger() << ": " << type << ": " << message
                << "\n";
            ++failures;
        }
    }
    QTextStream(stdout) << reportedFiles.size() << " files linted, " << failures << " warnings, " << tolerated
                        << " uses of published context properties\n";
    return failures == 0 && reportedFiles.size() == files.size() ? 0 : 1;
}
