// clickfocus_test.cpp: the mouse in a window from the scripted server: a click on a
// field that takes input puts the editor there, and what is typed then reaches the
// server as that field's value; while a dialog is open its veil lies over the window,
// in white at 40 %, and no click reaches the window behind it.
#include "focusfixture.h"

#include "fields/dialog.h"
#include "fields/dialogoverlay.h"
#include "program/r4win.h"

#include <QPointer>
#include <QWindow>
#include <memory>

namespace {

// One window: a row of two line fields that report clicks, a row with a button, a row
// with a field that does not take input, and a grid with a field in each of two cells.
class ClickFocusTest : public ServerWindowTest {
protected:
    static constexpr qint32 winNr = 30;
    static constexpr qint32 fieldRow = 2;
    static constexpr qint32 knopfRow = 3;
    static constexpr qint32 outputRow = 4;
    static constexpr qint32 gridLay = 5;
    static constexpr qint32 knopfSub = 6;

    void SetUp() override
    {
        ServerWindowTest::SetUp();
        showWindow(windowRecords(fieldFlags()));
    }

    // The input fields' position flags: bit 0, they report clicks.
    virtual quint8 fieldFlags() const { return 0x01; }

    static TestRec::Feld feld(qint32 lay, qint32 evsub, const QString &label, quint8 posFlags = 0x01)
    {
        TestRec::Feld f;
        f.g.evsub = evsub;
        f.g.parevnr = winNr;
        f.g.parlayevnr = lay;
        f.g.posFlags = posFlags;
        f.label = label;
        f.valueLen = 12;
        f.structName = QStringLiteral("kunde");
        f.fieldName = label.toLower();
        f.shortName = f.fieldName;
        return f;
    }

    static QList<QByteArray> windowRecords(quint8 flags)
    {
        using namespace TestRec;
        Win w;
        w.evnr = winNr;
        w.fkt = 1;
        w.title = QStringLiteral("Kunde");
        w.x = 20;
        w.y = 50;
        w.width = 120;
        w.height = 90;
        QByteArray top = kcglayoutIn(Laytyp::VER, 1, winNr, 0, 0x02, QString());
        putU8(top, 12, 1);
        putU8(top, 13, 1);
        QList<QByteArray> recs = {kcwwin(w), top};
        recs << kcglayoutIn(Laytyp::HOR, quint32(fieldRow), winNr, 1, 0x02, QString());
        recs << kcgfeld(feld(fieldRow, 1, QStringLiteral("Name"), flags))
             << kcgfeld(feld(fieldRow, 2, QStringLiteral("Ort"), flags));
        recs << kcgfeldtx(0, winNr, fieldRow, 1, QStringLiteral("Meier"));
        recs << kcglayoutIn(Laytyp::HOR, quint32(knopfRow), winNr, 1, 0x02, QString());
        QByteArray ok = kcgknopfIn(knopfSub, winNr, knopfRow, QStringLiteral("OK"));
        recs << ok;
        recs << kcglayoutIn(Laytyp::HOR, quint32(outputRow), winNr, 1, 0x02, QString());
        Feld summe = feld(outputRow, 3, QStringLiteral("Summe"), flags);
        summe.access = 0x01;   // output only
        recs << kcgfeld(summe);
        recs << kcglayoutIn(Laytyp::GRI, quint32(gridLay), winNr, 1, 0x02, QString());
        Feld plz = feld(gridLay, 7, QStringLiteral("Plz"), flags);
        plz.g.parevsub = 1;
        Feld land = feld(gridLay, 8, QStringLiteral("Land"), flags);
        land.g.parevsub = 2;
        recs << kcgfeld(plz) << kcgfeld(land);
        return recs;
    }

    Gknopf *knopf() const { return knopfIn(knopfRow); }

    // The middle of a field's input box in the main widget.
    QPoint inputOf(qint32 layNr, qint32 sub) const
    {
        Glayout *l = lay(layNr);
        GlayoutCell *cell = nullptr;
        Gfeld *f = field(layNr, sub, 0, &cell);
        if (!l || !f)
            return QPoint(-1, -1);
        QPointF c = f->inputRect().center() + QPointF(f->x, f->y);
        if (cell)   // a cell's objects stand in the cell's own coordinates
            c += QPointF(cell->x, cell->y);
        return l->mapTo(mw, c.toPoint());
    }

    // A click as the window system delivers it: to the window at a point of it.
    void clickAt(QPoint at) { QTest::mouseClick(mw->windowHandle(), Qt::LeftButton, Qt::NoModifier, at); }

    // The field the line editor is over, with the keyboard focus; 0: none.
    int editedField() const
    {
        auto *e = qobject_cast<LineEdit *>(QApplication::focusWidget());
        if (!e || static_cast<FeldEdit *>(e) != prog->aktEdit || !e->getGfeld() || !e->isVisible())
            return 0;
        return e->getGfeld()->posBlock.evsub;
    }

    // The event records received since the last call.
    QList<kceeventTyp> reports()
    {
        const QList<kceeventTyp> all = settled();
        const QList<kceeventTyp> out = all.mid(seen);
        seen = all.size();
        return out;
    }
    int seen = 0;
};

QByteArray textOf(const kceeventTyp &e) { return QByteArray(reinterpret_cast<const char *>(e.text)); }

// A field takes the editor by a click whether or not the server asked it to report
// clicks (without the flag a click once left the editor where it was).
class ClickByFlags : public ClickFocusTest, public ::testing::WithParamInterface<quint8> {
protected:
    quint8 fieldFlags() const override { return GetParam(); }
};

TEST_P(ClickByFlags, AClickOnTheSecondFieldPutsTheEditorThereAndTheTypedTextIsItsValue)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    ASSERT_EQ(editedField(), 1);
    reports();
    // the click used to give the focus back to the field that had the editor
    clickAt(inputOf(fieldRow, 2));
    EXPECT_EQ(editedField(), 2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bonn"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const QList<kceeventTyp> sent = reports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].evtyp, EvTyp::Feld);
    EXPECT_EQ(sent[0].evnr, quint32(winNr));
    EXPECT_EQ(sent[0].evsub, 2);
    EXPECT_EQ(sent[0].laynr, quint32(fieldRow));
    EXPECT_EQ(textOf(sent[0]), QByteArray("Bonn"));
    EXPECT_EQ(field(fieldRow, 1)->valueText(), QStringLiteral("Meier"));
}

INSTANTIATE_TEST_SUITE_P(Click, ClickByFlags, ::testing::Values(quint8(0x00), quint8(0x01)),
                         [](const auto &info) { return std::string(info.param ? "reportsClicks" : "silent"); });

TEST_F(ClickFocusTest, AClickLeavesAChangedFieldWithItsValueSentAndBackAgain)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    reports();
    // the editor holds the field since the show, its whole text selected: typed at the end
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
    clickAt(inputOf(fieldRow, 2));
    ASSERT_EQ(editedField(), 2);
    QList<kceeventTyp> sent = reports();
    ASSERT_EQ(sent.size(), 1);   // the value left behind, once
    EXPECT_EQ(sent[0].evsub, 1);
    EXPECT_EQ(textOf(sent[0]), QByteArray("MeierX"));
    // and a click on the first field takes the editor back there, its value selected
    clickAt(inputOf(fieldRow, 1));
    EXPECT_EQ(editedField(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Y"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    sent = reports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].evsub, 1);
    EXPECT_EQ(textOf(sent[0]), QByteArray("MeierXY"));
}

// The hit test of a click finds a field in a grid cell as well as one of the layout's
// own objects (it looked at the layout's own objects only).
TEST_P(ClickByFlags, AClickFindsTheFieldInAGridCell)
{
    Glayout *grid = lay(gridLay);
    ASSERT_NE(grid, nullptr);
    for (qint32 sub : {7, 8}) {
        GlayoutCell *cell = nullptr;
        Gfeld *f = field(gridLay, sub, 0, &cell);
        ASSERT_NE(f, nullptr) << sub;
        ASSERT_NE(cell, nullptr) << sub;
        const QPointF at = f->inputRect().center() + QPointF(f->x + cell->x, f->y + cell->y);
        kceeventTyp ev{};
        EXPECT_TRUE(grid->findInputFeld(at.x(), at.y(), &ev)) << sub;
        EXPECT_EQ(ev.evsub, sub);
        EXPECT_EQ(ev.evtyp, EvTyp::Feld);
    }
    // the empty first cell holds nothing to edit
    kceeventTyp none{};
    EXPECT_FALSE(grid->findInputFeld(3, 3, &none));
}

// A field in a grid cell is edited like any other: a click puts the editor over it (the
// editor stayed where it was, and once there it lay at the cell-relative place, in the
// grid's first cell), and what is typed is reported as that field's value.
TEST_P(ClickByFlags, AClickOnTheSecondGridFieldPutsTheEditorOverItsCellAndTheTypedTextIsItsValue)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    clickAt(inputOf(gridLay, 7));
    ASSERT_EQ(editedField(), 7);
    reports();
    clickAt(inputOf(gridLay, 8));
    ASSERT_EQ(editedField(), 8);

    Glayout *grid = lay(gridLay);
    GlayoutCell *cell = nullptr;
    Gfeld *land = field(gridLay, 8, 0, &cell);
    ASSERT_TRUE(grid && land && cell);
    auto *editor = qobject_cast<LineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    const QRect over(editor->mapTo(mw, QPoint(0, 0)), editor->size());
    const QRectF box = land->inputRect().translated(land->x + cell->x, land->y + cell->y);
    const QRect want(grid->mapTo(mw, box.topLeft().toPoint()), box.size().toSize());
    EXPECT_LE(qAbs(over.left() - want.left()), 1) << over.left() << " " << want.left();
    EXPECT_LE(qAbs(over.top() - want.top()), 1) << over.top() << " " << want.top();
    EXPECT_LE(qAbs(over.width() - want.width()), 1);
    EXPECT_LE(qAbs(over.height() - want.height()), 1);
    const QRect cellBox(grid->mapTo(mw, QPoint(int(cell->x), int(cell->y))),
                        QSize(int(cell->width) + 1, int(cell->height) + 1));
    EXPECT_TRUE(cellBox.contains(over)) << "the editor leaves its cell";

    QTest::keyClicks(editor, QStringLiteral("DE"));
    QTest::keyClick(editor, Qt::Key_Return);
    const QList<kceeventTyp> sent = reports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].evtyp, EvTyp::Feld);
    EXPECT_EQ(sent[0].evnr, quint32(winNr));
    EXPECT_EQ(sent[0].evsub, 8);
    EXPECT_EQ(sent[0].laynr, quint32(gridLay));
    EXPECT_EQ(textOf(sent[0]), QByteArray("DE"));
    EXPECT_EQ(land->valueText(), QStringLiteral("DE"));
    EXPECT_TRUE(field(gridLay, 7)->valueText().isEmpty());
}

// A value the server sends for a field in a grid cell reaches that field (only the
// layout's own objects were searched, and the value was refused as naming no field).
TEST_F(ClickFocusTest, ValuesForGridFieldsReachTheFieldsInTheirCells)
{
    sendBlock({TestRec::kcgfeldtx(0, winNr, gridLay, 8, QStringLiteral("DE")),
               TestRec::kcgfeldtx(0, winNr, gridLay, 7, QStringLiteral("12345")),
               TestRec::kcgfeldtx(0, winNr, gridLay, 9, QStringLiteral("none"))});
    Gfeld *plz = field(gridLay, 7);
    Gfeld *land = field(gridLay, 8);
    ASSERT_TRUE(plz && land);
    EXPECT_EQ(land->valueText(), QStringLiteral("DE"));
    EXPECT_EQ(plz->valueText(), QStringLiteral("12345"));
    EXPECT_EQ(field(fieldRow, 1)->valueText(), QStringLiteral("Meier"));
}

// Tab walks on from the window's rows into the grid's fields, cell by cell, and Backtab
// walks back out of them (the grid's fields were not in the tab order at all).
TEST_F(ClickFocusTest, TabWalksIntoTheGridFieldsInTheirOrderAndBacktabOutAgain)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    const auto where = [&]() -> QString {
        if (const int f = editedField())
            return QStringLiteral("field:") + QString::number(f);
        if (QApplication::focusWidget() == knopf())
            return QStringLiteral("knopf");
        return QStringLiteral("other");
    };
    QStringList walked{where()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << where();
    }
    // the output-only field is passed over
    EXPECT_EQ(walked, (QStringList{"field:1", "field:2", "knopf", "field:7", "field:8"}));
    QStringList back;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        back << where();
    }
    EXPECT_EQ(back, (QStringList{"field:7", "knopf"}));
}

TEST_F(ClickFocusTest, AClickOnAnOutputFieldLeavesTheEditorWhereItWas)
{
    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    clickAt(inputOf(fieldRow, 2));
    ASSERT_EQ(editedField(), 2);
    reports();
    clickAt(inputOf(outputRow, 3));
    ASSERT_TRUE(prog->aktEdit && prog->aktEdit->getGfeld());
    EXPECT_EQ(prog->aktEdit->getGfeld()->posBlock.evsub, 2);
    EXPECT_TRUE(reports().isEmpty());
}

// A form the server sends lies over the window with its veil: the window behind keeps
// every click, and it shows white at 40 % over what was there.
TEST_F(ClickFocusTest, AnOpenFormVeilsTheWindowAndKeepsItsClicks)
{
    Gknopf *ok = knopf();
    ASSERT_NE(ok, nullptr);
    const QPoint onKnopf = ok->mapTo(mw, ok->rect().center());
    const QPoint onField = inputOf(fieldRow, 2);
    // a point of the window's background, clear of its objects
    const QPoint plain(mw->width() - 3, mw->height() - 3);
    const QImage before = mw->grab().toImage();
    reports();

    QByteArray rec = TestRec::kcfdialog(5, 1, QStringLiteral("Formular"), {QStringLiteral("OK")},
                                        {QStringLiteral("Menge")}, {QStringLiteral("3")});
    server.sendRecords({rec}, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog->getMsgDialog() != nullptr; }, 10000));
    QPointer<Dialog> dlg = qobject_cast<Dialog *>(prog->getMsgDialog());
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(dlg->getOverlay());
    EXPECT_EQ(dlg->getOverlay()->parentWidget(), mw);
    EXPECT_EQ(dlg->getOverlay()->geometry(), mw->rect());

    const QImage veiled = mw->grab().toImage();
    for (QPoint p : {plain, onKnopf, onField}) {
        const QColor under = before.pixelColor(p);
        const QColor want(qRound(0.4 * 255 + 0.6 * under.red()), qRound(0.4 * 255 + 0.6 * under.green()),
                          qRound(0.4 * 255 + 0.6 * under.blue()));
        const QColor got = veiled.pixelColor(p);
        EXPECT_LE(qAbs(got.red() - want.red()), 2) << p.x() << "," << p.y() << " " << qPrintable(got.name());
        EXPECT_LE(qAbs(got.green() - want.green()), 2) << p.x() << "," << p.y();
        EXPECT_LE(qAbs(got.blue() - want.blue()), 2) << p.x() << "," << p.y();
    }
    if (!qEnvironmentVariableIsEmpty("R4_SCREENSHOT_DIR"))
        veiled.save(qEnvironmentVariable("R4_SCREENSHOT_DIR") + QStringLiteral("/veil.png"));

    ASSERT_TRUE(prog->setFocusFeld(1, 0, false, false));
    reports();
    clickAt(onKnopf);
    clickAt(onField);
    EXPECT_TRUE(reports().isEmpty());
    ASSERT_TRUE(prog->aktEdit && prog->aktEdit->getGfeld());
    EXPECT_EQ(prog->aktEdit->getGfeld()->posBlock.evsub, 1);

    // the window made larger stays veiled whole (the veil kept its first size)
    mw->resize(mw->width() + 80, mw->height() + 60);
    QCoreApplication::processEvents();
    ASSERT_TRUE(dlg->getOverlay());
    EXPECT_EQ(dlg->getOverlay()->geometry(), mw->rect());
    const QPoint corner(mw->width() - 3, mw->height() - 3);
    dlg->getOverlay()->hide();
    const QColor bare = mw->grab().toImage().pixelColor(corner);
    dlg->getOverlay()->show();
    const QColor grown = mw->grab().toImage().pixelColor(corner);
    EXPECT_LE(qAbs(grown.red() - qRound(0.4 * 255 + 0.6 * bare.red())), 2) << "the new corner is not veiled";
    EXPECT_LE(qAbs(grown.blue() - qRound(0.4 * 255 + 0.6 * bare.blue())), 2);

    // the dialog gone, its veil goes with it, and the same click is a press again
    delete dlg.data();
    prog->showMsgNext();
    EXPECT_EQ(mw->findChildren<DialogOverlay *>().size(), 0);
    clickAt(onKnopf);
    const QList<kceeventTyp> sent = reports();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().evsub, knopfSub);
}

} // namespace

namespace {

// What came between the click into a field and the typing. A click into "Meier" and "q"
// gave "q" once and "Meierq" once: a click onto the editor that the focus order had put
// over the field already moved the cursor, and the editor, let go and placed over the
// same field again by a relayout, lost the whole text's selection.
enum class Between { Nothing, AnotherFieldFirst, LayoutAgain };

struct SelectionCase {
    const char *name;
    Between between;
};

class ClickSelection : public ClickFocusTest, public ::testing::WithParamInterface<SelectionCase> {
protected:
    QString selected() const
    {
        auto *e = qobject_cast<LineEdit *>(QApplication::focusWidget());
        return e ? e->selectedText() : QStringLiteral("<no line editor>");
    }
};

TEST_P(ClickSelection, AClickIntoAFieldSelectsItsWholeTextEveryTime)
{
    const SelectionCase &c = GetParam();
    if (c.between == Between::AnotherFieldFirst) {
        clickAt(inputOf(fieldRow, 2));
        ASSERT_EQ(editedField(), 2);
    }
    reports();
    clickAt(inputOf(fieldRow, 1));
    ASSERT_EQ(editedField(), 1);
    EXPECT_EQ(selected(), QStringLiteral("Meier"));
    if (c.between == Between::LayoutAgain) {
        // a new row under the others: the window is laid out again and shown
        sendBlock({TestRec::kcglayoutIn(Laytyp::HOR, 9, winNr, 1, 0x02, QString()),
                   TestRec::kcgfeld(feld(9, 9, QStringLiteral("Neu")))});
    }
    ASSERT_EQ(editedField(), 1);
    EXPECT_EQ(selected(), QStringLiteral("Meier"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("q"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const QList<kceeventTyp> sent = reports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].evsub, 1);
    EXPECT_EQ(textOf(sent[0]), QByteArray("q"));

    // and a second click into the same field, once it was left, selects its whole text again
    clickAt(inputOf(fieldRow, 2));
    clickAt(inputOf(fieldRow, 1));
    ASSERT_EQ(editedField(), 1);
    EXPECT_EQ(selected(), QStringLiteral("q"));
}

INSTANTIATE_TEST_SUITE_P(Click, ClickSelection,
                         ::testing::Values(SelectionCase{"AfterTheShow", Between::Nothing},
                                           SelectionCase{"FromAnotherField", Between::AnotherFieldFirst},
                                           SelectionCase{"LaidOutAgainBeforeTheKey", Between::LayoutAgain}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Where the line editor was before the click into "Meier".
enum class EditorAt { ShownThere, OnTheOtherField };
// When the window system activates the window that the click goes to; None: it was
// active already.
enum class Activation { None, BeforePress, BetweenPressAndRelease, AfterRelease };

struct ActivatingCase {
    const char *name;
    EditorAt editorAt;
    Activation activation;
};

// A click into a field of a window that is not active: the window system activates the
// window around the click, and the activation places the editor over its field again,
// once for every widget of the window that hears of it. "Meier" clicked and "q" typed
// sent "Meierq" that way, and "q" in a window that was active already.
class ActivatingClick : public ClickFocusTest, public ::testing::WithParamInterface<ActivatingCase> {
protected:
    // Another window takes the activation, as when the user worked there.
    void deactivate()
    {
        other = std::make_unique<QWidget>();
        other->resize(80, 60);
        other->show();
        other->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other.get(), 10000));
        ASSERT_FALSE(mw->isActiveWindow());
    }

    void clickActivating(QPoint at, Activation when)
    {
        QWindow *w = mw->windowHandle();
        const auto activate = [&] {
            mw->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(mw, 10000));
        };
        if (when == Activation::BeforePress)
            activate();
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
        if (when == Activation::BetweenPressAndRelease)
            activate();
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
        if (when == Activation::AfterRelease)
            activate();
        ASSERT_TRUE(mw->isActiveWindow());
    }

    std::unique_ptr<QWidget> other;
};

TEST_P(ActivatingClick, TypingReplacesTheWholeTextAsInAnActiveWindow)
{
    const ActivatingCase &c = GetParam();
    if (c.editorAt == EditorAt::OnTheOtherField) {
        clickAt(inputOf(fieldRow, 2));
        ASSERT_EQ(editedField(), 2);
    } else {
        // the window's first field took the editor when the window was shown
        ASSERT_EQ(editedField(), 1);
    }
    reports();
    if (c.activation != Activation::None)
        deactivate();
    clickActivating(inputOf(fieldRow, 1), c.activation);
    ASSERT_EQ(editedField(), 1);
    auto *editor = qobject_cast<LineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Meier"));
    QTest::keyClicks(editor, QStringLiteral("q"));
    QTest::keyClick(editor, Qt::Key_Return);
    const QList<kceeventTyp> sent = reports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].evsub, 1);
    EXPECT_EQ(textOf(sent[0]), QByteArray("q"));
}

const ActivatingCase activatingCases[] = {
    {"ShownThere_Active", EditorAt::ShownThere, Activation::None},
    {"ShownThere_ActivatedBeforePress", EditorAt::ShownThere, Activation::BeforePress},
    {"ShownThere_ActivatedBetween", EditorAt::ShownThere, Activation::BetweenPressAndRelease},
    {"ShownThere_ActivatedAfterRelease", EditorAt::ShownThere, Activation::AfterRelease},
    {"OtherField_Active", EditorAt::OnTheOtherField, Activation::None},
    {"OtherField_ActivatedBeforePress", EditorAt::OnTheOtherField, Activation::BeforePress},
    {"OtherField_ActivatedBetween", EditorAt::OnTheOtherField, Activation::BetweenPressAndRelease},
    {"OtherField_ActivatedAfterRelease", EditorAt::OnTheOtherField, Activation::AfterRelease},
};

INSTANTIATE_TEST_SUITE_P(Click, ActivatingClick, ::testing::ValuesIn(activatingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// How the user's own click or key gave the editor "Meier" before the click that follows.
enum class TakenBy { Click, Backtab };

class ClickIntoTheHeldField : public ClickFocusTest, public ::testing::WithParamInterface<TakenBy> {
protected:
    // The point of the editor (in the main widget) whose click puts the caret before
    // character pos: the middle of the run of points that Qt maps to that position.
    QPoint caretPoint(LineEdit *editor, int pos) const
    {
        const int y = editor->height() / 2;
        int first = -1;
        int last = -1;
        for (int x = 0; x < editor->width(); ++x) {
            if (editor->cursorPositionAt(QPoint(x, y)) == pos) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            return QPoint(-1, -1);
        return editor->mapTo(mw, QPoint((first + last) / 2, y));
    }

    std::unique_ptr<QWidget> other;
};

// A click into the field the editor already holds places the caret where it was
// clicked, as in any line editor, also when its whole text is selected; a window's
// activation in between changes nothing of that.
TEST_P(ClickIntoTheHeldField, PlacesTheCaretWhereItWasClicked)
{
    clickAt(inputOf(fieldRow, 2));
    ASSERT_EQ(editedField(), 2);
    if (GetParam() == TakenBy::Click)
        clickAt(inputOf(fieldRow, 1));
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(editedField(), 1);
    auto *editor = qobject_cast<LineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->selectedText(), QStringLiteral("Meier"));
    reports();

    const QPoint at = caretPoint(editor, 2);
    ASSERT_GE(at.x(), 0);
    clickAt(at);
    ASSERT_EQ(editedField(), 1);
    EXPECT_FALSE(editor->hasSelectedText());
    EXPECT_EQ(editor->cursorPosition(), 2);
    QTest::keyClicks(editor, QStringLiteral("q"));
    QTest::keyClick(editor, Qt::Key_Return);
    QList<kceeventTyp> sent = reports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(textOf(sent[0]), QByteArray("Meqier"));

    // the window left and activated again by a click at another point of the field
    other = std::make_unique<QWidget>();
    other->resize(80, 60);
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get(), 10000));
    const QPoint again = caretPoint(editor, 4);
    ASSERT_GE(again.x(), 0);
    QTest::mousePress(mw->windowHandle(), Qt::LeftButton, Qt::NoModifier, again);
    mw->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mw, 10000));
    QTest::mouseRelease(mw->windowHandle(), Qt::LeftButton, Qt::NoModifier, again);
    ASSERT_EQ(editedField(), 1);
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Return);
    sent = reports();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(textOf(sent[0]), QByteArray("Meqixer"));
}

INSTANTIATE_TEST_SUITE_P(Click, ClickIntoTheHeldField, ::testing::Values(TakenBy::Click, TakenBy::Backtab),
                         [](const auto &info) { return std::string(info.param == TakenBy::Click ? "AfterAClick" : "AfterBacktab"); });

} // namespace
