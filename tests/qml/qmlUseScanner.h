#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One use of a published application object in the module's QML: `auth.login(...)` calls the
// member "login", `service.tunEnabled = true` writes "tunEnabled", and a `Connections` whose
// target is the object handles its signals (`function onLoginFailed(error)` handles
// "loginFailed").
struct QmlUse
{
    enum class Kind
    {
        Read,
        Call,
        Write,
        Handler
    };

    QString object;
    QString member;
    Kind kind = Kind::Read;
    // "<file>:<line>", for the report.
    QString where;
};

// Finds what the module's QML uses of the objects start-up publishes under `publishedNames`.
//
// The QML is read token by token, so comments and string texts say nothing. A name counts only
// where it reaches the published object: not as a member of something else (`root.store`), a
// binding or key (`store: ...`), or where an id, a declared property, a function's or an arrow's
// parameter, or a let/const/var declaration of the same name hides it. Holding the object in a
// property or a local (`property var source: announcement`, `const source = root.source`) makes
// that name stand for it too. Handing the object to a function or to another file's property is
// not followed; the interface does not do that.
//
// `.pragma library` scripts are skipped: the published objects are out of their reach.
class QmlUseScanner
{
public:
    explicit QmlUseScanner(const QStringList &publishedNames);

    QList<QmlUse> scanText(const QString &text, const QString &fileName) const;
    // Every .qml and .js file under `folder`; `fileName`s are relative to it.
    QList<QmlUse> scanFolder(const QString &folder) const;

private:
    QStringList m_published;
};
