#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

// The real program, started the way a user would start it, with the test's isolated home.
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

    // Waits until the program's output holds `text` (or it exits, or time runs out).
    bool waitForOutput(const QString &text, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_output.contains(text)) {
            if (m_process.state() == QProcess::NotRunning || timer.elapsed() > timeoutMs)
                return false;
            m_process.waitForReadyRead(100);
            m_output += QString::fromUtf8(m_process.readAll());
        }
        return true;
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
