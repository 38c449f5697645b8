// titelwidget_test.cpp: the title bar's row (title buttons, search, added buttons and
// fields), the search's local records, its height and dragging the window by it.
#include "splitterfixture.h"

#include "graphics/gfeld.h"
#include "graphics/gknopf.h"
#include "graphics/glayout.h"
#include "graphics/titelwidget.h"
#include "layoutfixture.h"
#include "net/records/kcgknopf.h"
#include "net/records/kcwclasses.h"
#include "net/wire/kcgfeld.h"
#include "net/wire/kcgknopf.h"
#include "program/r4win.h"

#include <QLabel>
#include <cstring>

namespace {

// Checks the title bar by building it on a real window from a button spec, flags and a window
// kind, then reading back its row, search parts, font, height and behaviour in a drag. The byte
// builders spell out the search's field, button and layout records independently of the bar, so
// its own records can be compared with them whole. TitelTest ties window, program, window record
// and button entries together: the record is filled before bar() runs, and the window is destroyed
// before the program.
constexpr qint32 winNr = 100;

// ---- the test's own builders of the search's records

template <class T>
void poke(QByteArray &b, int at, T v)
{
    // memcpy writes the value in the machine's byte order at any offset, aligned or not. T is
    // given at each call because it fixes how many bytes are written; the caller keeps at + sizeof
    // v within b.
    std::memcpy(b.data() + at, &v, sizeof v);
}

QByteArray fieldBytes(qint32 win, quint8 language)
{
    // Starting from zeros means that a byte not named below is expected to be 0 in the bar's
    // record too, since the comparison covers all 832 bytes.
    QByteArray b(832, '\0');
    poke<quint32>(b, 0, 832);
    b[4] = 0x67;
    b[5] = 0x0B;
    b[10] = 0x02;
    b[11] = 0x01;
    b[12] = 0x08;
    b[13] = 0x10;
    b[18] = char(language);
    b[22] = 10;
    // The same three values go to two blocks that start 12 bytes apart: for 184 that is the
    // position at 184, the length at 188 and 'X' at 192.
    for (int at : {184, 196}) {
        poke<quint32>(b, at, 0);       // position
        poke<quint32>(b, at + 4, 40);  // length
        b[at + 8] = 'X';
    }
    poke<qint32>(b, 216, 14);
    poke<qint32>(b, 220, win);
    poke<qint32>(b, 224, win);
    std::memcpy(b.data() + 281, "kcflist", 8);
    std::memcpy(b.data() + 300, "lstext", 7);
    return b;
}

QByteArray knopfBytes(qint32 win)
{
    QByteArray b(784, '\0');
    poke<quint32>(b, 0, 784);
    b[4] = 0x67;
    b[5] = 0x02;
    b[14] = 1;
    b[20] = 44;
    b[27] = 7;
    poke<qint32>(b, 48, 13);
    poke<qint32>(b, 52, win);
    poke<qint32>(b, 56, win);
    std::memcpy(b.data() + 112, "suchen_filtern_lokal", 21);
    return b;
}

QByteArray layoutBytes(qint32 layEvnr, qint32 parEvnr, double five, double tenth)
{
    QByteArray b(288, '\0');
    poke<quint32>(b, 0, 288);
    b[4] = 0x67;
    b[5] = 0x09;
    b[8] = 0x02;
    b[9] = 0x01;
    b[12] = 0x02;
    b[13] = 0x02;
    b[27] = 'A';
    poke<qint32>(b, 32, layEvnr);
    b[37] = 1;
    b[45] = 2;
    poke<qint32>(b, 52, parEvnr);
    // five and tenth are already millimetres: the caller turns 5 and 0.1 pixels into 2.5 and 0.05
    // first.
    poke<double>(b, 96, five);
    poke<double>(b, 128, tenth);
    return b;
}

class TitelTest : public SplitterFixture {
protected:
    void SetUp() override
    {
        SplitterFixture::SetUp();
        savedSprache = baseData.login.sprache;
        // Language 4 shows up in the search field's record as the character '4'.
        baseData.login.sprache = 4;
        prog = program(QStringLiteral("lager"));
        win = std::make_unique<R4winClass>();
        win->evnr = winNr;
        win->widget = new QWidget;   // the window owns it
        win->widget->resize(600, 300);
        part.evnr = winNr;
        part.title = QStringLiteral("Aufträge");
        part.tip = QStringLiteral("des Tages");
    }
    void TearDown() override
    {
        // The bar goes with the window's widget and takes itself out of the program's titelList,
        // so the window has to die before the base destroys the programs.
        win.reset();
        baseData.login.sprache = savedSprache;
        SplitterFixture::TearDown();
    }

    // Title buttons from a spec: an upper-case letter right of the title, a lower-case
    // one left of it; the caption is the upper-case letter.
    TitelWidget *bar(const QString &spec, int flags, int kind = 7)
    {
        part.knoCount = quint8(spec.size());
        for (int i = 0; i < spec.size(); ++i) {
            const QChar c = spec.at(i);
            entries[i] = Kc_wknoClass();
            // Bit 0x01 puts a button left of the title: "aB" gives A the flags 0x09 and B 0x08.
            entries[i].flags = 0x08 | (c.isLower() ? 0x01 : 0x00);
            entries[i].text2 = c.toUpper();
        }
        // The window's widget is the parent, so the bar is destroyed with it. part and entries go
        // in by pointer and are members, so they outlive this call.
        auto *t = new TitelWidget(win.get(), &part, entries, kind, flags, prog, win->widget);
        win->titelWidget = t;
        return t;
    }

    // The row from left to right: "label", a button's caption, "S" and "F" for the
    // search button and field, "G" for another field's layout.
    static QStringList row(TitelWidget *t)
    {
        QStringList out;
        for (QWidget *w : t->rowWidgets()) {
            // Known parts are compared by identity before the casts, because the search button is
            // itself a Gknopf and the search field's layout a Glayout; the casts alone would
            // report a caption and "G".
            if (w == t->titelLabel())
                out << QStringLiteral("label");
            else if (w == t->getSearchKnopf())
                out << QStringLiteral("S");
            else if (w == t->getSearchLayout())
                out << QStringLiteral("F");
            else if (auto *k = qobject_cast<Gknopf *>(w))
                out << k->getRecord()->caption;
            else if (qobject_cast<Glayout *>(w))
                out << QStringLiteral("G");
            else
                out << QStringLiteral("?");
        }
        return out;
    }

    Gknopf *extraKnopf(TitelWidget *t, const QString &caption)
    {
        kcgknopfTyp raw;
        std::memset(&raw, 0, sizeof raw);
        raw.style = KcgknopfClass::styleCaption;
        raw.gpos.evsub = 20;
        return new Gknopf(&raw, nullptr, caption, QString(), nullptr, 0, prog, t);
    }

    // A field of 10 characters and its one-field layout, as the controller builds them.
    Glayout *extraFeld(TitelWidget *t, Gfeld **out)
    {
        QByteArray f = fieldBytes(winNr, '4');
        // Offset 216 holds the number, 14 for the search's field; 30 keeps this one apart from it.
        poke<qint32>(f, 216, 30);
        auto *field = new Gfeld(reinterpret_cast<const uchar *>(f.constData()), quint32(f.size()), prog);
        // The layout gets a bare pointer to the record. Holding the records by unique_ptr keeps
        // their addresses when the vector grows.
        extraRecords.push_back(makeLayoutRecord(Laytyp::HOR, 31));
        auto *lay = new Glayout(extraRecords.back().get(), nullptr, prog, nullptr, t);
        field->setParlayout(lay);
        {
            // objects is changed under the layout's mutex; the inner block releases it before the
            // layout is returned.
            QMutexLocker lock(&lay->mutex);
            lay->objects.append(field);   // the layout owns it
        }
        *out = field;
        return lay;
    }

    // A mouse event at local pos of w with the pointer at global.
    static void send(QWidget *w, QEvent::Type type, QPoint global, Qt::MouseButton b, Qt::MouseButtons bs,
                     ulong stamp)
    {
        // The local position is worked out from the global one at each send, since in a drag the
        // window moves under the pointer. The stamp lets a test choose the elapsed time without
        // waiting.
        QMouseEvent e(type, w->mapFromGlobal(global), global, b, bs, Qt::NoModifier);
        e.setTimestamp(stamp);
        QApplication::sendEvent(w, &e);
    }

    qint8 savedSprache = 0;
    R4prog *prog = nullptr;
    std::vector<std::unique_ptr<KcglayoutClass>> extraRecords;   // outlive the window
    std::unique_ptr<R4winClass> win;
    Kc_wwinClass part;
    Kc_wknoClass entries[Kc_wwinClass::knoMax];
};

struct RowCase {
    const char *name;
    const char *buttons;     // see bar()
    int flags;
    const char *added;       // "K" addKnopf, "G" addGfeld, in this order
    QStringList expected;
};

// Left buttons keep the order of the spec and right ones come out reversed: "aBcD" gives A, C,
// label, D, B. The search pair stands between the left buttons and the label. In "GK" the row S,
// F, label, B takes G at index 1, and K then still goes in at 2, before F.
const RowCase rowCases[] = {
    {"rightAB", "AB", 0, "", {"label", "B", "A"}},
    {"leftAB", "ab", 0, "", {"A", "B", "label"}},
    {"mixed", "aBcD", 0, "", {"A", "C", "label", "D", "B"}},
    {"search", "aBC", 1, "", {"A", "S", "F", "label", "C", "B"}},
    {"searchAlone", "", 1, "", {"S", "F", "label"}},
    {"knopfWithSearch", "aBC", 1, "K", {"A", "S", "F", "K", "label", "C", "B"}},
    {"knopfWithoutSearch", "AB", 0, "K", {"label", "K", "B", "A"}},
    {"feldWithSearch", "aB", 1, "G", {"A", "S", "G", "F", "label", "B"}},
    // neither insert position moves for a field: a later button lands left of the search field
    {"feldThenKnopf", "B", 1, "GK", {"S", "G", "K", "F", "label", "B"}},
};

class TitelRowTest : public TitelTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(TitelRowTest, ChildrenStandInTheirOrder)
{
    const RowCase &c = GetParam();
    TitelWidget *t = bar(QString::fromLatin1(c.buttons), c.flags);
    for (const char *a = c.added; *a; ++a) {
        if (*a == 'K') {
            t->addKnopf(extraKnopf(t, QStringLiteral("K")), 0, nullptr);
        } else {
            Gfeld *f = nullptr;
            Glayout *lay = extraFeld(t, &f);
            t->addGfeld(f, lay);
            EXPECT_EQ(t->getTitelFeld(), f);
            EXPECT_EQ(lay->minimumWidth(), 50);
        }
    }
    EXPECT_EQ(row(t), c.expected);
    // and so they stand on screen
    win->widget->show();
    QCoreApplication::processEvents();
    const QList<QWidget *> widgets = t->rowWidgets();
    for (int i = 1; i < widgets.size(); ++i)
        EXPECT_LT(widgets[i - 1]->x(), widgets[i]->x()) << i;
    // x is relative to the parent, so the comparison above means something only if the widgets are
    // all children of the bar.
    for (QWidget *w : widgets)
        EXPECT_EQ(w->parentWidget(), t);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Titel, TitelRowTest, ::testing::ValuesIn(rowCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TitelTest, SearchRecordsAreBuiltByteForByte)
{
    const Conv *conv = prog->getConv();
    EXPECT_EQ(TitelWidget::searchFieldRecord(winNr, '4'), fieldBytes(winNr, '4'));
    EXPECT_EQ(TitelWidget::searchKnopfRecord(winNr), knopfBytes(winNr));
    // At 0.5 mm per pixel down, 5 pixels are 2.5 mm and 0.1 pixel is 0.05 mm. The doubles are
    // compared by their bytes, not within a tolerance.
    EXPECT_EQ(TitelWidget::searchLayoutRecord(winNr, winNr, conv->pix2mmV(5), conv->pix2mmV(0.1)),
              layoutBytes(winNr, winNr, 2.5, 0.05));

    // and the bar builds its search from them
    TitelWidget *t = bar(QString(), 1);
    Gfeld *f = t->getSearchField();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->posBlock.evsub, 14);
    EXPECT_EQ(f->posBlock.parevnr, winNr);
    EXPECT_EQ(f->byte18, '4');   // the user's language
    EXPECT_EQ(f->value.length, 40u);
    EXPECT_EQ(f->value.type, 'X');
    EXPECT_EQ(f->structName, QStringLiteral("kcflist"));
    EXPECT_EQ(f->fieldName, QStringLiteral("lstext"));
    EXPECT_EQ(f->label, QStringLiteral("Search and filter"));
    EXPECT_EQ(f->description, texts.getLtx(276, 0));
    EXPECT_TRUE(f->description.startsWith(QStringLiteral("(276)")));
    ASSERT_NE(f->feldtx, nullptr);   // an empty value for the window that uses the search
    EXPECT_TRUE(f->valueText().isEmpty());
    Gknopf *k = t->getSearchKnopf();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->getEvsub(), 13);
    EXPECT_EQ(k->getRecord()->iconName[0], QStringLiteral("suchen_filtern_lokal"));
    EXPECT_EQ(k->getRecord()->typ, 7);
    EXPECT_EQ(k->getRecord()->toolText, texts.getLtx(277, 0));
    Glayout *lay = t->getSearchLayout();
    ASSERT_NE(lay, nullptr);
    ASSERT_NE(lay->record, nullptr);
    EXPECT_EQ(lay->record->laytyp, Laytyp::HOR);
    EXPECT_DOUBLE_EQ(lay->record->spacingH, 2.5);
    EXPECT_EQ(f->parLayout(), lay);
    EXPECT_EQ(lay->minimumWidth(), 50);
    // The width is cut to whole pixels before 2 are added, so 80.7 would give 82.
    EXPECT_EQ(lay->maximumWidth(), int(f->width) + 2);
    // the window had no layout yet: the search waits to go behind its top layout
    EXPECT_EQ(win->searchLayout, lay);
    EXPECT_TRUE(win->layouts.isEmpty());
}

TEST_F(TitelTest, SearchButtonPostsItsLocalEventToTheReceiver)
{
    struct Receiver : QObject {
        int got = 0;
        bool event(QEvent *e) override
        {
            if (e->type() == TitelWidget::searchEvent)
                ++got;
            return QObject::event(e);
        }
    } receiver;
    TitelWidget *t = bar(QString(), 1);
    t->getSearchKnopf()->setLocal(TitelWidget::searchEvent, &receiver);
    win->widget->show();
    QCoreApplication::processEvents();
    QTest::mouseClick(t->getSearchKnopf(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // The click only posts the event, so it has to be delivered here before the count is read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receiver.got, 1);
}

TEST_F(TitelTest, BarJoinsAndLeavesTheProgramsList)
{
    TitelWidget *t = bar(QStringLiteral("A"), 0);
    EXPECT_EQ(t->objectName(), QStringLiteral("TITWID100"));
    EXPECT_TRUE(prog->titelList.contains(t));
    // Making the bar the main one lets the deletion show that it clears this pointer as well as
    // its list entry.
    prog->mainTitel = t;
    delete t;
    EXPECT_FALSE(prog->titelList.contains(t));
    EXPECT_EQ(prog->mainTitel, nullptr);
}

struct FontCase {
    const char *name;
    int kind;
    int font;
};

const FontCase fontCases[] = {
    {"list", 7, -11}, {"editor", 8, -11}, {"iconEditor", 14, -11}, {"tree", 6, -4}, {"plain", 0, -4},
};

class TitelFontTest : public TitelTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(TitelFontTest, LabelTakesTheSmallFontForListsAndEditors)
{
    const FontCase &c = GetParam();
    TitelWidget *t = bar(QString(), 0, c.kind);
    EXPECT_EQ(t->getFontCode(), c.font);
    const QFont *model = prog->getFont(c.font);
    ASSERT_NE(model, nullptr);
    // A QFont answers -1 for the size unit it was not set in, so comparing both pixel and point
    // size also checks the unit.
    EXPECT_EQ(t->titelLabel()->font().pixelSize(), model->pixelSize());
    EXPECT_EQ(t->titelLabel()->font().pointSizeF(), model->pointSizeF());
    EXPECT_EQ(t->titelLabel()->font().family(), model->family());
    EXPECT_EQ(t->titelLabel()->font().bold(), model->bold());
    EXPECT_EQ(t->titelLabel()->toolTip(), QStringLiteral("Aufträge<br> des Tages"));
    EXPECT_EQ(t->toolTip(), QStringLiteral("des Tages"));
}

INSTANTIATE_TEST_SUITE_P(Titel, TitelFontTest, ::testing::ValuesIn(fontCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TitelTest, HeightNeverExceedsTheMinimumHint)
{
    TitelWidget *t = bar(QStringLiteral("aB"), 1);
    win->widget->show();
    QCoreApplication::processEvents();
    EXPECT_LE(t->height(), t->minimumSizeHint().height());
    EXPECT_EQ(t->maximumHeight(), t->minimumSizeHint().height());
    t->resize(t->width(), 400);
    EXPECT_LE(t->height(), t->minimumSizeHint().height());
    // it follows the window's width, keeping its offset on both sides
    t->move(3, 0);
    // Sent by hand, with equal old and new size, to trigger the adjustment without resizing the
    // window. An offset of 3 on both sides leaves 594 of a width of 600.
    QResizeEvent re(win->widget->size(), win->widget->size());
    QApplication::sendEvent(t, &re);
    EXPECT_EQ(t->width(), win->widget->width() - 6);
}

struct DragCase {
    const char *name;
    quint8 winFlags;
    bool moves;
};

const DragCase dragCases[] = {
    {"withMoveFlag", 0x20, true},
    {"withoutMoveFlag", 0x00, false},
};

class TitelDragTest : public TitelTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(TitelDragTest, DragMovesTheWindowAndShowsTheHandLate)
{
    const DragCase &c = GetParam();
    // Set before bar(), which hands part to the bar's constructor.
    part.winFlags = c.winFlags;
    TitelWidget *t = bar(QStringLiteral("A"), 0);
    QWidget *top = win->widget;
    top->move(100, 100);
    top->show();
    QCoreApplication::processEvents();
    const QPoint start = t->mapToGlobal(QPoint(5, 5));
    const QPoint origin = top->pos();
    send(t, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, 1000);
    // 200 ms after the press: the window follows, the cursor stays
    send(t, QEvent::MouseMove, start + QPoint(20, 10), Qt::NoButton, Qt::LeftButton, 1200);
    EXPECT_EQ(top->pos(), c.moves ? origin + QPoint(20, 10) : origin);
    // Exactly 200 ms is still too early: the hand needs more than 200.
    EXPECT_NE(t->cursor().shape(), Qt::ClosedHandCursor);
    // 201 ms after it: the closed hand
    send(t, QEvent::MouseMove, start + QPoint(30, 10), Qt::NoButton, Qt::LeftButton, 1201);
    // The offset counts from the press, not from the last move: 30, 10 and not 50, 20.
    EXPECT_EQ(top->pos(), c.moves ? origin + QPoint(30, 10) : origin);
    EXPECT_EQ(t->cursor().shape() == Qt::ClosedHandCursor, c.moves);
    send(t, QEvent::MouseButtonRelease, start + QPoint(30, 10), Qt::LeftButton, Qt::NoButton, 1300);
    EXPECT_EQ(t->cursor().shape(), Qt::ArrowCursor);
}

INSTANTIATE_TEST_SUITE_P(Titel, TitelDragTest, ::testing::ValuesIn(dragCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
