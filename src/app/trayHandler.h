#pragma once

#include <QIcon>
#include <QObject>
#include <QVariantMap>

#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class QSystemTrayIcon;

// The tray icon with its small menu, and what closing the main window should do:
// "ask", "tray" (hide to the tray) or "exit". The choice persists in Tray/closeBehavior.
class TrayHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(QString closeBehavior READ closeBehavior WRITE setCloseBehavior NOTIFY closeBehaviorChanged)
    Q_PROPERTY(bool exitRequested READ exitRequested NOTIFY exitRequestedChanged)

public:
    TrayHandler(const QIcon &icon, QObject *parent = nullptr);
    ~TrayHandler() override;

    bool available() const { return m_available; }
    QString closeBehavior() const { return m_closeBehavior; }
    bool exitRequested() const { return m_exitRequested; }

    static QString normalizeCloseBehavior(const QString &behavior);

    // Tests stand in for the platform's answer to "is there a system tray?".
    static void setTrayAvailabilityOverride(std::optional<bool> available);

    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    QMenu *contextMenu() const { return m_menu; }

signals:
    void closeBehaviorChanged();
    void exitRequestedChanged();
    void showWindowRequested();

public slots:
    void setCloseBehavior(const QString &behavior);
    void setMenuTranslations(const QVariantMap &translations);
    void minimizeToTray();
    void requestShowWindow();
    void exitApplication();

private:
    QString label(const QString &key, const QString &fallback) const;
    void updateLabels();
    void updateChecks();

    bool m_available = false;
    bool m_exitRequested = false;
    QString m_closeBehavior;
    QVariantMap m_translations;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_menu = nullptr;
    QMenu *m_closeMenu = nullptr;
    QActionGroup *m_closeGroup = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_askAction = nullptr;
    QAction *m_exitBehaviorAction = nullptr;
    QAction *m_trayAction = nullptr;
    QAction *m_exitAction = nullptr;
};
