#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// The program's one SQLite database, db/app.db in the application-data directory, with the one
// query object that every statement runs on. GUI thread only; callers finish their
// prepare-execute-read sequence before they return to the event loop.
class DatabaseHandler
{
public:
    static DatabaseHandler *getInstance();

    QSqlQuery &getQuery() { return m_query; }
    bool transaction();
    bool commit();
    bool rollback();

    bool executeSql(const QString &sql, bool useTransaction);
    bool executeSql(const QList<QString> &statements);
    float getDatabaseVersion();

    // Creates, opens and brings the schema to the required version.
    bool initializeDatabase();

    // Splits a schema script into its statements, each ending in ";".
    static QList<QString> splitScript(const QString &script);

    // Where the schema scripts are read from; tests point it elsewhere.
    void setScriptFolder(const QString &folder) { m_scriptFolder = folder; }
    // Closes the connection so that initializeDatabase() starts afresh (tests).
    void close();

private:
    DatabaseHandler();

    const QString m_fileName = QStringLiteral("app.db");
    const float m_requiredVersion = 1.0f;
    QString m_scriptFolder = QStringLiteral(":/sql/");
    QSqlDatabase m_database;
    QSqlQuery m_query;
};
