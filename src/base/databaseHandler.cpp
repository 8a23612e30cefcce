#include "databaseHandler.h"

#include "log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>

DatabaseHandler *DatabaseHandler::getInstance()
{
    static DatabaseHandler instance;
    return &instance;
}

DatabaseHandler::DatabaseHandler()
    : m_database(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE")))
    , m_query(m_database)
{
}

bool DatabaseHandler::transaction()
{
    return m_database.transaction();
}

bool DatabaseHandler::commit()
{
    if (m_database.commit())
        return true;
    // A failed COMMIT leaves the transaction open in SQLite: undo it so that the next caller
    // does not inherit it, and report the failure.
    m_database.rollback();
    return false;
}

bool DatabaseHandler::rollback()
{
    return m_database.rollback();
}

bool DatabaseHandler::executeSql(const QString &sql, bool useTransaction)
{
    if (useTransaction)
        transaction();
    if (m_query.exec(sql))
        return useTransaction ? commit() : true;
    rollback();
    return false;
}

bool DatabaseHandler::executeSql(const QList<QString> &statements)
{
    if (!transaction())
        return false;
    for (const QString &statement : statements) {
        if (!m_query.exec(statement)) {
            rollback();
            return false;
        }
    }
    return commit();
}

float DatabaseHandler::getDatabaseVersion()
{
    if (!m_query.exec(QStringLiteral("SELECT version FROM db_version LIMIT 1")) || !m_query.next())
        return 0;
    return m_query.value(0).toFloat();
}

QList<QString> DatabaseHandler::splitScript(const QString &script)
{
    QList<QString> statements;
    const QStringList pieces = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const QString statement = piece.trimmed();
        if (!statement.isEmpty())
            statements.append(statement + QLatin1Char(';'));
    }
    return statements;
}

bool DatabaseHandler::initializeDatabase()
{
    QStringList scripts;
    const QDir scriptDir(m_scriptFolder);
    if (scriptDir.exists()) {
        const auto entries = scriptDir.entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &entry : entries)
            scripts.append(entry.absoluteFilePath());
    }

    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/db/") + m_fileName;
    // The database holds the subscription tokens and every node's credentials: its folder and
    // file are the owner's alone, also when an older version made them readable by everyone.
    const QString folder = QFileInfo(path).absolutePath();
    if (ensurePrivateDirectory(folder)) {
        QFile file(path);
        if (!file.exists()
            && file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            file.close();
        restrictToOwner(path);
    }

    m_database.setDatabaseName(path);
    if (!m_database.open())
        return false;

    if (getDatabaseVersion() >= m_requiredVersion)
        return true;

    QList<QString> statements;
    for (const QString &scriptPath : std::as_const(scripts)) {
        QFile script(scriptPath);
        if (!script.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        const QString text = QString::fromUtf8(script.readAll());
        script.close();
        statements += splitScript(text);
    }
    // A failed script leaves the version below the requirement, so it runs again at the next start.
    return executeSql(statements);
}

void DatabaseHandler::close()
{
    m_query.finish();
    m_query = QSqlQuery(m_database);
    if (m_database.isOpen())
        m_database.close();
}
