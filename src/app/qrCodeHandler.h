#pragma once

#include <QImage>
#include <QObject>

#include <functional>

// Renders a text (the official website address) as a QR code, offers it to QML as a PNG data URL
// and saves it as a PNG file the user chooses.
class QrCodeHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString imageDataUrl READ imageDataUrl NOTIFY imageChanged)

public:
    // Asks for the file to save to: (caption, proposed path, filter) -> chosen path, empty when cancelled.
    using SaveFileChooser = std::function<QString(const QString &, const QString &, const QString &)>;

    static QrCodeHandler *getInstance();

    QString text() const { return m_text; }
    QString imageDataUrl() const { return m_imageDataUrl; }
    QImage image() const { return m_image; }

    // Replaces the save dialog (tests answer it themselves). An empty chooser restores the dialog.
    void setSaveFileChooser(SaveFileChooser chooser);

    static QImage render(const QString &text);

signals:
    void textChanged();
    void imageChanged();
    void qrCodeSaved(const QString &location);
    void operationFailed(const QString &error);

public slots:
    void setText(const QString &text);
    bool saveQrCode();

private:
    QrCodeHandler() = default;
    static QByteArray pngBytes(const QImage &image);

    QString m_text;
    QString m_imageDataUrl;
    QImage m_image;
    SaveFileChooser m_chooser;
};
