#include "databaseHandler.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

class TestDatabaseHandler : public QObject
{
    Q_OBJECT

    DatabaseHandler *db = nullptr;

    int count(const QString &sql)
    {
        QSqlQuery &query = db->getQuery();
        if (!query.exec(sql) || !query.next())
            return -1;
        return query.value(0).toInt();
    }

    QStringList tables()
    {
        QStringList names;
        QSqlQuery &query = db->getQuery();
        query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
        while (query.next())
            names << query.value(0).toString();
        return names;
    }

private slots:
    void initTestCase() { db = DatabaseHandler::getInstance(); }

    void cleanup()
    {
        db->close();
        db->setScriptFolder(QStringLiteral(":/sql/"));
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/db/app.db");
    }

    void firstStartCreatesSchema()
    {
        QVERIFY(db->initializeDatabase());
        QVERIFY(
            QFile::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/db/app.db"));
        QCOMPARE(tables(), (QStringList { "db_version", "subscriptions" }));
        QCOMPARE(db->getDatabaseVersion(), 1.0f);
        QCOMPARE(count("SELECT COUNT(*) FROM db_version"), 1);
    }

    void databaseIsTheOwnersAlone_data()
    {
        QTest::addColumn<bool>("olderWideFiles");
        QTest::newRow("fresh") << false;
        QTest::newRow("left wide by an older version") << true;
    }

    // Subscription tokens and node credentials live here.
    void databaseIsTheOwnersAlone()
    {
        QFETCH(bool, olderWideFiles);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/db";
        const QString file = folder + "/app.db";
        QDir(folder).removeRecursively();
        const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther;
        if (olderWideFiles) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(
                folder, readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.close();
            QVERIFY(QFile::setPermissions(file, readable));
        }
        QVERIFY(db->initializeDatabase());
        QVERIFY(
            db->executeSql("INSERT INTO subscriptions (id, name, content) VALUES ('1', 'u', '{}')", true));

        const auto ownerBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const auto otherBits = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(folder).permissions() & (ownerBits | otherBits), ownerBits);
        QCOMPARE(QFileInfo(QFileInfo(folder).absolutePath()).permissions() & otherBits,
                 QFileDevice::Permissions());
        QCOMPARE(QFileInfo(file).permissions() & (ownerBits | otherBits),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void secondStartRunsNothing()
    {
        QVERIFY(db->initializeDatabase());
        QVERIFY(
            db->executeSql("INSERT INTO subscriptions (id, name, content) VALUES ('1', 'u', '{}')", true));
        db->close();
        QVERIFY(db->initializeDatabase());
        QCOMPARE(count("SELECT COUNT(*) FROM db_version"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM subscriptions"), 1);
    }

    void emptyVersionTableRunsScriptAgain()
    {
        QVERIFY(db->initializeDatabase());
        QVERIFY(
            db->executeSql("INSERT INTO subscriptions (id, name, content) VALUES ('1', 'u', '{}')", true));
        QVERIFY(db->executeSql("DELETE FROM db_version", true));
        QCOMPARE(db->getDatabaseVersion(), 0.0f);
        db->close();
        QVERIFY(db->initializeDatabase());
        QCOMPARE(db->getDatabaseVersion(), 1.0f);
        QCOMPARE(count("SELECT COUNT(*) FROM subscriptions"), 1);
    }

    void versionWithoutTableIsZero()
    {
        QTemporaryDir scripts;
        db->setScriptFolder(scripts.path());
        QVERIFY(db->initializeDatabase()); // no script at all: an empty, committed transaction
        QCOMPARE(db->getDatabaseVersion(), 0.0f);
    }

    void failingScriptIsReported()
    {
        QTemporaryDir scripts;
        QFile script(scripts.filePath("0001-broken.sql"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            "CREATE TABLE good (x TEXT);\nCREATE TABLEE broken;\nINSERT INTO db_version VALUES (1.0);\n");
        script.close();
        db->setScriptFolder(scripts.path());
        QVERIFY(!db->initializeDatabase());
        QVERIFY(!tables().contains("good")); // rolled back as a whole
        QCOMPARE(db->getDatabaseVersion(), 0.0f);
    }

    void failedCommitIsReported()
    {
        QVERIFY(db->initializeDatabase());
        // A deferred foreign key is checked at COMMIT, so the commit itself fails.
        QVERIFY(db->executeSql("PRAGMA foreign_keys = ON", false));
        QVERIFY(db->executeSql(QList<QString> {
            "CREATE TABLE parent (id INTEGER PRIMARY KEY);",
            "CREATE TABLE child (pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);" }));

        QVERIFY(!db->executeSql("INSERT INTO child VALUES (42)", true));
        QCOMPARE(count("SELECT COUNT(*) FROM child"), 0);

        QVERIFY(!db->executeSql(QList<QString> { "INSERT INTO child VALUES (7);" }));
        QCOMPARE(count("SELECT COUNT(*) FROM child"), 0);

        // The failed commits left no transaction behind.
        QVERIFY(db->executeSql("INSERT INTO parent VALUES (1)", true));
        QVERIFY(db->executeSql("INSERT INTO child VALUES (1)", true));
        QCOMPARE(count("SELECT COUNT(*) FROM child"), 1);
    }

    void failingStatementUndoesEarlierOnes()
    {
        QVERIFY(db->initializeDatabase());
        QVERIFY(!db->executeSql(
            QList<QString> { "INSERT INTO subscriptions (id, name, content) VALUES ('a', 'x', '{}');",
                             "INSERT INTO subscriptions (id, name, content) VALUES ('b', 'x', '{}');" }));
        QCOMPARE(count("SELECT COUNT(*) FROM subscriptions"), 0);
    }

    void splitScript()
    {
        QFile script(":/sql/2025-12-30-init.sql");
        QVERIFY(script.open(QIODevice::ReadOnly | QIODevice::Text));
        const QList<QString> statements = DatabaseHandler::splitScript(QString::fromUtf8(script.readAll()));
        QCOMPARE(statements.size(), 3);
        for (const QString &statement : statements) {
            QVERIFY(statement.endsWith(';'));
            QCOMPARE(statement, statement.trimmed());
        }
        QVERIFY(statements.at(0).startsWith("CREATE TABLE IF NOT EXISTS subscriptions"));
        QCOMPARE(DatabaseHandler::splitScript(" ;\r\n ; ;"), QList<QString>());
    }
};

BRINDLOW_TEST_MAIN(TestDatabaseHandler)
#include "test_databaseHandler.moc"
