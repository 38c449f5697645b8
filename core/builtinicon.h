// builtinicon.h: the client's own icons and pictures (PNG files among its resources),
// read by the PNG reader alone. Asking Qt for an image without naming the format
// makes the first read load every image-format plugin (with libraries such as the SVG
// module and libjpeg) to ask each whether it reads PNG; that costs the start-up
// several milliseconds for pictures that are known to be PNG.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

// The picture at path (a resource ":..." or a file). A name ending in ".png" is read
// as PNG without asking the plugins; a file of another kind, or one that is not PNG
// after all, is read as Qt reads any picture. Null when nothing can be read.
QImage builtInImage(const QString &path);

// The icon of the picture at path, read as builtInImage reads it; for any other kind
// of file, or when the PNG reader cannot read it, what QIcon(path) makes.
QIcon builtInIcon(const QString &path);

