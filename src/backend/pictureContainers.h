#pragma once

#include "pictureGate.h"

// The walks of the five containers behind PictureGate::admit. Each is handed bytes that start
// with its signature, and returns the picture or a refusal; none decodes a pixel, each is linear
// in the bytes.
namespace PictureGate::Containers {

struct Walk
{
    std::optional<Picture> picture;
    QString refusal;
};

Walk png(const QByteArray &bytes, const Limits &limits);
Walk jpeg(const QByteArray &bytes, const Limits &limits);
Walk gif(const QByteArray &bytes, const Limits &limits);
Walk webp(const QByteArray &bytes, const Limits &limits);
Walk bmp(const QByteArray &bytes, const Limits &limits);

} // namespace PictureGate::Containers
