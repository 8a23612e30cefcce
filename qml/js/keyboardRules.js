.pragma library

// Where the keyboard goes in lists and scrolling areas, as numbers: which row the arrow keys
// reach, how far a key scrolls, and where an area scrolls to bring an item into sight.

// The row Up, Down, Home and End take the keyboard to from row `index`, rows being numbered from
// `first` (−1 when a header row stands before row 0) to `count` − 1: the row before, the row
// after, the first, the last. At either end the row itself (the key is still the list's, and the
// focus stays where it is). In a row that runs across (`across`, as tabs do) Left and Right take
// the place of Up and Down. Null for any other key, or with Ctrl, Alt or Meta held.
function rowTarget(key, modifiers, index, first, count, across) {
    if ((modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) !== 0)
        return null;
    const last = count - 1;
    if (last < first || index < first || index > last)
        return null;
    switch (key) {
    case across ? Qt.Key_Left : Qt.Key_Up:
        return Math.max(first, index - 1);
    case across ? Qt.Key_Right : Qt.Key_Down:
        return Math.min(last, index + 1);
    case Qt.Key_Home:
        return first;
    case Qt.Key_End:
        return last;
    default:
        return null;
    }
}

// The content position a key scrolls an area to: Up and Down by a line (`line` pixels), Page Up
// and Page Down by what shows less a line, Home and End to either end. Positions count from the
// top of the content. While the area does not hold the keyboard itself (`holdsKeyboard` false)
// the arrows, Home and End belong to the control that does, and only the page keys scroll. Null
// for any other key, with Ctrl, Alt or Meta held, or when the content fits and nothing scrolls.
function scrollTarget(key, modifiers, contentY, viewHeight, contentHeight, line, holdsKeyboard) {
    if ((modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) !== 0)
        return null;
    const bottom = Math.max(0, contentHeight - viewHeight);
    if (bottom <= 0)
        return null;
    const page = Math.max(line, viewHeight - line);
    let target;
    switch (key) {
    case Qt.Key_Up:
        if (!holdsKeyboard)
            return null;
        target = contentY - line;
        break;
    case Qt.Key_Down:
        if (!holdsKeyboard)
            return null;
        target = contentY + line;
        break;
    case Qt.Key_PageUp:
        target = contentY - page;
        break;
    case Qt.Key_PageDown:
        target = contentY + page;
        break;
    case Qt.Key_Home:
        if (!holdsKeyboard)
            return null;
        target = 0;
        break;
    case Qt.Key_End:
        if (!holdsKeyboard)
            return null;
        target = bottom;
        break;
    default:
        return null;
    }
    return Math.max(0, Math.min(bottom, target));
}

// The content position that shows the span from `top` to `bottom` (content coordinates) in a view
// `viewHeight` high now at `contentY`: unchanged when it already shows, else the least move that
// brings it in, its top first when it is taller than the view.
function revealY(top, bottom, contentY, viewHeight, contentHeight) {
    const last = Math.max(0, contentHeight - viewHeight);
    let target = contentY;
    if (bottom > contentY + viewHeight)
        target = bottom - viewHeight;
    if (top < target)
        target = top;
    return Math.max(0, Math.min(last, target));
}
