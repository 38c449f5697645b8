// splitter_png_test.cpp: a splitter with its fold symbol, the fold panel and a title bar
// with buttons on both sides and the search field, as a person sees them: written as
// PNG files into the build folder ("shots") to look at, and checked on a few pixels.
#include "splitterfixture.h"

#include "graphics/gknopf.h"
#include "graphics/gfeld.h"
#include "graphics/glayout.h"
#include "graphics/splittersel.h"
#include "graphics/titelwidget.h"
#include "net/records/kcwclasses.h"
#include "program/r4win.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

namespace {

QString shotPath(const QString &name)
{
    const QString dir = QStringLiteral(R4_BINARY_DIR "/shots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

QColor at(const QImage &img, QPoint p) { return QColor::fromRgb(img.pixel(p)); }

int countOf(const QImage &img, const QRect &r, const QColor &c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += at(img, QPoint(x, y)).rgb() == c.rgb() ? 1 : 0;
    return n;
}

using SplitterShots = SplitterFixture;

TEST_F(SplitterShots, SplitterWithFoldSymbol)
{
    withFoldSymbol();
    withBuiltInColours();
    des.mass[(448 - 144) / 8] = 3.0;   // a 12-pixel handle, so the symbol shows
    R4prog *prog = program(QStringLiteral("lager"));
    auto outer = std::make_unique<Splitter>(prog, Qt::Horizontal, QStringLiteral("LH1"), nullptr);
    outer->addWidget(new QLabel(QStringLiteral("links")));
    auto *inner = new Splitter(prog, Qt::Vertical, QStringLiteral("LV2"), nullptr);
    inner->addWidget(new QLabel(QStringLiteral("oben")));
    inner->addWidget(new QLabel(QStringLiteral("unten")));
    outer->addWidget(inner);
    outer->resize(420, 300);
    outer->show();
    QCoreApplication::processEvents();
    outer->setSizes({200, 208});
    inner->setSizes({140, 148});
    QCoreApplication::processEvents();
    SplitterHandle *folded = handleOf(*inner, 1);
    folded->foldSplitterWidget();   // folds the lower widget
    QCoreApplication::processEvents();
    ASSERT_TRUE(folded->getIsFolded());

    const QImage img = outer->grab().toImage();
    ASSERT_TRUE(img.save(shotPath(QStringLiteral("splitter.png"))));
    SplitterHandle *h = handleOf(*outer, 1);
    ASSERT_EQ(h->width(), 12);
    const QPoint hp = h->mapTo(outer.get(), QPoint(0, 0));
    // the handle's background (code -109) away from its symbol ...
    EXPECT_EQ(at(img, hp + QPoint(6, 2)).rgb(), prog->getModCol(char(-109)).rgb());
    // ... and the symbol's marks within its zone
    const QRect zone = h->foldSymZone().translated(hp);
    ASSERT_FALSE(zone.isEmpty());
    EXPECT_LT(countOf(img, zone, prog->getModCol(char(-109))), zone.width() * zone.height());
    // the folded handle went down as far as the lower label lets it
    const int labelMin = inner->widget(1)->minimumSizeHint().height();
    EXPECT_EQ(folded->y(), inner->height() - inner->handleWidth() - labelMin);
}

TEST_F(SplitterShots, FoldPanel)
{
    withFoldSymbol();
    withBuiltInColours();
    R4prog *prog = program(QStringLiteral("lager"));
    auto s = splitter(prog, Qt::Vertical, 404, {200, 200});
    SplitterSel *panel = handleOf(*s, 1)->getPanel();
    panel->show();
    QCoreApplication::processEvents();
    const QImage img = panel->grab().toImage();
    ASSERT_TRUE(img.save(shotPath(QStringLiteral("splitter_panel.png"))));
    // the model's 2 mm frame at 0.25 mm per pixel: 8 pixels of frame, then the fill
    ASSERT_GE(img.width(), 3 * 20);
    const QColor frame = at(img, QPoint(1, img.height() / 2));
    EXPECT_NE(frame, at(img, QPoint(9, 9)));
    EXPECT_EQ(panel->knoepfe().size(), 3);
    panel->hide();
}

TEST_F(SplitterShots, TitleBarWithButtonsAndSearch)
{
    withBuiltInColours();
    R4prog *prog = program(QStringLiteral("lager"));
    R4winClass win;
    win.evnr = 100;
    win.widget = new QWidget;   // the window owns it
    win.widget->resize(520, 80);
    Kc_wwinClass part;
    part.evnr = 100;
    part.title = QStringLiteral("Aufträge des Tages");
    part.tip = QStringLiteral("alle offenen Aufträge");
    part.knoCount = 3;
    Kc_wknoClass entries[Kc_wwinClass::knoMax];
    entries[0].flags = 0x08 | 0x01;
    entries[0].text2 = QStringLiteral("Neu");
    entries[1].flags = 0x08;
    entries[1].text2 = QStringLiteral("Hilfe");
    entries[2].flags = 0x08;
    entries[2].text2 = QStringLiteral("Ende");
    auto *t = new TitelWidget(&win, &part, entries, 7, 1, prog, win.widget);
    prog->doShowAll(1);   // painting on, as after the program's first block of commands
    win.widget->show();
    QCoreApplication::processEvents();
    t->setGeometry(0, 0, 520, t->height());
    QCoreApplication::processEvents();
    const QImage img = t->grab().toImage();
    ASSERT_TRUE(img.save(shotPath(QStringLiteral("titelwidget.png"))));
    // the background of style kind 0: model colour -6, between the title and its right buttons
    const QLabel *label = t->titelLabel();
    EXPECT_EQ(at(img, QPoint(label->geometry().right() + 1, 1)).rgb(), prog->getModCol(char(-6)).rgb());
    ASSERT_NE(t->getSearchKnopf(), nullptr);
    EXPECT_LT(t->getSearchKnopf()->geometry().right(), t->getSearchLayout()->geometry().left());
    EXPECT_LT(t->getSearchLayout()->geometry().right(), label->geometry().left());
    // the search field's box is painted in the bar
    const QRect field = t->getSearchLayout()->geometry();
    EXPECT_LT(countOf(img, field, prog->getModCol(char(-6))), field.width() * field.height() / 2);
}

} // namespace
