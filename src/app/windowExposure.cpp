#include "windowExposure.h"

#include <QEvent>
#include <QVariant>
#include <QWindow>

namespace {

// Lives as a child of the window, so it goes with it.
class ExposureFilter : public QObject
{
public:
    explicit ExposureFilter(QWindow *window)
        : QObject(window)
        , m_window(window)
    {
        update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // By the time the window receives its expose event, isExposed() already tells the news.
        if (watched == m_window && event->type() == QEvent::Expose)
            update();
        return false;
    }

private:
    void update() { m_window->setProperty("exposed", m_window->isExposed()); }

    QWindow *m_window;
};

} // namespace

namespace WindowExposure {

bool follow(QObject *root)
{
    auto *window = qobject_cast<QWindow *>(root);
    if (!window || window->metaObject()->indexOfProperty("exposed") < 0)
        return false;
    window->installEventFilter(new ExposureFilter(window));
    return true;
}

} // namespace WindowExposure
