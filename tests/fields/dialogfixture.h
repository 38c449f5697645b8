// dialogfixture.h: what the dialog and overlay tests share: a controller whose
// connection runs against the scripted server (so the answers are read as the server
// received them), the German texts, the built-in design and font models with the
// layout tests' colour table (entry e is RGB(e, 255 - e, 7)), a screen of 1280 x 1024
// pixels at 0.25 mm per pixel, and a shown main widget.
#pragma once

#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelload.h"
#include "core/modelrecords.h"
#include "core/ptx.h"
#include "fields/dialog.h"
#include "fields/dialogoverlay.h"
#include "graphics/gknopf.h"
#include "graphics/layoutfixture.h"
#include "net/events/events.h"
#include "net/records/kcgknopf.h"
#include "net/wire/kce.h"
#include "net/wire/kcr.h"
#include "program/dialogmsg.h"
#include "program/gdraw.h"
#include "program/r4prog.h"
#include "support/testrecords.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <memory>

namespace dialogtest {

// The dialog's codes get colours a person would choose, each far from the others, so
// a pixel tells which one was painted.
struct CodeColour {
    signed char code;
    QColor colour;
};
inline const QList<CodeColour> &dialogColours()
{
    static const QList<CodeColour> list = {
        {-35, QColor(70, 70, 80)},     {-34, QColor(190, 190, 200)}, {-51, QColor(246, 244, 236)},
        {-52, QColor(20, 40, 110)},    {-46, QColor(150, 150, 150)}, {-69, QColor(60, 60, 60)},
        {-70, QColor(250, 190, 30)},   {-40, QColor(255, 228, 180)}, {-44, QColor(130, 60, 0)},
        {-39, QColor(214, 230, 255)},  {-43, QColor(0, 30, 90)},     {-37, QColor(255, 205, 205)},
        {-50, QColor(150, 0, 0)},      {-121, QColor(110, 110, 110)}, {-54, QColor(0, 0, 0)},
        {-55, QColor(255, 255, 255)},  {-79, QColor(50, 120, 220)},  {-98, QColor(255, 255, 255)},
        {-53, QColor(255, 170, 0)},
    };
    return list;
}

// The colour of a signed model code in the fixture's colour table.
inline QColor dialogColour(char code)
{
    for (const CodeColour &c : dialogColours())
        if (c.code == static_cast<signed char>(code))
            return c.colour;
    return QColor((-code - 1) % 256, 255 - (-code - 1) % 256, 7);
}

inline bool near(const QColor &a, const QColor &b, int tol = 2)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol;
}

// Where the tests leave pictures for a person to look at.
inline QString pictureDir()
{
    const QString dir = QStringLiteral(R4_BINARY_DIR "/pictures");
    QDir().mkpath(dir);
    return dir;
}

// Records an event type arriving at an object, and optionally keeps it from the object.
class EventCatcher : public QObject {
public:
    EventCatcher(QObject *watched, int eventType, bool swallow = true)
        : type(eventType), swallow(swallow)
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (int(e->type()) != type)
            return false;
        ++count;
        if (auto *o = dynamic_cast<EventObject *>(e))
            numbers.append(o->number);
        return swallow;
    }
    int type;
    bool swallow;
    int count = 0;
    QList<int> numbers;
};

// A receiver of a form's answer that keeps the records it got.
class FormReceiver : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (int(e->type()) != Dialog::formAnswer)
            return QObject::event(e);
        auto *o = static_cast<EventObject *>(e);
        subs.append(o->number);
        std::unique_ptr<kcedialogTyp> rec(static_cast<kcedialogTyp *>(o->takeFirst()));
        if (rec)
            records.append(QByteArray(reinterpret_cast<const char *>(rec.get()), int(sizeof(kcedialogTyp))));
        return true;
    }
    QList<int> subs;
    QList<QByteArray> records;
};

} // namespace dialogtest

class DialogTest : public LayoutNetTest {
protected:
    void SetUp() override
    {
        LayoutNetTest::SetUp();
        for (const dialogtest::CodeColour &c : dialogtest::dialogColours())
            fab.farbe[-c.code - 1] = c.colour;
        german = std::make_unique<Ptx>(QStringLiteral(":/pts/r4dwo.pts"), char(1));
        baseData.ptxDwo = german.get();
        loadModDefaults(nullptr, &models);
        savedDes = baseData.moddes;
        savedFon = baseData.modfon;
        baseData.moddes = models.moddes;
        baseData.modfon = models.modfon;
        savedToken = std::atomic_load(&baseData.sessionToken);
        savedSkalf = baseData.skalf;
        baseData.skalf = 1.0;
        kcrbhwinfoTyp hw = quarterMillimetre();
        hw.mmPerPxY = 0.25;
        hw.widthPx = 1280;
        hw.heightPx = 1024;
        prog->setHwinfo(hw);
        Conv::moved = 0;
        main = new QWidget;   // deleted in TearDown
        main->setObjectName(QStringLiteral("main"));
        main->setGeometry(100, 80, 640, 400);
        main->setAutoFillBackground(true);
        QPalette pal = main->palette();
        pal.setColor(QPalette::Window, QColor(30, 60, 120));
        main->setPalette(pal);
        prog->setMainWidget(main);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
    }

    void TearDown() override
    {
        // dialogs are windows of their own
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Dialog *>(w))
                delete w;
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::atomic_store(&baseData.sessionToken, savedToken);
        baseData.skalf = savedSkalf;
        baseData.moddes = savedDes;
        baseData.modfon = savedFon;
        delete models.moddes;
        delete models.modfab;
        delete models.modfon;
        delete models.modico;
        delete models.modkey;
        delete models.modkno;
        LayoutNetTest::TearDown();
    }

    void setLoggedIn(bool in)
    {
        std::atomic_store(&baseData.sessionToken,
                          in ? std::make_shared<const QByteArray>(48, 'T') : std::shared_ptr<const QByteArray>());
    }

    static std::unique_ptr<DialogMsg> message(const QString &text, int buttons, int answer = 0, int kind = 0)
    {
        auto m = std::make_unique<DialogMsg>();
        m->title = QStringLiteral("Meldung");
        m->text = text;
        m->kind = kind;
        m->buttons = buttons;
        m->answer = answer;
        return m;
    }

    static std::unique_ptr<DialogMsg> choice(const QStringList &labels, int answer = 1)
    {
        const QByteArray rec = TestRec::kcfausw(0, quint8(labels.size()), QStringLiteral("Auswahl"), labels,
                                                QStringLiteral("Bitte waehlen"));
        auto m = std::make_unique<DialogMsg>();
        m->ausw = std::make_unique<KcfauswClass>(reinterpret_cast<const uchar *>(rec.constData()),
                                                 quint32(rec.size()));
        m->title = m->ausw->title;
        m->text = m->ausw->message;
        m->kind = 3;
        m->answer = answer;
        m->buttons = m->ausw->count;
        return m;
    }

    // One row of a form: label, value, type, sub-type and maximum length.
    struct Row {
        QString label;
        QString value;
        quint8 type;
        quint8 subType = 0;
        quint8 maxLength = 20;
    };

    // A form record as the server would send it; icons names the buttons' icons.
    static QByteArray formRecord(qint32 number, const QStringList &buttons, const QList<Row> &rows,
                                 const QStringList &icons = {})
    {
        QStringList labels;
        QStringList values;
        for (const Row &r : rows) {
            labels << r.label;
            values << r.value;
        }
        QByteArray rec = TestRec::kcfdialog(number, 1, QStringLiteral("Formular"), buttons, labels, values);
        for (int i = 0; i < rows.size() && i < 16; ++i) {
            TestRec::putU8(rec, 280 + i, rows.at(i).maxLength);
            TestRec::putU8(rec, 296 + i, rows.at(i).subType);
            TestRec::putU8(rec, 312 + i, rows.at(i).type);
        }
        for (int i = 0; i < icons.size() && i < 3; ++i)
            TestRec::putUtf8(rec, 184 + 32 * i, 32, icons.at(i));
        return rec;
    }

    static std::unique_ptr<DialogMsg> form(const QByteArray &rec, QObject *receiver = nullptr)
    {
        auto m = std::make_unique<DialogMsg>();
        m->form = std::make_unique<KcfdialogClass>(reinterpret_cast<const uchar *>(rec.constData()),
                                                   quint32(rec.size()));
        m->title = m->form->title;
        m->kind = 3;
        m->answer = 1;
        m->buttons = m->form->buttonCount();
        m->receiver = receiver;
        return m;
    }

    // A dialog of the description, placed over main; the test or the dialog itself deletes it.
    QPointer<Dialog> open(std::unique_ptr<DialogMsg> msg, QWidget *reference = nullptr)
    {
        return new Dialog(prog.get(), std::move(msg), reference);
    }

    // The dialog's buttons from left to right.
    static QList<Gknopf *> knopfe(const Dialog *dlg)
    {
        QList<Gknopf *> out = dlg->findChildren<Gknopf *>(QString(), Qt::FindDirectChildrenOnly);
        std::sort(out.begin(), out.end(), [](Gknopf *a, Gknopf *b) { return a->x() < b->x(); });
        return out;
    }
    static QStringList captions(const Dialog *dlg)
    {
        QStringList out;
        for (Gknopf *k : knopfe(dlg))
            out << k->getRecord()->caption;
        return out;
    }

    // Presses a button as the user does and waits until the dialog is gone.
    static void press(QPointer<Dialog> &dlg, int index)
    {
        ASSERT_TRUE(dlg);
        const QList<Gknopf *> ks = knopfe(dlg);
        ASSERT_LT(index, ks.size());
        QTest::mouseClick(ks.at(index), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.isNull(); }, 10000));
    }

    std::unique_ptr<Ptx> german;
    basedataTyp models;
    KcsmoddesClass *savedDes = nullptr;
    KcsmodfonClass *savedFon = nullptr;
    std::shared_ptr<const QByteArray> savedToken;
    double savedSkalf = 1.0;
    QWidget *main = nullptr;
};
