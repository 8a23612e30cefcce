#pragma once

#include <QProcess>
#include <QtTest>

// The real program, started the way a user would start it, with the test's isolated home. Tests
// wait on what it does (files, requests, the core, its exit), never on the wording of its output,
// which serves failure messages, checks that no secret reaches it, and what only it tells.
class AppProcess
{
public:
    explicit AppProcess(const QStringList &arguments = {})
    {
        m_process.setProgram(QStringLiteral(BRINDLOW_APP_PATH));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }

    ~AppProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
        // A failure message holds only the start of it.
        if (QTest::currentTestFailed())
            qWarning().noquote() << "Output of" << m_process.arguments() << "\n" << output();
    }

    void setEnvironment(const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
    }
    bool start()
    {
        m_process.start();
        return m_process.waitForStarted(5000);
    }

    bool waitForExit(int timeoutMs)
    {
        const bool finished = m_process.waitForFinished(timeoutMs);
        m_output += QString::fromUtf8(m_process.readAll());
        return finished;
    }

    QProcess &process() { return m_process; }
    QString output()
    {
        m_output += QString::fromUtf8(m_process.readAll());
        return m_output;
    }

private:
    QProcess m_process;
    QString m_output;
};
