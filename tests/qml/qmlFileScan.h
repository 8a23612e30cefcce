#pragma once

#include "qmlUseScanner.h"

#include <QSet>

// What one QML or script file uses of the objects published under `published` (see
// QmlUseScanner); `fileName` names the file in each use's place.
QList<QmlUse> qmlUsesInFile(const QString &text, const QString &fileName, const QSet<QString> &published);
