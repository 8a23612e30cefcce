#pragma once

class QQmlEngine;

// Installs the image providers that the QML module's components rely on ("image://icon/...").
// The program and the QML tests both call it on their engine.
void registerImageProviders(QQmlEngine *engine);
