#pragma once

#include <QStringList>

namespace FontStack {

// Orders font families for the application font: the Chinese face first (it covers Latin too),
// then Inter, then the rest, each once, in the order collected.
QStringList order(const QStringList &families);

// Registers every font file under `directory` (an uncompressed resource folder without a copy, a
// folder on disk by path) and returns the families they brought, in file order.
QStringList registerFontsIn(const QString &directory);

// Registers every font file under `directory` and makes the ordered stack the application font.
// Returns the stack; empty when nothing was registered (Qt's default font stays).
QStringList registerBundledFonts(const QString &directory = QStringLiteral(":/fonts"));

} // namespace FontStack
