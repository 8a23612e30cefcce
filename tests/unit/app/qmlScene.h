#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// A window made from a QML text and shown, for tests of what the window's items do: the engine
// stays for the window's life.
class QmlScene
{
public:
    QQmlEngine *engine()
    {
        if (!m_engine)
            m_engine = std::make_unique<QQmlEngine>();
        return m_engine.get();
    }

    // Makes and shows the window; false (with why in `error`) when the text makes none.
    bool show(const char *qml, QString *error)
    {
        QQmlComponent component(engine());
        component.setData(qml, QUrl());
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!m_window) {
            *error = component.errorString();
            return false;
        }
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }

    QQuickWindow *window() const { return m_window.get(); }
    QQuickItem *item(const QString &name) const { return m_window->findChild<QQuickItem *>(name); }

    void reset()
    {
        m_window.reset();
        m_engine.reset();
    }

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};
