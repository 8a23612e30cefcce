#pragma once

class QQmlEngine;

// Installs the image providers that the QML module's components rely on ("image://icon/...").
// prepareQmlEngine() (qmlContext.h) calls it for the program and the QML tests alike.
void registerImageProviders(QQmlEngine *engine);
