#pragma once

#include <QString>

#include <initializer_list>

// How the rows of TestNetworkError::secretsMasked are written.
namespace MaskingRows {

// A text, what the masking makes of it, and what of it must never show (nothing for a text that
// stays as it is, or where what goes is no secret).
struct Row
{
    const char *name;
    const char *text;
    const char *masked;
    const char *secret;
};

void addRow(const QString &name, const QString &text, const QString &masked, const QString &secret);

void addRows(std::initializer_list<Row> rows);

// One row for each way a piece is written: %1 in the name, the text and the masked text (a masked
// text without it is the same for every form).
void addForms(std::initializer_list<const char *> forms, const char *name, const char *text,
              const char *masked, const char *secret);

} // namespace MaskingRows
