/*
 * Implements the shared fake base. record() formats an acting call as "name(args)", appends it to
 * this object's log and to the journal shared by all fakes, raises callsChanged, then looks up the
 * answer. answer() tries the result set for the exact formatted call, then the bare name, then the
 * fallback. rememberDefaults() snapshots the derived class's writable properties, and reset()
 * writes them back before forgetting results and calls.
 */
#include "fakeObject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QUrl>

QStringList FakeObject::s_journal;

FakeObject::FakeObject(const QString &publishedName, QObject *parent)
    : QObject(parent)
    , m_publishedName(publishedName)
{
    setObjectName(publishedName);
}

void FakeObject::rememberDefaults()
{
    m_defaults.clear();
    const QMetaObject *meta = metaObject();
    // Starting at FakeObject's own property count skips objectName and the read-only calls, so
    // only properties declared by the derived fake are remembered.
    for (int i = FakeObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isWritable())
            m_defaults.append({ property.name(), property.read(this) });
    }
}

void FakeObject::clearCalls()
{
    // An already empty log returns here without raising callsChanged.
    if (m_calls.isEmpty())
        return;
    m_calls.clear();
    emit callsChanged();
}

void FakeObject::setResult(const QString &call, const QVariant &value)
{
    m_results.insert(call, value);
}

void FakeObject::reset()
{
    // Writing a property may go through a logging setter; the log is cleared afterwards.
    for (const auto &[name, value] : std::as_const(m_defaults))
        setProperty(name.constData(), value);
    m_results.clear();
    clearCalls();
}

QString FakeObject::formatCall(const QString &name, const QVariantList &args)
{
    QVariantList plain;
    plain.reserve(args.size());
    for (const QVariant &arg : args)
        plain.append(arg.typeId() == QMetaType::QUrl ? QVariant(arg.toUrl().toString()) : arg);
    QByteArray json = QJsonDocument(QJsonArray::fromVariantList(plain)).toJson(QJsonDocument::Compact);
    // "[a,b]" -> "a,b"
    return name + QLatin1Char('(') + QString::fromUtf8(json.mid(1, json.size() - 2)) + QLatin1Char(')');
}

QVariant FakeObject::record(const char *name, const QVariantList &args, const QVariant &fallback)
{
    const QString call = formatCall(QString::fromLatin1(name), args);
    m_calls.append(call);
    s_journal.append(m_publishedName + QLatin1Char('.') + call);
    emit callsChanged();
    // Logged calls and unlogged queries share one lookup, so an exact-call result beats a name
    // result in both.
    return answer(name, args, fallback);
}

QVariant FakeObject::answer(const char *name, const QVariantList &args, const QVariant &fallback) const
{
    const QString plainName = QString::fromLatin1(name);
    const auto exact = m_results.constFind(formatCall(plainName, args));
    if (exact != m_results.cend())
        return exact.value();
    return m_results.value(plainName, fallback);
}

QVariantMap FakeObject::itemAt(const QVariantList &list, int index)
{
    // A negative or past-the-end index answers an empty map, and so does an item that does not
    // convert to a map.
    return index >= 0 && index < list.size() ? list.at(index).toMap() : QVariantMap();
}
