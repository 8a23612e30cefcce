/*
 * Collects a log message as bytes and, on destruction, hands it on with its secrets masked, and
 * keeps the application-data directory and its files open to their owner only. Logger finds its
 * path when constructed, turning any failure into an empty path. On destruction it rotates a full
 * log, opens it for append, narrows wide permissions and writes one masked line. Debugger sends
 * the same masked line to qDebug instead. The directory helpers climb to the first folder that
 * exists and create the rest with owner-only rights.
 */
#include "log.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

#include <stdexcept>

BaseStream &BaseStream::operator<<(const QString &text)
{
    // Text is held as UTF-8 and decoded back in formatMessage.
    m_buffer += text.toUtf8();
    return *this;
}

BaseStream &BaseStream::operator<<(const QByteArray &bytes)
{
    m_buffer += bytes;
    return *this;
}

BaseStream &BaseStream::operator<<(const char *text)
{
    m_buffer += text;
    return *this;
}

BaseStream &BaseStream::operator<<(qint64 number)
{
    m_buffer += QByteArray::number(number);
    return *this;
}

BaseStream &BaseStream::operator<<(quint64 number)
{
    m_buffer += QByteArray::number(number);
    return *this;
}

QString BaseStream::formatMessage() const
{
    return QStringLiteral("[%1:%2] [%3]: %4")
        .arg(QString::fromUtf8(m_location.file), QString::number(m_location.line),
             QString::fromUtf8(m_location.function), QString::fromUtf8(m_buffer));
}

Logger::Logger(const SourceLocation &location)
    : BaseStream(location)
{
    try {
        // ensureAppDataDir throws when the folder can't be made; the empty path then makes the
        // destructor write nothing.
        m_path = ensureAppDataDir() + QStringLiteral("/log.txt");
    } catch (...) {
        m_path.clear();
    }
}

namespace {

constexpr QFileDevice::Permissions OwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerFolder = OwnerFile | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OthersAny = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

bool createPrivately(const QString &path)
{
    const QFileInfo info(path);
    // An existing directory ends the climb, while an existing file in the way fails it.
    if (info.isDir())
        return true;
    if (info.exists())
        return false;
    const QString parent = info.absolutePath();
    // Parents are made first, from the top down; a root, whose parent is itself, stops the
    // recursion.
    if (parent != info.absoluteFilePath() && !createPrivately(parent))
        return false;
    // mkdir fails when the folder appeared in the meantime, so finding a directory there still
    // counts as success.
    return QDir().mkdir(info.absoluteFilePath(), OwnerFolder) || QFileInfo(path).isDir();
}

// The previous log makes room for a new one once it has grown past the limit.
void rotateIfFull(const QString &path)
{
    const QFileInfo info(path);
    // Rotation comes before the write, so the line that crosses the limit stays in the old file
    // and the next message moves it aside.
    if (!info.exists() || info.size() < Logger::MaxLogBytes)
        return;
    const QString previous = info.absolutePath() + QStringLiteral("/log.1.txt");
    // QFile::rename does not overwrite an existing file, so the older one must go first.
    QFile::remove(previous);
    QFile::rename(path, previous);
}

} // namespace

Logger::~Logger()
{
    if (m_path.isEmpty())
        return;
    try {
        rotateIfFull(m_path);
        QFile file(m_path);
        // OwnerFile applies only when the file is created here; an existing file keeps its rights
        // until the check below.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, OwnerFile))
            return;
        if (file.permissions() & OthersAny)
            file.setPermissions(OwnerFile);
        QTextStream stream(&file);
        // The whole line, location included, is masked before it is written.
        stream << redactSecrets(formatMessage()) << "\n";
        stream.flush();
        file.close();
    } catch (...) {
        // A log line is never worth disturbing the caller.
    }
}

Debugger::~Debugger()
{
    qDebug().noquote() << redactSecrets(formatMessage());
}

QString ensureAppDataDir()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!ensurePrivateDirectory(path))
        throw std::runtime_error("Failed to create app data directory");
    return path;
}

bool ensurePrivateDirectory(const QString &path)
{
    const QFileInfo info(path);
    // An empty path, which writableLocation gives when it finds no location, fails instead of
    // being created.
    if (!info.isDir())
        return !path.isEmpty() && createPrivately(path);
    // A directory found open to group or others is narrowed to 0700.
    if (info.permissions() & OthersAny)
        QFile::setPermissions(path, OwnerFolder);
    return true;
}

bool restrictToOwner(const QString &path)
{
    if (!(QFileInfo(path).permissions() & OthersAny))
        return true;
    return QFile::setPermissions(path, OwnerFile);
}

QString loggedAddress(const QUrl &url)
{
    // User information, query and fragment are dropped before the 200-character cut, and masking
    // comes last, so a shortened address is still masked.
    return redactSecrets(
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString().left(200));
}
