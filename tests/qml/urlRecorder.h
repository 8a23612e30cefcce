#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Takes the addresses the interface hands to the system (Qt.openUrlExternally) for the web and
// the payment apps' schemes, so that no QML test starts a browser, and keeps them for the test to
// read as `urlRecorder.urls`.
class UrlRecorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList urls READ urls NOTIFY urlsChanged)

public:
    explicit UrlRecorder(QObject *parent = nullptr)
        : QObject(parent)
    {
        for (const char *scheme : { "http", "https", "weixin", "alipays" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlRecorder() override
    {
        for (const char *scheme : { "http", "https", "weixin", "alipays" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QStringList urls() const { return m_urls; }

    Q_INVOKABLE void clear()
    {
        m_urls.clear();
        emit urlsChanged();
    }

public slots:
    void open(const QUrl &url)
    {
        m_urls.append(url.toString());
        emit urlsChanged();
    }

signals:
    void urlsChanged();

private:
    QStringList m_urls;
};
