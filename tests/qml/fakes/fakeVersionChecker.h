#pragma once

#include "fakeObject.h"

// Stands in for the minimum-version gate `versionChecker`. A test plays the outcome of a check by
// setting its state; canUseApp follows from it as in the real gate (checked, not checking, no
// update required) and canUseAppChanged is raised whenever that flips.
class FakeVersionChecker : public FakeObject
{
    Q_OBJECT
    Q_PROPERTY(bool isChecking MEMBER m_isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(bool checked MEMBER m_checked NOTIFY checkedChanged)
    Q_PROPERTY(bool updateRequired MEMBER m_updateRequired NOTIFY updateRequiredChanged)
    Q_PROPERTY(bool canUseApp READ canUseApp NOTIFY canUseAppChanged)
    Q_PROPERTY(QString errorMessage MEMBER m_errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString currentVersion MEMBER m_currentVersion NOTIFY currentVersionChanged)
    Q_PROPERTY(QString minimumVersion MEMBER m_minimumVersion NOTIFY minimumVersionChanged)
    Q_PROPERTY(QString updateUrl MEMBER m_updateUrl NOTIFY updateUrlChanged)

public:
    explicit FakeVersionChecker(QObject *parent = nullptr)
        : FakeObject(QStringLiteral("versionChecker"), parent)
    {
        for (auto changed : { &FakeVersionChecker::isCheckingChanged, &FakeVersionChecker::checkedChanged,
                              &FakeVersionChecker::updateRequiredChanged })
            connect(this, changed, this, &FakeVersionChecker::noteCanUseApp);
    }

    bool canUseApp() const { return m_checked && !m_isChecking && !m_updateRequired; }

    Q_INVOKABLE void checkMinimumSupportedVersion() { record("checkMinimumSupportedVersion"); }
    Q_INVOKABLE void exitApplication() { record("exitApplication"); }

signals:
    void isCheckingChanged();
    void checkedChanged();
    void updateRequiredChanged();
    void canUseAppChanged();
    void errorMessageChanged();
    void currentVersionChanged();
    void minimumVersionChanged();
    void updateUrlChanged();

private:
    void noteCanUseApp()
    {
        if (canUseApp() == m_couldUseApp)
            return;
        m_couldUseApp = canUseApp();
        emit canUseAppChanged();
    }

    bool m_isChecking = false;
    bool m_checked = false;
    bool m_updateRequired = false;
    bool m_couldUseApp = false;
    QString m_errorMessage;
    // The fake's own version text, not the program's.
    QString m_currentVersion = QStringLiteral("1.0.0");
    QString m_minimumVersion;
    QString m_updateUrl;
};
