// ficoedit_test.cpp: the icon editor window offscreen: button presses posted as the
// buttons post them change the tool settings and the buttons' states; the settings file
// read with its defaults and written back; the parameter panel's choice boxes; the
// editor below its window's title bar.
#include "core/basedata.h"
#include "core/ptx.h"
#include "fields/combobox.h"
#include "functions/builtinmodel.h"
#include "graphics/gknopf.h"
#include "graphics/titelwidget.h"
#include "iconeditor/ficoedit.h"
#include "iconeditor/ficowidget.h"
#include "net/events/events.h"
#include "net/records/kcfwin.h"
#include "net/records/kcgknopf.h"
#include "net/wire/kce.h"
#include "ficowindow.h"
#include "program/progfixture.h"
#include "program/r4win.h"

#include <QCoreApplication>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

constexpr qint32 editorNr = 77;

qint32 i32At(const QByteArray &b, int at)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}
quint16 u16At(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData()) + at);
}
double f64At(const QByteArray &b, int at)
{
    return qFromLittleEndian<double>(reinterpret_cast<const uchar *>(b.constData()) + at);
}
void putF64At(QByteArray &b, int at, double v)
{
    qToLittleEndian<double>(v, reinterpret_cast<uchar *>(b.data()) + at);
}

class FicoWin : public FicoWindowTest {
protected:
    FicoEdit *open()
    {
        auto *rec = new KcficoeditClass;
        rec->wwin.evnr = editorNr;
        rec->name = QStringLiteral("b05.png");
        rec->path = QStringLiteral("/a/ico/256/b05.png");
        rec->int16 = 256;
        rec->int20 = 256;
        editor = std::make_unique<FicoEdit>(rec, nullptr, prog.get(), nullptr);
        return editor.get();
    }
    // A press as a button posts it: the event record with the button's number.
    void press(int number, quint8 mouseButton = 1)
    {
        auto *ev = new kceeventTyp{};
        ev->evsub = number;
        ev->button = mouseButton;
        QCoreApplication::postEvent(editor.get(), EventObject::carrying(FicoEdit::knopfEvent, 0, ev));
        QCoreApplication::processEvents();
    }
    int status(int number) const
    {
        Gknopf *k = editor->knopf(number);
        return k && k->getRecord() ? k->getRecord()->status : -1;
    }
    QByteArray bytes() const { return editor->akt.toBytes(); }
    QString settingsFile() const { return work.path() + QStringLiteral("/ficoedit_77.ini"); }
    void writeSettings(const QByteArray &b)
    {
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }

};

TEST_F(FicoWin, StartsWithTheDefaultsWithoutASettingsFile)
{
    open();
    const FicoSettings &a = editor->akt;
    EXPECT_EQ(a.tool, 0);
    EXPECT_EQ(a.zoom, 1.0);
    EXPECT_EQ(a.layer, 0);
    EXPECT_EQ(a.shown[0], 1);
    for (int l = 1; l < 8; ++l)
        EXPECT_EQ(a.shown[l], 0) << l;
    EXPECT_EQ(a.symbol, 1);
    EXPECT_EQ(a.c[10], QColor(255, 0, 0));
    EXPECT_EQ(a.c[11], QColor(255, 0, 255));
    EXPECT_EQ(a.c[13], QColor(0, 160, 160));
    EXPECT_EQ(a.c[14], QColor(0, 0, 255));
    EXPECT_EQ(a.c[3], QColor(255, 0, 0));
    EXPECT_NE(a.f[16], 0);
    EXPECT_NE(a.f[19], 0);
    EXPECT_EQ(a.d[21], 10.0);
    EXPECT_TRUE(a.textString().isEmpty());
    EXPECT_TRUE(a.fontString().isEmpty());
    for (int n : {0, 100, 200, 300, 500})
        EXPECT_EQ(status(n), 2) << n;
    EXPECT_EQ(status(401), 2);   // the active layer
    EXPECT_EQ(status(402), 0);
    // the tool row stops at the blank text: eighteen tools
    EXPECT_NE(editor->knopf(17), nullptr);
    EXPECT_EQ(editor->knopf(18), nullptr);
    EXPECT_EQ(editor->knopf(19), nullptr);
}

TEST_F(FicoWin, PressesChangeTheSettingsAndTheSelections)
{
    open();
    press(6);
    QByteArray b = bytes();
    EXPECT_EQ(i32At(b, 0), 6);
    EXPECT_EQ(status(6), 2);
    EXPECT_EQ(status(0), 0);
    EXPECT_EQ(editor->pageStack()->currentIndex(), 3);
    press(103);
    press(204);
    press(302);
    press(510);
    b = bytes();
    EXPECT_EQ(uchar(b.at(25)), 103);
    EXPECT_EQ(uchar(b.at(26)), 5);
    EXPECT_EQ(uchar(b.at(27)), 3);
    EXPECT_EQ(uchar(b.at(28)), 11);
    EXPECT_EQ(status(103), 2);
    EXPECT_EQ(status(100), 0);
    EXPECT_EQ(status(510), 2);
    EXPECT_EQ(status(500), 0);
    // the emoji goes into the text field at once: a surrogate pair and a zero
    press(601);
    b = bytes();
    const QString emoji = QString::fromUcs4(U"\U0001F601");
    EXPECT_EQ(quint16(u16At(b, 592)), emoji.at(0).unicode());
    EXPECT_EQ(quint16(u16At(b, 594)), emoji.at(1).unicode());
    EXPECT_EQ(u16At(b, 596), 0);
    EXPECT_EQ(status(601), 2);
    EXPECT_EQ(status(510), 2);   // the symbol keeps its own selection
    // layers: a left click shows or hides, a right click activates
    press(403);
    EXPECT_EQ(uchar(bytes().at(9 + 2)), 1);
    EXPECT_EQ(status(403), 1);
    press(403);
    EXPECT_EQ(uchar(bytes().at(9 + 2)), 0);
    EXPECT_EQ(status(403), 0);
    press(404, 2);
    b = bytes();
    EXPECT_EQ(b.at(8), 3);
    EXPECT_EQ(uchar(b.at(9 + 3)), 1);
    EXPECT_EQ(status(404), 2);
    EXPECT_EQ(status(401), 1);
    press(404);   // a left click on the active layer hides it, it stays active
    EXPECT_EQ(uchar(bytes().at(9 + 3)), 0);
    EXPECT_EQ(bytes().at(8), 3);
    // zoom out at 1 stays 1; zoom in adds one
    press(410);
    EXPECT_EQ(f64At(bytes(), 40), 1.0);
    press(409);
    press(409);
    EXPECT_EQ(f64At(bytes(), 40), 3.0);
    EXPECT_EQ(editor->zoomRect().width(), 3 * editor->canvas()->image()->width());
    press(410);
    EXPECT_EQ(f64At(bytes(), 40), 2.0);
    // grid, layer and zoom presses leave the selections as they were
    press(400);
    EXPECT_EQ(i32At(bytes(), 4), 1);
    EXPECT_EQ(status(400), 2);
    EXPECT_EQ(editor->selection(0), editor->knopf(6));
    EXPECT_EQ(editor->selection(100), editor->knopf(103));
    EXPECT_EQ(editor->selection(400), nullptr);
}

TEST_F(FicoWin, InsertWithoutAToolPageDoesNothing)
{
    open();
    const size_t before = editor->canvas()->elements().size();
    press(701);
    EXPECT_EQ(editor->canvas()->elements().size(), before);
    EXPECT_EQ(editor->parmPage(), 0);
}

TEST_F(FicoWin, ResizeTakes32AndRefuses31)
{
    open();
    press(804);
    EXPECT_EQ(editor->parmPage(), 19);
    EXPECT_EQ(editor->akt.d[24], 256.0);
    EXPECT_EQ(editor->akt.d[25], 256.0);
    const qint64 mark = ProgLog::instance().mark();
    editor->akt.d[24] = 31;
    editor->akt.d[25] = 40;
    press(702);
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("(801)")), 1);
    EXPECT_EQ(editor->recordSize(), QSize(256, 256));
    editor->akt.d[24] = 32;
    editor->akt.d[25] = 32;
    press(702);
    EXPECT_EQ(editor->recordSize(), QSize(32, 32));
    EXPECT_EQ(editor->akt.zoom, 1.0);
    EXPECT_EQ(editor->zoomRect(), QRectF(0, 0, 32, 32));
    EXPECT_EQ(ProgLog::instance().count(mark, QStringLiteral("(801)")), 1);
}

struct SettingsCase {
    const char *name;
    double zoom;
    qint8 layer;
    double expectedZoom;
    qint8 expectedLayer;
};

class FicoWinSettings : public FicoWin, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(FicoWinSettings, OutOfRangeValuesReadAsDefaults)
{
    const SettingsCase &c = GetParam();
    QByteArray b(976, '\0');
    putF64At(b, 40, c.zoom);
    b[8] = char(c.layer);
    writeSettings(b);
    open();
    EXPECT_EQ(editor->akt.zoom, c.expectedZoom);
    EXPECT_EQ(editor->akt.layer, c.expectedLayer);
}

const SettingsCase settingsCases[] = {
    {"zoom0", 0, 2, 1, 2},
    {"zoom250", 250, 0, 1, 0},
    {"zoom7", 7, 0, 7, 0},
    {"layer8", 3, 8, 3, 0},
};
INSTANTIATE_TEST_SUITE_P(Read, FicoWinSettings, ::testing::ValuesIn(settingsCases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(FicoWin, SavedSettingsReadBackToTheSameBytes)
{
    open();
    press(8);
    press(115);
    press(409);
    press(406, 2);
    editor->akt.c[4] = QColor(1, 2, 3, 4);
    editor->akt.setFont(QStringLiteral("DejaVu Sans"));
    const QByteArray before = bytes();
    editor.reset();   // the window writes its settings when it goes
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    f.close();
    ASSERT_EQ(saved.size(), 976);
    EXPECT_EQ(saved.toHex(), before.toHex());
    open();
    EXPECT_EQ(bytes().toHex(), saved.toHex());
    EXPECT_EQ(status(8), 2);
    EXPECT_EQ(status(115), 2);
    EXPECT_EQ(status(406), 2);
    EXPECT_EQ(editor->pageStack()->currentIndex(), 5);
}

TEST_F(FicoWin, ChoiceBoxesOfferTheTextsUpToTheBlank)
{
    open();
    auto *attr = qobject_cast<ComboBox *>(editor->pageWidget(9, 8));
    ASSERT_NE(attr, nullptr);
    ASSERT_EQ(attr->count(), 5);
    const int values[] = {0, 1, 4, 6, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(attr->itemData(i).toInt(), values[i]) << i;
    auto *type = qobject_cast<ComboBox *>(editor->pageWidget(8, 7));
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->count(), 4);
    EXPECT_EQ(type->itemData(0).toInt(), int('l'));
    EXPECT_EQ(type->itemData(3).toInt(), int('c'));
    EXPECT_EQ(FicoEdit::parmRowCount(), 136);
}

// The editor fills its window below the title bar and follows the bar's size. The bar
// can go first (a window taken apart from its bar down): its events while it is being
// destroyed reach the editor's filter, and from then on the editor fills the whole
// window.
TEST_F(FicoWin, FollowsTheTitleBarAndOutlivesIt)
{
    R4winClass win;   // owns frame and, through it, bar and editor
    win.evnr = editorNr;
    auto *frame = new QWidget;
    win.widget = frame;
    frame->resize(900, 700);
    auto *bar = new TitelWidget(&win, nullptr, nullptr, 14, 0, prog.get(), frame);
    win.titelWidget = bar;
    bar->move(0, 0);
    auto *rec = new KcficoeditClass;
    rec->wwin.evnr = editorNr;
    rec->name = QStringLiteral("b05.png");
    rec->path = QStringLiteral("/a/ico/256/b05.png");
    QPointer<FicoEdit> ed = new FicoEdit(rec, &win, prog.get(), frame);
    ed->setTiwidget(&win);
    frame->show();
    QCoreApplication::processEvents();
    const int h = bar->height();   // the bar keeps the height of its font
    ASSERT_GT(h, 0);
    EXPECT_EQ(ed->geometry(), QRect(0, h, 900, 700 - h));
    ASSERT_NE(ed->undoButton(), nullptr);
    EXPECT_EQ(ed->undoButton()->parentWidget(), bar);   // the title buttons sit in the bar

    bar->move(0, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(ed->geometry(), QRect(0, 20 + h, 900, 680 - h));

    delete bar;
    EXPECT_EQ(ed->undoButton(), nullptr);   // went with the bar
    frame->resize(800, 600);
    QCoreApplication::processEvents();
    ASSERT_FALSE(ed.isNull());
    EXPECT_EQ(ed->geometry(), QRect(0, 0, 800, 600));
    ed->setIcoChanged(true);   // names itself in no bar any more
    EXPECT_EQ(ed->changed, 1);
}

} // namespace
