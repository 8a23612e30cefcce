/*
 * Caches decoded pictures by address. The first ask makes a placeholder entry, checks the bytes
 * with PictureGate on the calling thread without inflating image data, and hands a second,
 * inflating check and the decode into the box to QtConcurrent. The watcher's finished handler
 * stores the image, counts it and signals. Entries leave in the order they were first asked for; a
 * later ask does not make one newer.
 */
#include "inlinePictures.h"

#include "pictureGate.h"
#include "richTextSanitizer.h"

#include <QFutureWatcher>
#include <QtConcurrent>

InlinePictures::InlinePictures(const QSize &box, int capacity, QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_capacity(qMax(1, capacity))
{
}

QImage InlinePictures::picture(const QString &address)
{
    const auto known = m_entries.constFind(address);
    if (known != m_entries.constEnd())
        return known->image;

    // The entry exists before any decoding starts, so asks made while it decodes return null
    // without starting another.
    m_entries.insert(address, Entry());
    m_order.append(address);
    keepWithinCapacity();

    // Walking the container is cheap and bounded; inflating a PNG's image data to check it and
    // the decoding leave this thread.
    const auto bytes = PictureGate::inlineBytes(address, RichTextSanitizer::MaxImageChars);
    PictureGate::Limits limits;
    limits.maxPixels = RichTextSanitizer::MaxImagePixels;
    limits.inflateData = false;
    const auto admitted = bytes ? PictureGate::admit(*bytes, limits) : std::nullopt;
    if (!admitted) {
        m_entries[address].done = true;
        return QImage();
    }
    // Only the worker's second check inflates the data; the first stayed cheap because it runs on
    // this thread.
    limits.inflateData = true;

    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, address] {
        watcher->deleteLater();
        const auto entry = m_entries.find(address);
        if (entry == m_entries.end())
            return; // dropped to make room while it was decoded
        entry->image = watcher->result();
        entry->done = true;
        ++m_readyCount;
        emit pictureReady();
    });
    watcher->setFuture(QtConcurrent::run([bytes = admitted->bytes, limits, box = m_box] {
        const auto picture = PictureGate::admit(bytes, limits);
        return picture ? PictureGate::decode(*picture, box) : QImage();
    }));
    return QImage();
}

void InlinePictures::keepWithinCapacity()
{
    while (m_order.size() > m_capacity)
        m_entries.remove(m_order.takeFirst());
}
