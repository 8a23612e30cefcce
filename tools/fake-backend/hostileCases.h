#pragma once

#include <QString>
#include <QStringList>

class FakeBackend;

// Scripted hostile or oversized content, by name, for looking at what the real window does with
// it (`brindlow-fake-backend --hostile <name>`) and for tests that want the same shapes. Each case
// changes only what it names; everything else stays the demo backend.
namespace HostileCases {

QStringList names();
// What the case sends, in one line.
QString description(const QString &name);
// False (and `*error`) for an unknown name.
bool apply(FakeBackend &backend, const QString &name, QString *error);

} // namespace HostileCases
