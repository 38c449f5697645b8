// wsc_methodenliste_test.cpp: the method list window as the user sees it after a result:
// filled from the result, titled, linked to the editor, bodies of the edited file in
// their colour.
#include "editor/wscmethoden.h"
#include "functions/flistfixture.h"

#include <QObject>

namespace {

class WscMethodenListe : public FlistTest {};

TEST_F(WscMethodenListe, TheProgramsListShowsTheBodiesOfTheResult)
{
    ListDef d;
    d.cols = {{QStringLiteral("Zeile"), 6, 'X', 15}, {QStringLiteral("Name"), 20, 'X', 40},
              {QStringLiteral("Beschreibung"), 30, 'X', 50}, {QStringLiteral("Datei"), 30, 'X', 40}};
    Flist *list = makeList(d, {}, 77);
    prog->addFlist(list);

    WscData data;
    auto *k = new WscKlasse;
    k->line = 2;
    k->file = QStringLiteral("/srv/prog/s.wyr");
    k->signature = QStringLiteral("K");
    k->description = QStringLiteral("die Klasse K");
    for (const char *name : {"a", "b"}) {
        auto *r = new WscRumpf;
        r->name = QString::fromLatin1(name);
        r->line = name[0] == 'a' ? 6 : 9;
        r->file = QStringLiteral("prog/s.wyr");
        r->comment = name[0] == 'a' ? QStringLiteral("rechnet") : QString();
        k->ruempfe.append(r);
    }
    data.klassen.append(k);
    auto *inc = new WscKlasse;
    inc->line = 1;
    inc->file = QStringLiteral("/work/file/inc.inc");
    inc->signature = QStringLiteral("Inc");
    auto *c = new WscRumpf;
    c->name = QStringLiteral("c");
    c->line = 2;
    c->file = QStringLiteral("inc.inc");
    inc->ruempfe.append(c);
    data.klassen.append(inc);

    QObject editor;
    buildMethodenListe(prog.get(), 77, &data, WscEditFile{QStringLiteral("prog/s.wyr"), QStringLiteral("/srv/prog/s.wyr")},
                       QStringLiteral("s.wyr"), &editor);
    EXPECT_EQ(list->editor, &editor);
    EXPECT_EQ(list->def->title(), QStringLiteral("s.wyr"));
    ASSERT_EQ(list->rows.size(), 3);
    QStringList cells;
    for (const ListRow *r : qAsConst(list->rows))
        cells << list->cellText(*r, 0).trimmed() + QLatin1Char('|') + list->cellText(*r, 1) + QLatin1Char('|')
                     + list->cellText(*r, 2) + QLatin1Char('|') + list->cellText(*r, 3);
    EXPECT_EQ(cells, (QStringList{"6|K.a|rechnet|prog/s.wyr", "9|K.b|die Klasse K|prog/s.wyr",
                                  "2|Inc.c||inc.inc"}));

    list->initShow(true);
    host->show();
    const QImage img = painted(*list);
    const QByteArray dir = qgetenv("R4_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        host->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/wsc_methodenliste.png"));
    // the two rows of the edited file in colour -82, the include's row without it
    const QColor own = code(-82);
    const double y0 = list->titleHeight;
    const double h = list->rowHeight;
    const QRect rowA(0, int(y0 + 1), img.width(), int(h - 2));
    const QRect rowC(0, int(y0 + 2 * h + 1), img.width(), int(h - 2));
    const int inA = count(img, rowA, own);
    EXPECT_GT(inA, 1000);
    // the include's row has the list's own background (a few text pixels may match)
    EXPECT_LT(count(img, rowC, own), inA / 20);
    prog->removeFlist(list);
}

} // namespace
