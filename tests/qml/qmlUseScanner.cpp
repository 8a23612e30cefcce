#include "qmlUseScanner.h"

#include "qmlFileScan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

QmlUseScanner::QmlUseScanner(const QStringList &publishedNames)
    : m_published(publishedNames)
{
}

QList<QmlUse> QmlUseScanner::scanText(const QString &text, const QString &fileName) const
{
    // Built per call, so scanFolder rebuilds it for each file.
    const QSet<QString> published(m_published.cbegin(), m_published.cend());
    return qmlUsesInFile(text, fileName, published);
}

QList<QmlUse> QmlUseScanner::scanFolder(const QString &folder) const
{
    QStringList files;
    QDirIterator it(folder, { QStringLiteral("*.qml"), QStringLiteral("*.js") }, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // Sorting full paths orders files by their place under the folder, for example Main.qml, then
    // js/helper.js, then pages/store/Page.qml.
    files.sort();

    static const QRegularExpression library(QStringLiteral("^\\s*\\.pragma\\s+library\\b"),
                                            QRegularExpression::MultilineOption);
    QList<QmlUse> found;
    const QDir base(folder);
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        if (path.endsWith(QLatin1String(".js")) && library.match(text).hasMatch())
            continue;
        found += scanText(text, base.relativeFilePath(path));
    }
    return found;
}
