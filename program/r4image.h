// r4image.h: pictures and icons from files the server sent, read with limits before
// decoding, and icons made of images, which any thread may build.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace R4image {

constexpr qint64 maxFileBytes = 32LL * 1024 * 1024;
constexpr int maxSide = 16384;
constexpr qint64 maxPixels = 64LL * 1024 * 1024;

// Reads the image file at path into out. A file above maxFileBytes, or one whose header
// announces more than maxSide pixels on a side or maxPixels in all, is refused before
// anything is decoded; why then says what was wrong. False for any failure.
bool read(const QString &path, QImage *out, QString *why = nullptr);

// An icon drawing img; the image turns into pixmaps only when the icon is painted, so
// a connection thread may build it.
QIcon iconOf(const QImage &img);

} // namespace R4image
