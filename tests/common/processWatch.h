#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Watches on the test's own process while the window works: whether it opened a FIFO, and how
// much it grew.

// Watches a FIFO from the other end while the window renders: a FIFO opened for reading blocks
// its reader until a writer comes, so anybody reading it is seen (and let go with an empty file).
class FifoWatch
{
public:
    explicit FifoWatch(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        if (::mkfifo(m_path.constData(), 0600) != 0)
            qFatal("cannot make a FIFO");
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_read = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~FifoWatch() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool wasRead() const { return m_read; }

private:
    QByteArray m_path;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_read { false };
    std::thread m_thread;
};

// Ends the process when it grows by more than `limitMb` while alive: reading /dev/zero into memory
// would otherwise take the machine's memory before anything could fail.
class GrowthWatch
{
public:
    explicit GrowthWatch(qint64 limitMb)
        : m_start(residentMb())
    {
        m_thread = std::thread([this, limitMb] {
            while (!m_stop) {
                if (residentMb() - m_start > limitMb) {
                    std::fprintf(stderr, "FAIL: the window read without bound (+%lld MB)\n",
                                 static_cast<long long>(residentMb() - m_start));
                    std::abort();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~GrowthWatch()
    {
        m_stop = true;
        m_thread.join();
    }

    static qint64 residentMb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
        }
        return 0;
    }

private:
    qint64 m_start;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};
