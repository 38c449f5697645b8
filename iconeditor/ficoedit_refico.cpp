// ficoedit_refico.cpp: the numbered reference icons of the program's colour record,
// made from the open template icon: one with its text and one blank per colour entry,
// each saved and uploaded like a normal save.
//
// The run lets pending events through after every icon, so the uploads can go and the
// window repaints. Nothing handled meanwhile may act on this window: user input is kept
// out, and the server's functions and file arrivals for this editor, a close of its
// window and the program's end wait until the run is over.
#include "iconeditor/ficoedit.h"

#include "core/dwoprt.h"
#include "iconeditor/ficowidget.h"
#include "net/records/feditdata.h"
#include "net/records/kcfclasses.h"
#include "net/records/kcfwin.h"
#include "net/records/kcsprofab.h"
#include "program/r4prog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>
#include <algorithm>

namespace {
constexpr int entries = KcsprofabClass::farbCount;
const QString recordName = QStringLiteral("rova");   // case matters

// The editors whose run is going on, for the controller's and main window's questions.
QList<QPointer<FicoEdit>> &runs()
{
    static QList<QPointer<FicoEdit>> list;
    return list;
}

QString fileName(int n)
{
    return QString::asprintf("b%.2d.png", n % 100);
}

QString blankName(int n)
{
    return QString::asprintf("blank_b%.2d.png", n % 100);
}

// A rectangle takes the entry's red, green and blue; its alpha stays.
void colourRect(elemintTyp *entry, const QColor &c)
{
    elemTyp *e = entry->e.get();
    if (e->kind() != Kvg::Rect)
        return;
    QColor fill = e->colour(Kvg::rGrad);
    fill.setRgbF(c.redF(), c.greenF(), c.blueF(), fill.alphaF());
    e->setColour(Kvg::rGrad, fill);
    entry->pathValid = false;
}
} // namespace

bool FicoEdit::deferWhileRunning(R4prog *program, QObject *context, std::function<void()> action)
{
    for (const QPointer<FicoEdit> &ed : runs()) {
        if (ed && ed->refRunning && ed->prog == program) {
            ed->afterRun.emplace_back(context, std::move(action));
            return true;
        }
    }
    return false;
}

void FicoEdit::runDeferred()
{
    auto waiting = std::move(afterRun);
    afterRun.clear();
    // from the event loop: an action may delete this window
    for (auto &w : waiting)
        if (w.first)
            QTimer::singleShot(0, w.first.data(), std::move(w.second));
}

void FicoEdit::erzBerIcons()
{
    if (refRunning || !canvasWidget)
        return;
    auto message = [this](int n, const QString &text = QString()) {
        if (prog)
            prog->showMsg(n, text, 0, 1, 0, QString());
        else
            DwoPrt::write(QStringLiteral("FicoEdit %1: %2 ").arg(winEvnr).arg(n) + text, 'I');
    };
    std::shared_ptr<const KcsprofabClass> current = prog ? prog->getProgfab() : nullptr;
    if (!current) {
        message(916);
        return;
    }
    if (current->text1 != recordName) {
        message(917);
        return;
    }
    const QString n0 = iconName();
    if (n0 < QStringLiteral("b00.png") || n0 > QStringLiteral("b99.png")) {
        message(918);
        return;
    }
    const QString p0 = serverPath();
    const QString prefix = p0.left(p0.lastIndexOf(QLatin1Char('/')) + 1);

    // short texts get two blanks, in the program's record itself
    auto fab = std::make_unique<KcsprofabClass>(*current);
    bool padded = false;
    for (QString &t : fab->farbName) {
        if (!t.isEmpty() && t.size() <= 2) {
            t += QStringLiteral("  ");
            padded = true;
        }
    }
    const KcsprofabClass rec = *fab;   // this run's own copy
    if (padded)
        prog->setProgfab(fab.release());
    current.reset();

    refRunning = true;
    runs().append(this);
    FicoWidget *canvas = canvasWidget;
    auto point = [this, prefix](const QString &name) {
        {
            QMutexLocker lock(&dataSide->mutex);
            if (dataSide->record) {
                dataSide->record->path = prefix + name;
                dataSide->record->name = name;
            }
        }
        setCliPfad(prefix + name);
    };
    auto saveOne = [this, canvas](int &count) {
        canvas->drawAllElements();
        saveFiles();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ++count;
    };
    int count = 0;
    const double z = std::max(1, canvas->zoomFactor());

    // with their texts
    for (int n = 1; n <= entries; ++n) {
        const QString text = rec.farbName[n - 1];
        const QColor colour = rec.farbe[n - 1];
        if (text.isEmpty())
            continue;
        const QString name = fileName(n);
        if (name == n0)
            continue;
        point(name);
        elemintTyp *last = nullptr;
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter measure(&scratch);
        for (const std::unique_ptr<elemintTyp> &entry : canvas->elements()) {
            elemTyp *e = entry->e.get();
            if (e->kind() == Kvg::Rect) {
                colourRect(entry.get(), colour);
            } else if (e->kind() == Kvg::Text) {
                for (int u = 0; u < 3; ++u)
                    e->setI16(Kvg::tText + 2 * u, qint16(u < text.size() ? text.at(u).unicode() : 0));
                canvas->elemDraw(entry.get(), false, false, measure);
                e->setD(Kvg::eX, (256 - e->d(Kvg::eW)) * 0.5 - 5);
                entry->pathValid = false;
                last = entry.get();
            }
        }
        measure.end();
        elemintTyp *plus = nullptr;
        if (text.size() > 3 && text.at(3) == QLatin1Char('+') && last) {
            elemTyp *t = last->e.get();
            elemTyp *e = canvas->elemNew(9, int(z * 174), int(z * 160), t);
            if (e && e != t) {   // the text tool makes a new element, never extends one
                e->setText(Kvg::tText, 3, QStringLiteral("+  "));
                e->setD(Kvg::tHeight, 130);
                e->setU8(Kvg::tAttribute, 1);
                e->setGradient(Kvg::tGrad, t->gradient(Kvg::tGrad));
                e->setU8(Kvg::eLayer, quint8(t->layer()));
                plus = canvas->newEli(e);
                canvas->eliInsert(plus, false);
            }
        }
        saveOne(count);
        if (plus) {
            canvas->takeElem(plus);   // released here, element, entry and row
            canvas->numberBack();
        }
    }

    // blank, without the last element (the text)
    std::unique_ptr<elemintTyp> held;
    if (!canvas->elements().empty())
        held = canvas->takeElem(canvas->elements().back().get());
    const size_t k = canvas->elements().size();
    for (int n = 1; n <= entries; ++n) {
        if (rec.farbName[n - 1].isEmpty())
            continue;
        point(blankName(n));
        for (size_t i = 0; i < k && i < canvas->elements().size(); ++i)
            colourRect(canvas->elements()[i].get(), rec.farbe[n - 1]);
        saveOne(count);
    }
    if (held)
        canvas->eliInsert(held.release(), false);
    canvas->drawAllElements();

    {
        QMutexLocker lock(&dataSide->mutex);
        if (dataSide->record) {
            dataSide->record->path = p0;
            dataSide->record->name = n0;
        }
    }
    refRunning = false;
    runs().removeAll(this);
    runs().removeAll(nullptr);
    message(919, QString::number(count));
    runDeferred();
}
