// builtin_icon_test.cpp: pictures named ".png" read by the PNG reader alone, and every
// other picture (or one that is not PNG after all) read as Qt reads any picture.
#include "core/builtinicon.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <thread>

#include <gtest/gtest.h>

namespace {

// A small picture with a different colour in each quarter, so a wrong read shows.
QImage quarters()
{
    QImage img(12, 8, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(0, 0, 6, 4, QColor(200, 30, 40));
    p.fillRect(6, 0, 6, 4, QColor(20, 160, 60, 128));
    p.fillRect(0, 4, 6, 4, QColor(10, 40, 220));
    return img;
}

bool samePixels(const QImage &a, const QImage &b)
{
    return a.size() == b.size()
           && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

struct FileCase {
    const char *name;
    const char *fileName;   // written into a fresh folder
    const char *format;     // what it holds: a Qt writer's format, or nullptr for garbage
    bool readable;
};

const FileCase fileCases[] = {
    {"png", "pic.png", "PNG", true},
    {"upperCaseSuffix", "PIC.PNG", "PNG", true},
    {"bmpNamedPng", "pic.png", "BMP", true},   // not PNG after all: read as any picture
    {"bmp", "pic.bmp", "BMP", true},
    {"garbageNamedPng", "pic.png", nullptr, false},
    {"emptyPng", "empty.png", "", false},
};

class BuiltInIconFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(BuiltInIconFile, ReadsWhatTheFileHolds)
{
    const FileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(c.fileName));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    if (!c.format) {
        f.write("\x89PNG but not really a picture at all");
    } else if (*c.format) {
        ASSERT_TRUE(quarters().save(&f, c.format));
    }
    f.close();

    const QImage image = builtInImage(path);
    const QIcon icon = builtInIcon(path);
    EXPECT_EQ(!image.isNull(), c.readable);
    // what cannot be read as PNG is what QIcon makes of the file, unreadable or not
    EXPECT_EQ(icon.isNull(), QIcon(path).isNull());
    EXPECT_EQ(icon.availableSizes(), QIcon(path).availableSizes());
    if (!c.readable)
        return;
    const QImage expected = QImage(path);   // Qt's own reader, any format
    ASSERT_FALSE(expected.isNull());
    EXPECT_TRUE(samePixels(image, expected));
    EXPECT_TRUE(samePixels(icon.pixmap(expected.size()).toImage(), expected));
}

INSTANTIATE_TEST_SUITE_P(Files, BuiltInIconFile, ::testing::ValuesIn(fileCases),
                         [](const ::testing::TestParamInfo<FileCase> &i) { return std::string(i.param.name); });

// The client's own icons among its resources read as before, pixel for pixel.
TEST(BuiltInIcon, ResourceIconsAsQtReadsThem)
{
    for (const char *name : {":ico/r4.png", ":ico/icon_fehlt.png", ":ico/ende.png", ":ico/login.png"}) {
        const QString path = QString::fromLatin1(name);
        const QImage expected(path);
        ASSERT_FALSE(expected.isNull()) << name;
        EXPECT_TRUE(samePixels(builtInImage(path), expected)) << name;
        const QIcon icon = builtInIcon(path);
        EXPECT_EQ(icon.availableSizes(), QIcon(path).availableSizes()) << name;
        EXPECT_TRUE(samePixels(icon.pixmap(expected.size()).toImage(), expected)) << name;
    }
}

TEST(BuiltInIcon, MissingFileGivesNoPicture)
{
    const QString missing = QStringLiteral(":ico/no_such_icon.png");
    EXPECT_TRUE(builtInImage(missing).isNull());
    EXPECT_TRUE(builtInIcon(missing).availableSizes().isEmpty());
    EXPECT_TRUE(builtInIcon(missing).pixmap(QSize(16, 16)).isNull());
    EXPECT_EQ(builtInIcon(missing).isNull(), QIcon(missing).isNull());
    EXPECT_TRUE(builtInIcon(QString()).isNull());
}

// A resource is read once, by whichever thread asks first: the picture read in another
// thread is the very one the main thread's icons are made of.
TEST(BuiltInIcon, ResourceReadInAnotherThreadIsTheOneTakenLater)
{
    const QString path = QStringLiteral(":ico/minimize.png");
    std::thread beside([path] {
        builtInImage(path);
        builtInImage(QStringLiteral(":ico/no_such_icon.png"));
    });
    beside.join();
    const QImage first = builtInImage(path);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(builtInImage(path).cacheKey(), first.cacheKey());
    EXPECT_TRUE(samePixels(first, QImage(path)));
    EXPECT_TRUE(samePixels(builtInIcon(path).pixmap(first.size()).toImage(), first));
    // a missing resource is not remembered as a picture
    EXPECT_TRUE(builtInImage(QStringLiteral(":ico/no_such_icon.png")).isNull());
}

// A file (not a resource) may change while the client runs: each read sees what it
// holds now, also after it was read once.
TEST(BuiltInIcon, FileIsReadAnewEachTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("changing.png"));
    ASSERT_TRUE(quarters().save(path, "PNG"));
    EXPECT_TRUE(samePixels(builtInImage(path), quarters()));
    QImage other(5, 5, QImage::Format_ARGB32);
    other.fill(QColor(90, 90, 10));
    ASSERT_TRUE(other.save(path, "PNG"));
    EXPECT_TRUE(samePixels(builtInImage(path), other));
    EXPECT_TRUE(samePixels(builtInIcon(path).pixmap(other.size()).toImage(), other));
}

} // namespace
