#pragma once

#include "accessibleControl.h"

// What a screen reader learns of a password field. Qt Quick 6.4 withholds the name of a text field
// it knows as a password edit: its Accessible name reads empty, and the placeholder arrives as
// the description, so the user hears an unnamed "protected edit". This interface names the field
// by its Accessible name, or, while Qt withholds that, by its placeholder (the field's label says
// the same words), and otherwise tells what Qt Quick tells: an editable, protected text field
// whose value and text are what it shows (the mask while the password is hidden), with its caret
// and selection.
class AccessiblePasswordField : public AccessibleControl, public QAccessibleTextInterface
{
public:
    explicit AccessiblePasswordField(QQuickItem *item);

    // A text field that masks what is typed into it, or whose type says it holds a password by a
    // `holdsPassword` property (it stays one while its eye shows the password). Qt Quick asks for
    // a field's interface while the field is being made, before its echo mode is set: the type's
    // property is there from the start.
    static bool isPasswordField(const QQuickItem *item);

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface, over the text the field shows.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    QQuickItem *field() const;
    QString shownText() const;
    QRectF caretBox(int offset) const;
};
