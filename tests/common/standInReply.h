#pragma once

#include <QNetworkReply>

// A reply that goes nowhere: a test says what happens to it (a redirect its peer asks for, a
// refusal the request layer marks) and reads what the code under test did with it.
class StandInReply : public QNetworkReply
{
public:
    explicit StandInReply(const QUrl &url)
    {
        setUrl(url);
        open(QIODevice::ReadOnly);
    }

    void abort() override { ++aborts; }
    qint64 bytesAvailable() const override { return 0; }

    int aborts = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
};
