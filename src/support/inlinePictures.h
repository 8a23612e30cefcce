#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

// The pictures inside announcement content, decoded away from the window's thread. Rich text asks
// for each picture while it lays itself out and cannot wait, so the first ask starts the decoding
// and gets nothing; once the picture is ready `readyCount` moves on and the dialog lays its text out
// anew, when the ask is answered from here. Only a canonical inline address that PictureGate
// admits is decoded, no larger than `box`; what it refuses stays nothing. The newest `capacity`
// pictures are kept.
class InlinePictures : public QObject
{
    Q_OBJECT

public:
    InlinePictures(const QSize &box, int capacity, QObject *parent = nullptr);

    // The decoded picture, or a null image while it is being decoded or when it was refused.
    QImage picture(const QString &address);
    // Moves on every time a picture is ready.
    int readyCount() const { return m_readyCount; }

signals:
    void pictureReady();

private:
    struct Entry
    {
        QImage image;
        bool done = false;
    };

    void keepWithinCapacity();

    const QSize m_box;
    const int m_capacity;
    QHash<QString, Entry> m_entries;
    QStringList m_order; // oldest first
    int m_readyCount = 0;
};
