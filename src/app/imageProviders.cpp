#include "imageProviders.h"

#include "tintedIconProvider.h"

#include <QQmlEngine>

void registerImageProviders(QQmlEngine *engine)
{
    // The engine takes ownership of the provider.
    engine->addImageProvider(QStringLiteral("icon"), new TintedIconProvider);
}
