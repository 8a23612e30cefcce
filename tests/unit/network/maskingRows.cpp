#include "maskingRows.h"

#include <QtTest>

namespace MaskingRows {

void addRow(const QString &name, const QString &text, const QString &masked, const QString &secret)
{
    QTest::newRow(qPrintable(name)) << text << masked << secret;
}

void addRows(std::initializer_list<Row> rows)
{
    for (const Row &row : rows) {
        addRow(QString::fromUtf8(row.name), QString::fromUtf8(row.text), QString::fromUtf8(row.masked),
               QString::fromUtf8(row.secret));
    }
}

void addForms(std::initializer_list<const char *> forms, const char *name, const char *text,
              const char *masked, const char *secret)
{
    const auto filled = [](const char *pattern, const QString &written) {
        const QString filled = QString::fromUtf8(pattern);
        return filled.contains(QLatin1String("%1")) ? filled.arg(written) : filled;
    };
    for (const char *form : forms) {
        const QString written = QString::fromUtf8(form);
        addRow(filled(name, written), filled(text, written), filled(masked, written),
               QString::fromUtf8(secret));
    }
}

} // namespace MaskingRows
