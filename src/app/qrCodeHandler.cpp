/*
 * Turns a text into a QR code image whose modules are black squares on a white ground inside a
 * white margin, and keeps that image, with a PNG data URL made from it, for the one shared
 * handler. setText renders and caches both whenever the trimmed text changes. saveQrCode writes
 * the cached image to a path from the save-file chooser, which is a file dialog unless one has
 * been set.
 */
#include "qrCodeHandler.h"

#include "appIdentity.h"
#include "errorPhrase.h"

#include <qrcodegen.hpp>

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

#include <exception>

namespace {
// Pixels per module side; with the quiet zone below, a 25-module code makes a 12*25 + 2*48 = 396
// pixel square.
constexpr int ModuleSize = 12;
constexpr int QuietZone = 48;

// The save dialog with ".png" as its default suffix: the dialog adds it to a bare name before
// its own check for an existing file, so the question "replace it?" is about the file written.
QString askForFile(const QString &caption, const QString &proposed, const QString &filter)
{
    // The dialog opens in the proposed path's folder, with the proposed file name already
    // selected.
    QFileDialog dialog(nullptr, caption, QFileInfo(proposed).absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(QFileInfo(proposed).fileName());
    // A cancelled dialog returns an empty path, which saveQrCode takes as nothing to save.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

bool hasPngSuffix(const QString &path)
{
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}
} // namespace

QrCodeHandler *QrCodeHandler::getInstance()
{
    static QrCodeHandler instance;
    return &instance;
}

void QrCodeHandler::setSaveFileChooser(SaveFileChooser chooser)
{
    m_chooser = std::move(chooser);
}

QImage QrCodeHandler::render(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // encodeText picks the smallest symbol that holds the bytes at medium error correction and
    // throws when they do not fit; setText catches that.
    const qrcodegen::QrCode code
        = qrcodegen::QrCode::encodeText(utf8.constData(), qrcodegen::QrCode::Ecc::MEDIUM);
    const int modules = code.getSize();
    const int side = ModuleSize * modules + 2 * QuietZone;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            if (code.getModule(x, y))
                painter.drawRect(QuietZone + ModuleSize * x, QuietZone + ModuleSize * y, ModuleSize,
                                 ModuleSize);
        }
    }
    return image;
}

QByteArray QrCodeHandler::pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void QrCodeHandler::setText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Comparing the trimmed text means a change of surrounding whitespace alone neither renders
    // again nor emits anything.
    if (trimmed == m_text)
        return;
    m_text = trimmed;
    // Everything cached is cleared first, so a failed render leaves neither a stale image nor a
    // stale URL.
    m_image = QImage();
    m_imageDataUrl.clear();
    if (!m_text.isEmpty()) {
        try {
            m_image = render(m_text);
            const QByteArray png = pngBytes(m_image);
            // If PNG encoding gives no bytes, the URL stays empty even though the image is kept.
            if (!png.isEmpty())
                m_imageDataUrl
                    = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        } catch (const std::exception &error) {
            m_image = QImage();
            emit operationFailed(QString::fromUtf8(error.what()));
        }
    }
    // Both signals fire even after a failure, so QML sees the cleared image.
    emit textChanged();
    emit imageChanged();
}

bool QrCodeHandler::saveQrCode()
{
    if (m_image.isNull()) {
        emit operationFailed(ERROR_PHRASE("QR code is unavailable"));
        return false;
    }
    // Encoding is tried before any dialog, so an image that cannot become a PNG never leads to
    // asking for a file.
    if (pngBytes(m_image).isEmpty()) {
        emit operationFailed(ERROR_PHRASE("Failed to encode QR code image"));
        return false;
    }

    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString proposed
        = folder + QLatin1Char('/') + QLatin1String(AppIdentity::ProductTitle) + QStringLiteral(".png");
    const QString caption = QStringLiteral("QR Code");
    const QString filter = QStringLiteral("PNG Images (*.png)");
    // An empty chooser falls back to the dialog.
    const SaveFileChooser choose = m_chooser ? m_chooser : SaveFileChooser(askForFile);
    QString path = choose(caption, proposed, filter);
    // A dialog that leaves the suffix to us checked for an existing file under another name
    // than the one written: when the name with ".png" is taken, the dialog asks again with it,
    // and its own overwrite question covers what will be replaced.
    while (!path.isEmpty() && !hasPngSuffix(path) && QFileInfo::exists(path + QStringLiteral(".png")))
        path = choose(caption, path + QStringLiteral(".png"), filter);
    if (path.isEmpty())
        return false;
    // For example, "code" becomes "code.png", the name the loop above checked.
    if (!hasPngSuffix(path))
        path += QStringLiteral(".png");

    if (!m_image.save(path, "PNG")) {
        emit operationFailed(ERROR_PHRASE("Failed to save QR code"));
        return false;
    }
    emit qrCodeSaved(path);
    return true;
}
