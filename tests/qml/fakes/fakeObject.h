#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// What every fake application object shares: a log of the calls the interface made, the answers
// its invokables give, and a reset to the state it was made with.
//
// - Calls that act (log in, connect, fetch, ...) are logged in order as "name(args)", the
//   arguments as compact JSON: login("a@b.example","secret"). Queries that only read (getters
//   such as getSubscription(index)) are not logged, so bindings do not flood the log.
// - setResult("login", false) sets what an invokable answers; setResult(
//   "getNodes(1)", [...]) sets it for one exact call only, which wins over the plain name.
// - Properties that the real object keeps read-only are writable here, so a test sets the state
//   the page should see; signals are raised from QML by calling them: auth.loginSucceeded().
// - reset() restores every writable property to its value at rememberDefaults() and forgets
//   results and calls.
//
// Every call is also written to one journal shared by all fakes ("service.forceDisconnect()"),
// for tests that check the order of calls across objects.
class FakeObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    // `publishedName` is the context property the fake stands in for; it prefixes journal entries.
    explicit FakeObject(const QString &publishedName, QObject *parent = nullptr);

    QStringList calls() const { return m_calls; }

    // Takes the current property values as the ones reset() restores. Call once, after
    // construction (the derived class's members are set only then).
    void rememberDefaults();

    Q_INVOKABLE void clearCalls();
    Q_INVOKABLE void setResult(const QString &call, const QVariant &value);
    Q_INVOKABLE virtual void reset();

    static QStringList journal() { return s_journal; }
    static void clearJournal() { s_journal.clear(); }

    // "name(args)" with the arguments as compact JSON, the form of the call log.
    static QString formatCall(const QString &name, const QVariantList &args);

signals:
    void callsChanged();

protected:
    // Logs an acting call and returns its answer: the result set for the exact call, else for
    // the name, else `fallback`.
    QVariant record(const char *name, const QVariantList &args = {}, const QVariant &fallback = {});
    // The answer of a query, without logging it.
    QVariant answer(const char *name, const QVariantList &args, const QVariant &fallback) const;
    // The map at `index` of a list of maps; an empty map out of range, as the real objects answer.
    static QVariantMap itemAt(const QVariantList &list, int index);

private:
    QString m_publishedName;
    QStringList m_calls;
    QHash<QString, QVariant> m_results;
    QList<QPair<QByteArray, QVariant>> m_defaults;

    static QStringList s_journal;
};
