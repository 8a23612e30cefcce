#include "qmlContext.h"

#include "accessibleControl.h"
#include "focusOrigin.h"
#include "imageProviders.h"
#include "keyboardActivation.h"
#include "qmlContextNames.h"
#include "qmlNetworkAccess.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace {

void publish(QQmlContext *context, const QString &name, QObject *object)
{
    context->setContextProperty(name, object);
}

void publish(QQmlContext *context, const QString &name, const QVariantMap &map)
{
    context->setContextProperty(name, map);
}

} // namespace

// A name in the list without a member of the same name in QmlContextObjects does not compile.
void publishQmlContext(QQmlContext *context, const QmlContextObjects &objects)
{
#define BRINDLOW_PUBLISH(name) publish(context, QStringLiteral(#name), objects.name);
    BRINDLOW_QML_CONTEXT_NAMES(BRINDLOW_PUBLISH)
#undef BRINDLOW_PUBLISH
}

QStringList publishedQmlContextNames()
{
#define BRINDLOW_NAME(name) QStringLiteral(#name),
    return { BRINDLOW_QML_CONTEXT_NAMES(BRINDLOW_NAME) };
#undef BRINDLOW_NAME
}

void prepareQmlEngine(QQmlEngine *engine)
{
    engine->addImportPath(QStringLiteral("qrc:/"));
    registerImageProviders(engine);
    engine->setNetworkAccessManagerFactory(QmlNetworkAccess::instance());
    AccessibleControl::installFactory(engine);
    KeyboardActivation::install();
    // Every engine's focus rings read it, so it is there before the first QML is made.
    engine->rootContext()->setContextProperty(QStringLiteral("focusOrigin"), FocusOrigin::install());
}
