// progmain_test.cpp: the translucent cover over a program's top widget.
#include "fields/progmain.h"

#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

TEST(ProgMain, CoversParentWithTranslucentWhite)
{
    QWidget top;
    top.resize(120, 80);
    QPalette pal = top.palette();
    pal.setColor(QPalette::Window, Qt::black);
    top.setPalette(pal);
    top.setAutoFillBackground(true);
    auto *child = new QWidget(&top);
    child->setGeometry(10, 10, 20, 20);
    auto *cover = new ProgMain(&top);
    EXPECT_EQ(cover->geometry(), QRect(0, 0, 120, 80));
    EXPECT_FALSE(cover->autoFillBackground());
    EXPECT_TRUE(cover->isVisibleTo(&top));
    EXPECT_EQ(top.children().last(), cover);   // in front of its siblings

    QImage img(top.size(), QImage::Format_ARGB32);
    top.render(&img);
    // white at alpha 0.4 over black
    const QColor c(img.pixel(60, 40));
    EXPECT_NEAR(c.red(), 102, 2);
    EXPECT_EQ(c.red(), c.green());
    EXPECT_EQ(c.red(), c.blue());
}
