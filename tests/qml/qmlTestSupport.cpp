/*
 * Serves the QML tests' calls that reach outside the engine. Construction loads the marked-phrases
 * JSON once and keeps a problem text instead of failing. attach() records the locale and TZ the
 * process had, so reset() can return to them, and gives the engine through which reset() reaches
 * the Translations singleton. Every settings read or write opens a fresh QSettings through
 * openStore, and each write syncs at once. The accessibility queries go through
 * QAccessibleInterface, the same way an assistive client asks.
 */
#include "qmlTestSupport.h"

#include "fakeApplicationObjects.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QtQuickTest/quicktest.h>

#include <ctime>
#include <memory>

namespace {
// Maps a store name to a new QSettings. "ini" is the INI file in user scope, named by the
// application's organization and name. "legacy" is a default-constructed QSettings in the
// platform's native format. Any other name ends the run through qFatal, so the null return is not
// reached.
std::unique_ptr<QSettings> openStore(const QString &store)
{
    if (store == QLatin1String("ini"))
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           QCoreApplication::organizationName(),
                                           QCoreApplication::applicationName());
    if (store == QLatin1String("legacy"))
        return std::make_unique<QSettings>();
    qFatal("unknown settings store %s", qPrintable(store));
    return nullptr;
}
} // namespace

QmlTestSupport::QmlTestSupport(const QString &markedPhrasesFile, QObject *parent)
    : QObject(parent)
{
    loadMarkedPhrases(markedPhrasesFile);
}

void QmlTestSupport::attach(QQmlEngine *engine, FakeApplicationObjects *fakes)
{
    m_engine = engine;
    m_fakes = fakes;
    // qgetenv gives a null array when TZ is unset, and reset() tells that apart from a set value
    // so it can unset TZ again rather than set it empty.
    m_startLocale = QLocale().name();
    m_startTimeZone = qgetenv("TZ");
}

void QmlTestSupport::reset()
{
    if (m_fakes)
        m_fakes->reset();
    QLocale::setDefault(QLocale(m_startLocale));
    resetLanguage();
    // Restored only after setTimeZone changed it; tzset makes the C library read TZ again after
    // the environment changed.
    if (m_timeZoneChanged) {
        if (m_startTimeZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_startTimeZone);
        tzset();
        m_timeZoneChanged = false;
    }
    // Going through setScreenReaderListening also turns QAccessible off, not just the flag.
    if (m_screenReaderListening)
        setScreenReaderListening(false);
}

void QmlTestSupport::setScreenReaderListening(bool listening)
{
    m_screenReaderListening = listening;
    QAccessible::setActive(listening);
}

bool QmlTestSupport::waitForPolish(QQuickItem *item, int timeoutMs) const
{
    // An item without a window has nothing to wait on, and the result is false.
    if (!item || !item->window())
        return false;
    return QQuickTest::qWaitForPolish(item->window(), timeoutMs);
}

QStringList QmlTestSupport::allCalls() const
{
    // One journal for all fakes, so calls on different objects keep their relative order.
    return FakeObject::journal();
}

void QmlTestSupport::resetLanguage()
{
    if (m_engine) {
        QObject *translations = translationsSingleton();
        // Without a choice first, so switching back to English stores nothing.
        translations->setProperty("hasLanguagePreference", false);
        translations->setProperty("currentLanguage", QStringLiteral("en"));
    }
    // Runs even before attach(), so the stored Language keys are cleared whether or not an engine
    // exists.
    clearLanguageStores();
}

// A singleton made from a QML file has no type id to look it up by in Qt 6.4: a small object of
// the engine hands it out instead.
QObject *QmlTestSupport::translationsSingleton()
{
    // Looked up once; the QPointer turns null if the singleton is destroyed, and the next call
    // looks it up again.
    if (!m_translations) {
        QQmlComponent component(m_engine);
        component.setData(
            "import QtQml\nimport appclient\nQtObject { property QtObject singleton: Translations }", QUrl());
        // The reader object is deleted on return; only the singleton it pointed at is kept.
        std::unique_ptr<QObject> reader(component.create());
        if (!reader)
            qFatal("cannot reach the Translations singleton: %s", qPrintable(component.errorString()));
        m_translations = reader->property("singleton").value<QObject *>();
    }
    return m_translations;
}

void QmlTestSupport::loadMarkedPhrases(const QString &path)
{
    QFile file(path);
    // Any failure leaves the phrase list empty and puts the reason in markedErrorPhrasesProblem,
    // for the QML side to report.
    if (!file.open(QIODevice::ReadOnly)) {
        m_markedPhrasesProblem = QStringLiteral("cannot read %1").arg(path);
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A valid JSON document that is not an array takes this branch too, with the parser's no-error
    // text in the message.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        m_markedPhrasesProblem = QStringLiteral("%1 is no JSON array: %2").arg(path, error.errorString());
        return;
    }
    m_markedPhrases = document.array().toVariantList();
}

QVariant QmlTestSupport::storedValue(const QString &store, const QString &key) const
{
    // A new QSettings per call reads what was stored most recently by settings objects that
    // synced, not a cached view.
    return openStore(store)->value(key);
}

bool QmlTestSupport::hasStoredValue(const QString &store, const QString &key) const
{
    return openStore(store)->contains(key);
}

void QmlTestSupport::setStoredValue(const QString &store, const QString &key, const QVariant &value)
{
    const auto settings = openStore(store);
    settings->setValue(key, value);
    // sync writes to disk now, so a fileText() or another store object right after sees the value.
    settings->sync();
}

void QmlTestSupport::clearLanguageStores()
{
    // The language choice can sit in either store, so both lose the Language key; removing a
    // missing key changes nothing.
    for (const QString &store : { QStringLiteral("ini"), QStringLiteral("legacy") }) {
        const auto settings = openStore(store);
        settings->remove(QStringLiteral("Language"));
        settings->sync();
    }
}

QString QmlTestSupport::fileText(const QString &path) const
{
    QFile file(path);
    // A missing or unreadable file gives a null string, not an error.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void QmlTestSupport::setDefaultLocale(const QString &name)
{
    // Only QLocale objects made afterwards use it; reset() returns to the name recorded at
    // attach().
    QLocale::setDefault(QLocale(name));
}

QString QmlTestSupport::defaultLocaleName() const
{
    return QLocale().name();
}

void QmlTestSupport::setTimeZone(const QString &zone)
{
    qputenv("TZ", zone.toUtf8());
    tzset();
    // Lets reset() restore TZ only when some test changed it.
    m_timeZoneChanged = true;
}

QStringList QmlTestSupport::accessibleChildNames(QObject *item) const
{
    QStringList names;
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!accessible || !accessible->isValid())
        return names;
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface *child = accessible->child(i);
        // A null child still takes its slot as an empty name, so index i matches child i.
        names.append(child ? child->text(QAccessible::Name) : QString());
    }
    return names;
}

QVariantList QmlTestSupport::accessibleTree(QObject *item) const
{
    QVariantList nodes;
    QAccessibleInterface *root = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!root || !root->isValid())
        return nodes;
    QList<QAccessibleInterface *> pending;
    // Prepending from the last child to the first leaves child 0 at the front, and pending works
    // as a stack for a depth-first walk. For example, root children A and B, with A holding A1,
    // come out as A, A1, B.
    for (int i = root->childCount() - 1; i >= 0; --i)
        pending.prepend(root->child(i));
    // Bounded: a tree that named a node its own ancestor would otherwise never end.
    for (int visited = 0; !pending.isEmpty() && visited < 5000; ++visited) {
        QAccessibleInterface *node = pending.takeFirst();
        if (!node || !node->isValid())
            continue;
        // A node without an object gets an empty map from accessible(), plus an empty objectName.
        QVariantMap found = accessible(node->object());
        found.insert(QStringLiteral("objectName"), node->object() ? node->object()->objectName() : QString());
        nodes.append(found);
        for (int i = node->childCount() - 1; i >= 0; --i)
            pending.prepend(node->child(i));
    }
    return nodes;
}

QVariantMap QmlTestSupport::accessible(QObject *item) const
{
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!accessible || !accessible->isValid())
        return {};
    const QAccessible::State state = accessible->state();
    QStringList actions;
    if (QAccessibleActionInterface *actionInterface = accessible->actionInterface())
        actions = actionInterface->actionNames();
    // The role is an int so QML can compare it with the numbers of its Accessible enum.
    return {
        { QStringLiteral("role"), int(accessible->role()) },
        { QStringLiteral("name"), accessible->text(QAccessible::Name) },
        { QStringLiteral("description"), accessible->text(QAccessible::Description) },
        { QStringLiteral("value"), accessible->text(QAccessible::Value) },
        { QStringLiteral("disabled"), bool(state.disabled) },
        { QStringLiteral("invisible"), bool(state.invisible) },
        { QStringLiteral("focusable"), bool(state.focusable) },
        { QStringLiteral("focused"), bool(state.focused) },
        { QStringLiteral("checkable"), bool(state.checkable) },
        { QStringLiteral("checked"), bool(state.checked) },
        { QStringLiteral("selected"), bool(state.selected) },
        { QStringLiteral("passwordEdit"), bool(state.passwordEdit) },
        { QStringLiteral("actions"), actions },
        { QStringLiteral("childCount"), accessible->childCount() },
    };
}
