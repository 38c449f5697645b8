// The window dialog (a program window framed as a dialog), the placing of dialogs,
// the overlay's target rule, and pictures of the dialogs for a person to look at.
#include "dialogfixture.h"

#include "fields/iconwidget.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

using namespace dialogtest;

namespace {

class WindowDialogTest : public DialogTest {
protected:
    // A program window of the controller (which owns it) that is to be shown as a dialog.
    R4winClass *window(qint32 number)
    {
        auto *w = new R4winClass;
        w->evnr = number;
        prog->winList.append(w);
        return w;
    }
    int screenLimit(const Dialog &dlg) const
    {
        return int(prog->getHwinfo().heightPx - 2 * dlg.getFrameWidth() - 10);
    }
};

} // namespace

TEST_F(WindowDialogTest, TheWindowIsBuiltIntoTheInnerWidget)
{
    R4winClass *w = window(77);
    auto *dlg = new Dialog(w, prog.get(), german.get(), nullptr);   // the window owns it
    EXPECT_EQ(w->dialog, dlg);
    ASSERT_TRUE(dlg->getInnerWidget());
    EXPECT_EQ(w->widget, dlg->getInnerWidget());
    EXPECT_EQ(dlg->getInnerWidget()->objectName(), QStringLiteral("DIA_INN_WID77"));
    EXPECT_EQ(dlg->getInnerWidget()->pos(), QPoint(int(dlg->getFrameWidth()), int(dlg->getFrameWidth())));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->isWindow());
    // the veil lies over the controller's main widget
    ASSERT_TRUE(dlg->getOverlay());
    EXPECT_EQ(dlg->getOverlay()->parentWidget(), main);
    EXPECT_EQ(dlg->setSize(300, 200), 0);
    EXPECT_EQ(dlg->getInnerWidget()->size(), QSize(300, 200));
    const int F2 = 2 * int(dlg->getFrameWidth());
    EXPECT_EQ(dlg->size(), QSize(int(300 + 2 * dlg->getFrameWidth()), int(200 + 2 * dlg->getFrameWidth())));
    EXPECT_EQ(dlg->sizeHint(), dlg->size());
    EXPECT_GE(dlg->width(), 300 + F2);
    // the window goes with its dialog
    QPointer<Dialog> gone = dlg;
    QPointer<DialogOverlay> veil = dlg->getOverlay();
    prog->winList.removeAll(w);
    delete w;
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(veil.isNull());
}

TEST_F(WindowDialogTest, AHeightAboveTheScreenIsCutToItsLimit)
{
    R4winClass *w = window(78);
    auto *dlg = new Dialog(w, prog.get(), german.get(), nullptr);
    const int limit = screenLimit(*dlg);
    ASSERT_GT(limit, 100);
    EXPECT_EQ(dlg->setSize(400, limit + 500), limit);
    EXPECT_EQ(dlg->getInnerWidget()->height(), limit);
    EXPECT_EQ(dlg->setSize(400, limit), 0);
    EXPECT_EQ(dlg->getInnerWidget()->height(), limit);
}

TEST_F(WindowDialogTest, WithoutInnerWidgetSetSizeChangesNothing)
{
    auto *dlg = new Dialog(prog.get(), message(QStringLiteral("x"), 1), nullptr);
    const QSize before = dlg->size();
    EXPECT_EQ(dlg->setSize(500, 500), -1);
    EXPECT_EQ(dlg->size(), before);
    delete dlg;
}

TEST_F(WindowDialogTest, TheOverlayGoingWithItsTargetIsForgotten)
{
    R4winClass *w = window(79);
    auto *dlg = new Dialog(w, prog.get(), german.get(), nullptr);
    ASSERT_TRUE(dlg->getOverlay());
    delete main;   // the target, and the veil with it
    main = nullptr;
    EXPECT_EQ(dlg->getOverlay(), nullptr);
    EXPECT_EQ(dlg->getInnerWidget(), nullptr);
    EXPECT_EQ(dlg->setSize(100, 100), -1);
    prog->winList.removeAll(w);
    delete w;   // the dialog with it: nothing is deleted twice
}

TEST_F(WindowDialogTest, AMessageOverAWindowDialogVeilsThatDialog)
{
    R4winClass *w = window(80);
    auto *frame = new Dialog(w, prog.get(), german.get(), nullptr);
    frame->setSize(320, 240);
    window(81);   // the last window: the message looks one before it
    QPointer<Dialog> dlg = open(message(QStringLiteral("Ueber dem Dialog"), 1));
    ASSERT_TRUE(dlg->getOverlay());
    EXPECT_EQ(dlg->getOverlay()->parentWidget(), frame);
    EXPECT_EQ(dlg->getOverlay()->size(), frame->size());
    // centred on that dialog
    const QRect f = frame->geometry();
    EXPECT_EQ(dlg->x(), std::max(0, f.x() + f.width() / 2 - dlg->width() / 2));
    EXPECT_EQ(dlg->y(), std::max(0, f.y() + f.height() / 2 - dlg->height() / 2));
    delete dlg.data();
}

TEST_F(WindowDialogTest, AMessageWithoutReferenceVeilsTheMainWidget)
{
    // it once had no veil, and the window behind it took clicks
    QPointer<Dialog> dlg = open(message(QStringLiteral("Mit Schleier"), 1));
    ASSERT_TRUE(dlg->getOverlay());
    EXPECT_EQ(dlg->getOverlay()->parentWidget(), main);
    EXPECT_EQ(dlg->getOverlay()->geometry(), main->rect());
    EXPECT_EQ(dlg->getOverlay()->getMode(), DialogOverlay::Veil);
    // centred on the main widget
    const QRect m = main->geometry();
    EXPECT_EQ(dlg->pos(), QPoint(m.x() + m.width() / 2 - dlg->width() / 2, m.y() + m.height() / 2 - dlg->height() / 2));
    delete dlg.data();
}

namespace {
struct PlaceCase {
    const char *name;
    QRect field;         // global; main is at (100, 80), 640 x 400
    bool right;          // expect the right-edge rule
    int y;               // -1: below the field; -2: above it; else centred
};
const PlaceCase placeCases[] = {
    {"belowTheField", {200, 150, 80, 20}, false, -1},
    {"beyondTheRightEdge", {700, 150, 90, 20}, true, -1},
    {"aboveWhenNoRoomBelow", {200, 440, 80, 20}, false, -2},
};
class DialogPlaceTest : public DialogTest, public ::testing::WithParamInterface<PlaceCase> {};
} // namespace

TEST_P(DialogPlaceTest, ADialogForAFieldSitsNextToIt)
{
    const PlaceCase &c = GetParam();
    QPointer<Dialog> dlg = open(message(QStringLiteral("Am Feld"), 1), main);
    dlg->setFeldPos(c.field);
    dlg->setPos();
    const int F = int(dlg->getFrameWidth());
    const int mainRight = main->mapToGlobal(QPoint(0, 0)).x() + main->width();
    const int x = c.right ? mainRight - c.field.width() : c.field.left();
    EXPECT_EQ(dlg->x(), int(x - dlg->getFrameWidth()));
    if (c.right) {
        EXPECT_EQ(dlg->x(), mainRight - c.field.width() - F);
    }
    const int H = dlg->sizeHint().height();
    if (c.y == -1)
        EXPECT_EQ(dlg->y(), int(c.field.bottom() + 1 - dlg->getFrameWidth()));
    else
        EXPECT_EQ(dlg->y(), int(int(c.field.top() - H + dlg->getFrameWidth()) - dlg->getFrameWidth()));
    delete dlg.data();
}

INSTANTIATE_TEST_SUITE_P(Dialog, DialogPlaceTest, ::testing::ValuesIn(placeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DialogTest, IconWidgetPaintsItsIconInItsSquare)
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QIcon icon(red);
    IconWidget w(&icon, 24);
    EXPECT_EQ(w.sizeHint(), QSize(24, 24));
    w.resize(40, 24);
    QImage img(40, 24, QImage::Format_ARGB32);
    img.fill(Qt::white);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);   // no background: the icon alone
    EXPECT_EQ(img.pixelColor(2, 12), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(34, 12), QColor(Qt::white));
}

namespace {
// The dialog's picture drawn where it stands over a picture of what lies below.
QImage over(QWidget *below, Dialog *dlg)
{
    QImage img = below->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QPainter p(&img);
    p.drawImage(dlg->pos() - below->pos(), dlg->grab().toImage());
    return img;
}
} // namespace

TEST_F(DialogTest, PicturesOfTheThreeDialogs)
{
    // the built-in model's colours (buttons, editors) with the dialog's own chosen
    baseData.modfab = models.modfab;
    for (const CodeColour &c : dialogColours())
        models.modfab->farbe[-c.code - 1] = c.colour;
    prog->progIcon = QIcon(QStringLiteral(":/ico/r4.png"));
    prog->queueMsg(message(QStringLiteral("wartet"), 1));
    QPointer<Dialog> msg = open(message(QStringLiteral("Die Datei \"bericht.pdf\" wurde nicht gefunden. Soll sie neu "
                                                       "angelegt werden?"),
                                        2, 1, 1),
                                main);
    const QImage withVeil = over(main, msg);
    EXPECT_TRUE(withVeil.save(pictureDir() + QStringLiteral("/dialog_message.png")));
    // outside the dialog the main widget shows through the white veil
    const QColor under(30, 60, 120);   // main's own background
    auto veiled = [](int u) { return qRound(0.6 * u + 0.4 * 255); };
    EXPECT_TRUE(near(withVeil.pixelColor(5, 5), QColor(veiled(under.red()), veiled(under.green()), veiled(under.blue())),
                     3))
        << qPrintable(withVeil.pixelColor(5, 5).name());
    delete msg.data();

    QPointer<Dialog> ausw = open(choice({QStringLiteral("Speichern"), QStringLiteral("Verwerfen"),
                                         QStringLiteral("Abbrechen")}),
                                 main);
    EXPECT_TRUE(over(main, ausw).save(pictureDir() + QStringLiteral("/dialog_choice.png")));
    delete ausw.data();

    const QList<Row> rows = {
        {QStringLiteral("Kunde"), QStringLiteral("Meier & Söhne"), 1, 0, 40},
        {QStringLiteral("Menge"), QStringLiteral("12"), 2, 0, 10},
        {QStringLiteral("Liefertag"), QStringLiteral("20211126"), 3},
        {QStringLiteral("Eilig"), QStringLiteral("1"), 4},
    };
    QPointer<Dialog> formDlg = open(form(formRecord(12, {"OK", "Abbruch"}, rows, {"ok", "abbruch"})), main);
    const QImage formImg = over(main, formDlg);
    EXPECT_TRUE(formImg.save(pictureDir() + QStringLiteral("/dialog_form.png")));
    // the labels are drawn in the question's text colour left of the editors
    const QRect labels(formDlg->pos() - main->pos() + QPoint(int(formDlg->getFrameWidth()) + 2, 0),
                       QSize(formDlg->lineEditAt(0)->x() - int(formDlg->getFrameWidth()) - 4, formDlg->height()));
    int ink = 0;
    for (int y = labels.top(); y <= labels.bottom(); ++y)
        for (int x = labels.left(); x <= labels.right(); ++x)
            ink += near(formImg.pixelColor(x, y), prog->getModCol(-43), 60);
    EXPECT_GT(ink, 20);
    delete formDlg.data();
}
