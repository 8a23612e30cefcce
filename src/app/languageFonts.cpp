#include "languageFonts.h"

#include "fontStack.h"

#include <QDebug>
#include <QFont>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QVariant>

namespace {

// Everything a window holds that may draw text: its items (a view's delegates have no QObject
// parent), and the objects made under it (a pop-up's content is not in the item tree while it is
// closed).
void collect(QObject *object, QSet<QObject *> *found)
{
    if (!object || found->contains(object))
        return;
    found->insert(object);
    for (QObject *child : object->children())
        collect(child, found);
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems())
            collect(child, found);
    }
}

} // namespace

LanguageFonts::LanguageFonts(const QStringList &stack, const QString &traditionalFaces, QObject *parent)
    : QObject(parent)
    , m_base(stack)
    , m_traditionalFaces(traditionalFaces)
{
    if (m_base.isEmpty()) {
        const QFont font = QGuiApplication::font();
        m_base = font.families().isEmpty() ? QStringList { font.family() } : font.families();
    }
    m_current = m_base;
    // Every text made from here on carries exactly this list, by which a change finds it again.
    if (QGuiApplication::font().families() != m_base) {
        QFont font = QGuiApplication::font();
        font.setFamilies(m_base);
        QGuiApplication::setFont(font);
    }
}

void LanguageFonts::useLanguage(const QString &language)
{
    QStringList stack = m_base;
    if (language == QLatin1String(TraditionalLanguage) && ensureTraditionalFace()) {
        const QString traditional = QString::fromLatin1(TraditionalFamily);
        stack.removeAll(traditional);
        stack.prepend(traditional);
    }
    apply(stack);
}

bool LanguageFonts::ensureTraditionalFace()
{
    if (m_traditionalTried)
        return m_traditionalAvailable;
    m_traditionalTried = true;
    const QString traditional = QString::fromLatin1(TraditionalFamily);
    // A build without fontTools put the whole collection in at start-up, with this face in it.
    m_traditionalAvailable = m_base.contains(traditional)
        || FontStack::registerFontsIn(m_traditionalFaces).contains(traditional);
    if (!m_traditionalAvailable)
        qWarning() << "[Main] No Traditional Chinese face; its texts draw with" << m_base.value(0);
    return m_traditionalAvailable;
}

void LanguageFonts::apply(const QStringList &stack)
{
    if (stack == m_current)
        return;
    const QStringList previous = m_current;
    m_current = stack;

    QFont font = QGuiApplication::font();
    font.setFamilies(stack);
    QGuiApplication::setFont(font);

    QSet<QObject *> objects;
    const QList<QWindow *> windows = QGuiApplication::allWindows();
    for (QWindow *window : windows) {
        if (auto *quickWindow = qobject_cast<QQuickWindow *>(window)) {
            collect(quickWindow, &objects);
            collect(quickWindow->contentItem(), &objects);
        }
    }
    for (QObject *object : std::as_const(objects)) {
        const QVariant value = object->property("font");
        if (value.metaType().id() != QMetaType::QFont)
            continue;
        QFont own = value.value<QFont>();
        if (own.families() != previous)
            continue;
        own.setFamilies(stack);
        object->setProperty("font", own);
    }
    qDebug() << "[Main] Font stack:" << stack;
    emit familiesChanged();
}
