/*
 * Gives a password text input a name, states and a read-only text interface that deal only in what
 * the field displays. The name falls back to the placeholder rather than to the typed text. Value,
 * text ranges and character counts come from displayText, so a masked field yields its mask
 * characters. Selection, cursor and caret geometry are read and set through the field's own
 * properties and invokable methods, looked up by name.
 */
#include "accessiblePasswordField.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {

// QQuickTextInput::EchoMode: Normal, NoEcho, Password, PasswordEchoOnEdit.
constexpr int NormalEcho = 0;

} // namespace

AccessiblePasswordField::AccessiblePasswordField(QQuickItem *item)
    : AccessibleControl(item)
{
}

bool AccessiblePasswordField::isPasswordField(const QQuickItem *item)
{
    if (!item || !item->inherits("QQuickTextInput"))
        return false;
    // A field that declares holdsPassword counts even with Normal echo; without it, any echo mode
    // other than Normal marks a password field.
    return item->metaObject()->indexOfProperty("holdsPassword") >= 0
        || item->property("echoMode").toInt() != NormalEcho;
}

QQuickItem *AccessiblePasswordField::field() const
{
    return static_cast<QQuickItem *>(object());
}

QString AccessiblePasswordField::shownText() const
{
    // With no field the text is empty, so the count is 0 and every range is empty.
    return field() ? field()->property("displayText").toString() : QString();
}

QString AccessiblePasswordField::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    const QObject *properties = accessibleProperties(field());
    switch (type) {
    case QAccessible::Name: {
        // Never the field's text, as a control without a name of its own would say: the password.
        const QString name = properties->property("name").toString();
        return name.isEmpty() ? field()->property("placeholderText").toString() : name;
    }
    case QAccessible::Description: {
        // Qt Quick puts the placeholder here; said once, as the name, is enough.
        const QString description = properties->property("description").toString();
        // Compared with the resolved name: with no name and the placeholder "Password" as
        // description, the name is "Password" and the description is empty.
        return description == text(QAccessible::Name) ? QString() : description;
    }
    case QAccessible::Value:
        return shownText();
    default:
        return {};
    }
}

QAccessible::State AccessiblePasswordField::state() const
{
    // The base states come first. Editability then follows the field's own readOnly rather than
    // the Accessible properties.
    QAccessible::State state = AccessibleControl::state();
    if (!isValid())
        return state;
    const bool readOnly = field()->property("readOnly").toBool();
    state.passwordEdit = true;
    state.readOnly = readOnly;
    state.editable = !readOnly;
    state.selectableText = true;
    return state;
}

void *AccessiblePasswordField::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return AccessibleControl::interface_cast(type);
}

void AccessiblePasswordField::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    // The field has one selection; any other index, or no field, reports the range 0..0.
    if (selectionIndex != 0 || !field())
        return;
    *startOffset = field()->property("selectionStart").toInt();
    *endOffset = field()->property("selectionEnd").toInt();
}

int AccessiblePasswordField::selectionCount() const
{
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    // An empty range such as 3..3 is only the caret, so it counts as no selection.
    return start != end ? 1 : 0;
}

void AccessiblePasswordField::addSelection(int startOffset, int endOffset)
{
    // Replaces the field's single selection rather than adding a second one.
    setSelection(0, startOffset, endOffset);
}

void AccessiblePasswordField::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0 && field())
        QMetaObject::invokeMethod(field(), "deselect");
}

void AccessiblePasswordField::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0 && field())
        QMetaObject::invokeMethod(field(), "select", Q_ARG(int, startOffset), Q_ARG(int, endOffset));
}

int AccessiblePasswordField::cursorPosition() const
{
    return field() ? field()->property("cursorPosition").toInt() : 0;
}

void AccessiblePasswordField::setCursorPosition(int position)
{
    if (field())
        field()->setProperty("cursorPosition", position);
}

QString AccessiblePasswordField::text(int startOffset, int endOffset) const
{
    const QString shown = shownText();
    // An end past the text is clipped by mid: with 4 characters shown, the range 2..10 gives 2
    // characters.
    if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size())
        return {};
    return shown.mid(startOffset, endOffset - startOffset);
}

int AccessiblePasswordField::characterCount() const
{
    return int(shownText().size());
}

// The caret's box before character `offset`, in the field's own coordinates.
QRectF AccessiblePasswordField::caretBox(int offset) const
{
    QRectF box;
    if (field())
        QMetaObject::invokeMethod(field(), "positionToRectangle", Q_RETURN_ARG(QRectF, box),
                                  Q_ARG(int, offset));
    return box;
}

// From the caret before the character to the caret after it.
QRect AccessiblePasswordField::characterRect(int offset) const
{
    QQuickItem *item = field();
    // Offsets outside 0..count-1 give an empty rectangle.
    if (!item || !item->window() || offset < 0 || offset >= characterCount())
        return {};
    const QRectF before = caretBox(offset);
    const QRectF after = caretBox(offset + 1);
    // The width is at least 1, so a step of zero or less between carets still gives a box; carets
    // at x 10 and 17 give width 7.
    const QRectF local(before.left(), before.top(), std::max<qreal>(1, after.left() - before.left()),
                       before.height());
    const QRectF scene = item->mapRectToScene(local);
    return QRect(item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

// One line of text: the character whose box holds the point's x, the first or the last beyond
// either end.
int AccessiblePasswordField::offsetAtPoint(const QPoint &point) const
{
    QQuickItem *item = field();
    const int count = characterCount();
    if (!item || !item->window() || count == 0)
        return -1;
    // The point goes from global coordinates to the window's scene and then to the field's own x.
    const qreal x = item->mapFromScene(item->window()->mapFromGlobal(point)).x();
    // Character i ends where caret i+1 begins. With carets at 0, 8 and 16 for three characters, x
    // 5 gives 0, x 12 gives 1, and x 40 falls through to the last, 2. A point left of the field
    // gives 0.
    for (int offset = 0; offset < count - 1; ++offset) {
        if (x < caretBox(offset + 1).left())
            return offset;
    }
    return count - 1;
}

void AccessiblePasswordField::scrollToSubstring(int startIndex, int endIndex)
{
    Q_UNUSED(startIndex);
    Q_UNUSED(endIndex);
}

// Reports no attributes, with an empty run that starts and ends at offset.
QString AccessiblePasswordField::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}
