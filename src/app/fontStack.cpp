#include "fontStack.h"

#include <QDebug>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

namespace FontStack {

static bool isChineseFace(const QString &family)
{
    // Debian's collection names the face "Noto Sans CJK SC"; the upstream single file says "Noto Sans SC".
    return family.contains(QLatin1String("Noto Sans SC"), Qt::CaseInsensitive)
        || family.contains(QLatin1String("Noto Sans CJK SC"), Qt::CaseInsensitive);
}

QStringList order(const QStringList &families)
{
    QStringList stack;
    for (const QString &family : families) {
        if (isChineseFace(family) && !stack.contains(family))
            stack.append(family);
    }
    for (const QString &family : families) {
        if (family.contains(QLatin1String("Inter"), Qt::CaseInsensitive) && !stack.contains(family))
            stack.append(family);
    }
    for (const QString &family : families) {
        if (!stack.contains(family))
            stack.append(family);
    }
    return stack;
}

// Registers one font file and returns its id (negative when Qt refuses it). addApplicationFont()
// reads a resource file into a heap copy: tens of megabytes for the Chinese face, most of which no
// glyph ever touches. A resource stored uncompressed already lies in the program's image, so Qt
// gets that memory itself; a file on disk is handed over by path and mapped by the font engine.
static int registerFont(const QFileInfo &file)
{
    const QResource resource(file.absoluteFilePath());
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
        && resource.data()) {
        return QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), static_cast<qsizetype>(resource.size())));
    }
    return QFontDatabase::addApplicationFont(file.absoluteFilePath());
}

QStringList registerFontsIn(const QString &directory)
{
    const QDir dir(directory);
    if (!dir.exists())
        return {};

    QStringList families;
    const auto files
        = dir.entryInfoList({ QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc") },
                            QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        const int id = registerFont(file);
        if (id < 0) {
            qWarning() << "[Main] Failed to register bundled font" << file.fileName();
            continue;
        }
        const QStringList added = QFontDatabase::applicationFontFamilies(id);
        for (const QString &family : added) {
            if (!families.contains(family))
                families.append(family);
        }
    }
    return families;
}

QStringList registerBundledFonts(const QString &directory)
{
    const QStringList families = registerFontsIn(directory);
    if (families.isEmpty())
        return {};

    const QStringList stack = order(families);
    QFont font;
    font.setFamilies(stack);
    QGuiApplication::setFont(font);
    qDebug() << "[Main] Bundled font stack:" << stack;
    return stack;
}

} // namespace FontStack
