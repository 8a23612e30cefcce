/*
 * Builds the tray icon and its menu when a tray exists, and keeps the close-window choice in step
 * with the settings and the menu's check marks. The constructor reads the saved choice before
 * checking for a tray, so closeBehavior is valid even when no tray is created. Tray clicks, the
 * open entry and requestShowWindow all end in showWindowRequested, and the exit entry ends in
 * exitApplication. Labels come from setMenuTranslations, with built-in English fallbacks. Without
 * a tray every menu pointer stays null, which is why the update helpers test each one before use.
 */
#include "trayHandler.h"

#include "appIdentity.h"
#include "appSettings.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {
// When set, this answer replaces the platform's tray check for handlers constructed afterwards,
// and an empty optional brings the platform's answer back; handlers already built keep what they
// found.
std::optional<bool> availabilityOverride;

const QString productTitle = QString::fromLatin1(AppIdentity::ProductTitle);
} // namespace

void TrayHandler::setTrayAvailabilityOverride(std::optional<bool> available)
{
    availabilityOverride = available;
}

// Trims and lower-cases the value, so " Tray " becomes "tray"; anything else that is not "exit",
// including an empty value, becomes "ask".
QString TrayHandler::normalizeCloseBehavior(const QString &behavior)
{
    const QString value = behavior.trimmed().toLower();
    if (value == QLatin1String("exit") || value == QLatin1String("tray"))
        return value;
    return QStringLiteral("ask");
}

TrayHandler::TrayHandler(const QIcon &icon, QObject *parent)
    : QObject(parent)
{
    m_closeBehavior = normalizeCloseBehavior(
        AppSettings::create().value(QStringLiteral("Tray/closeBehavior"), QStringLiteral("ask")).toString());

    const bool trayAvailable = availabilityOverride.value_or(QSystemTrayIcon::isSystemTrayAvailable());
    if (!trayAvailable)
        return;

    m_available = true;
    m_trayIcon = new QSystemTrayIcon(icon, this);
    // Has no parent, so the destructor deletes it explicitly.
    m_menu = new QMenu();

    m_openAction = m_menu->addAction(QString());
    connect(m_openAction, &QAction::triggered, this, &TrayHandler::showWindowRequested);

    m_closeMenu = m_menu->addMenu(QString());
    // The group makes the three close-behaviour entries mutually exclusive, and as a child of the
    // submenu it is destroyed together with it.
    m_closeGroup = new QActionGroup(m_closeMenu);
    m_closeGroup->setExclusive(true);
    // `behavior` always points at a string literal, so the captured pointer stays valid for as
    // long as the action exists.
    const auto addBehavior = [this](QAction *&action, const char *behavior) {
        action = m_closeMenu->addAction(QString());
        action->setCheckable(true);
        m_closeGroup->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, behavior] { setCloseBehavior(QString::fromLatin1(behavior)); });
    };
    addBehavior(m_askAction, "ask");
    addBehavior(m_trayAction, "tray");
    addBehavior(m_exitBehaviorAction, "exit");

    m_menu->addSeparator();
    m_exitAction = m_menu->addAction(QString());
    connect(m_exitAction, &QAction::triggered, this, &TrayHandler::exitApplication);

    updateLabels();
    updateChecks();
    m_trayIcon->setContextMenu(m_menu);
    // Only a single click or a double click opens the window; other activation reasons are left to
    // the context menu.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit showWindowRequested();
    });
    m_trayIcon->show();
}

TrayHandler::~TrayHandler()
{
    // Detaches the menu from the icon before deleting it, so the icon never keeps a pointer to a
    // freed menu.
    if (m_trayIcon) {
        m_trayIcon->hide();
        m_trayIcon->setContextMenu(nullptr);
    }
    delete m_menu;
}

void TrayHandler::setCloseBehavior(const QString &behavior)
{
    const QString normalized = normalizeCloseBehavior(behavior);
    // An unchanged value writes nothing and emits nothing, so a QML binding that sets the same
    // value back does not loop.
    if (normalized == m_closeBehavior)
        return;
    m_closeBehavior = normalized;
    QSettings settings = AppSettings::create();
    settings.setValue(QStringLiteral("Tray/closeBehavior"), m_closeBehavior);
    // sync() writes the choice to disk at once instead of waiting for QSettings to flush later.
    settings.sync();
    updateChecks();
    emit closeBehaviorChanged();
}

void TrayHandler::setMenuTranslations(const QVariantMap &translations)
{
    m_translations = translations;
    updateLabels();
}

void TrayHandler::minimizeToTray()
{
    // With a tray the window hides itself; without one there is nowhere to go but out.
    if (!m_available)
        exitApplication();
}

void TrayHandler::requestShowWindow()
{
    emit showWindowRequested();
}

void TrayHandler::exitApplication()
{
    // exitRequested turns true once and is never reset, so its change signal fires only on the
    // first call, while quit is requested on every call.
    if (!m_exitRequested) {
        m_exitRequested = true;
        emit exitRequestedChanged();
    }
    QCoreApplication::quit();
}

QString TrayHandler::label(const QString &key, const QString &fallback) const
{
    // A missing or blank translation gives the fallback text.
    const QString text = m_translations.value(key).toString().trimmed();
    return text.isEmpty() ? fallback : text;
}

void TrayHandler::updateLabels()
{
    if (m_openAction) {
        QString open = label(QStringLiteral("open_app"), QStringLiteral("Open app"));
        // A translation may contain "%1", which is replaced by the product title; for example
        // "Open %1".
        open.replace(QLatin1String("%1"), productTitle);
        m_openAction->setText(open);
    }
    if (m_closeMenu)
        m_closeMenu->setTitle(label(QStringLiteral("close_behavior"), QStringLiteral("Close behavior")));
    if (m_askAction)
        m_askAction->setText(label(QStringLiteral("ask_every_time"), QStringLiteral("Ask every time")));
    if (m_trayAction)
        m_trayAction->setText(label(QStringLiteral("minimize_to_tray"), QStringLiteral("Minimize to tray")));
    if (m_exitBehaviorAction)
        m_exitBehaviorAction->setText(label(QStringLiteral("exit_application"), QStringLiteral("Exit app")));
    if (m_exitAction)
        m_exitAction->setText(label(QStringLiteral("exit_application"), QStringLiteral("Exit app")));
    if (m_trayIcon)
        m_trayIcon->setToolTip(productTitle);
}

void TrayHandler::updateChecks()
{
    // Without a tray these actions do not exist, so there are no check marks to keep.
    if (!m_askAction || !m_trayAction || !m_exitBehaviorAction)
        return;
    m_askAction->setChecked(m_closeBehavior == QLatin1String("ask"));
    m_exitBehaviorAction->setChecked(m_closeBehavior == QLatin1String("exit"));
    m_trayAction->setChecked(m_closeBehavior == QLatin1String("tray"));
}
