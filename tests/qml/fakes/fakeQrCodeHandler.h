#pragma once

#include "fakeObject.h"

// Stands in for the QR-code service `qrCode`. Writing text is logged as setText(...) and renders
// nothing: the test sets imageDataUrl and raises qrCodeSaved / operationFailed itself.
class FakeQrCodeHandler : public FakeObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString imageDataUrl MEMBER m_imageDataUrl NOTIFY imageChanged)

public:
    explicit FakeQrCodeHandler(QObject *parent = nullptr)
        : FakeObject(QStringLiteral("qrCode"), parent)
    {
    }

    QString text() const { return m_text; }

    Q_INVOKABLE void setText(const QString &text)
    {
        record("setText", { text });
        if (m_text == text)
            return;
        m_text = text;
        emit textChanged();
    }
    // True unless a test sets another result; the real object opens a save dialog here.
    Q_INVOKABLE bool saveQrCode() { return record("saveQrCode", {}, true).toBool(); }

signals:
    void textChanged();
    void imageChanged();
    void qrCodeSaved(const QString &location);
    void operationFailed(const QString &error);

private:
    QString m_text;
    QString m_imageDataUrl;
};
