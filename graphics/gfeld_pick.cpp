// gfeld_pick.cpp: the pickers of the field object: the calendar of date fields, the
// colour chooser of the three colour fields, and where their dialogs go.
#include "graphics/gfeld.h"
#include "graphics/gfeldcell.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "graphics/glayout.h"
#include "net/records/kceevent.h"
#include "program/creators.h"
#include "program/feldedit.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QMutexLocker>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lets the user pick a date or a colour in a modal dialog and sends the result to the server as a
// change of the field. The calendar stores the picked date in the field before it closes, and the
// code after exec() then updates the editor and sends. The colour path finds the three
// neighbouring component fields, mixes their values into the start colour and writes the chosen
// colour back to all three. Apart from the lookup made while painting, these functions take the
// layout's mutex themselves, so callers must not hold it.
constexpr int cancelText = 138;

QString shortText(int n) { return baseData.ptxDwo ? baseData.ptxDwo->getTx(n) : QString(); }
QString longText(int n) { return baseData.ptxDwo ? baseData.ptxDwo->getLtx(n, 1) : QString(); }

} // namespace

void Gfeld::calenderDialog(kceeventTyp *)
{
    if (value.type != 'D' && value.type != 'A')
        return;
    if (calDialog)
        return;   // one calendar per field at a time
    QWidget *parent = parlayout;
    // The editor is pointed at this field before the dialog opens; after exec() its field is
    // compared again, since it may have changed meanwhile.
    if (prog && prog->aktEdit && parent)
        prog->aktEdit->setGfeld(this, parent, false);
    auto *dlg = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // Set before exec(), because calenderDialogClicked() closes the dialog through this pointer
    // and a second call is turned away by it.
    calDialog = dlg;
    dlg->setObjectName(QStringLiteral("GfeldKalender"));
    dlg->setWindowTitle(label);
    dlg->setSizeGripEnabled(true);
    dlg->setModal(true);
    // The same format reads the present value and writes the picked one, for example 24.12.2030
    // for 'D' and 2030.12.24 for 'A'.
    calFormat = value.type == 'A' ? QStringLiteral("yyyy.MM.dd") : QStringLiteral("dd.MM.yyyy");

    auto *cal = new QCalendarWidget(dlg);
    cal->setGridVisible(true);
    // the field may live in the connection thread: the pick must run where the dialog lives
    connect(cal, &QCalendarWidget::clicked, dlg, [this](QDate date) { calenderDialogClicked(date); });
    auto *cancel = new QPushButton(shortText(cancelText), dlg);
    if (prog) {
        R4IconParms parms;
        parms.name = QStringLiteral("abbruch");
        if (QIcon *icon = prog->getIcon(&parms))
            cancel->setIcon(*icon);
    }
    cancel->setToolTip(longText(cancelText));
    // Cancelling rejects the dialog, so the value stays as it was and nothing is sent.
    connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    auto *box = new QVBoxLayout(dlg);
    box->addWidget(cal);
    box->addWidget(cancel);

    const QString now = valueText();
    const QDate start = QDate::fromString(now, calFormat);
    // An empty value or one that is no date, such as 31.02.2030, opens the calendar at today.
    cal->setSelectedDate(!now.isEmpty() && start.isValid() ? start : QDate::currentDate());
    setDialogPos(dlg);
    const int result = dlg->exec();
    // The click has already stored the new value, so valueText() returns the picked date here. The
    // editor takes it only while it still belongs to this field, and its changed flag is cleared
    // because sendValue() does the sending.
    if (result == QDialog::Accepted) {
        if (prog && prog->aktEdit && prog->aktEdit->getGfeld() == this) {
            prog->aktEdit->setNewText(valueText());
            prog->aktEdit->changed = false;
        }
        sendValue(2, true);
    }
    // deleteLater() leaves the dialog alive until the event loop runs again; cutting the
    // connection first keeps a late click from writing to the field.
    disconnect(cal, nullptr, dlg, nullptr);
    dlg->deleteLater();
    calDialog = nullptr;
    if (parlayout && parlayout->topLayout)
        parlayout->topLayout->update();
}

void Gfeld::calenderDialogClicked(QDate date)
{
    // The value must be stored before accept(), which ends exec() and lets calenderDialog() read
    // it.
    setValueText(date.toString(calFormat));
    if (calDialog)
        calDialog->accept();
}

// Works out where the triple starts from this field's own style: style 21 at index 7 gives first 6
// and the fields 6, 7 and 8. A style other than 20 or 21 is treated as the last of the three. On
// false, out may be partly filled, so callers must test the result before using it.
bool Gfeld::colourFields(Gfeld *out[3], bool layoutLocked)
{
    out[0] = out[1] = out[2] = nullptr;
    if (!parlayout)
        return false;
    int first = index - 2;
    if (style == 20)
        first = index;
    else if (style == 21)
        first = index - 1;
    // painting holds the mutex: a second lock of it would wait for ever
    QMutexLocker lock(layoutLocked ? nullptr : &parlayout->mutex);
    const QList<Gobj *> &list = parlayout->objects;
    // the components must stand in order as fields of styles 20, 21 and 22
    for (int i = 0; i < 3; ++i) {
        // value() yields null for an index outside the list, so a triple cut off at either end
        // returns false.
        auto *f = dynamic_cast<Gfeld *>(list.value(first + i));
        if (!f || f->style != 20 + i)
            return false;
        out[i] = f;
    }
    return true;
}

// Mixes the texts of the three components, in the order of styles 20, 21 and 22, into one colour;
// white when the triple is incomplete. paint() passes true, the colour dialog uses the default.
QColor Gfeld::getFeldColor(bool layoutLocked)
{
    Gfeld *f[3];
    if (!colourFields(f, layoutLocked))
        return QColor(Qt::white);
    // under the lock the values are read as they stand; valueText would lock again
    auto value = [layoutLocked](const Gfeld *c) {
        if (!layoutLocked)
            return c->valueText();
        return c->feldtx ? c->feldtx->langtext : QString();
    };
    const QString r = value(f[0]), g = value(f[1]), b = value(f[2]);
    return Conv::asci2QColor(&r, &g, &b);
}

void Gfeld::setFeldColor(QColor colour)
{
    Gfeld *f[3];
    if (!colourFields(f)) {
        DwoPrt::write(QStringLiteral("Gfeld: keine Farbfelder zu %1.%2").arg(structName, fieldName), 'F');
        return;
    }
    QString t[3];
    // The number of decimals of the field that was picked on decides how all three components are
    // written.
    Conv::color2ascii(colour, char(value.decimals), &t[0], &t[1], &t[2]);
    for (int i = 0; i < 3; ++i) {
        f[i]->setValueText(t[i]);
        // An editor open on one of the components gets the new text too, otherwise it would go on
        // showing the old one.
        if (prog && prog->aktEdit && prog->aktEdit->getGfeld() == f[i])
            prog->aktEdit->setNewText(t[i]);
        // the server takes the three components as one change: only the last is flushed
        f[i]->sendValue(2, i == 2);
    }
}

void Gfeld::colorDialog(kceeventTyp *)
{
    Gfeld *f[3];
    // Checked before the dialog opens, so the user is not asked for a colour that has nowhere to
    // go; setFeldColor() looks the fields up again afterwards.
    if (!colourFields(f)) {
        DwoPrt::write(QStringLiteral("Gfeld: keine Farbfelder zu %1.%2").arg(structName, fieldName), 'F');
        return;
    }
    ColSelCreator *cc = Creators::colSel();
    if (!cc)
        return;
    const QString title = label + QStringLiteral(" [") + structName + QLatin1Char('.') + fieldName + QLatin1Char(']');
    QDialog *dlg = cc->newColSel(getFeldColor(), title, prog, parlayout);
    if (!dlg)
        return;
    setDialogPos(dlg);
    if (dlg->exec() == QDialog::Accepted) {
        // The chosen colour is read out of the dialog, so this has to come before the delete
        // below.
        setFeldColor(cc->selectedColor(dlg));
        if (parlayout)
            parlayout->update();
    }
    delete dlg;
}

void Gfeld::setDialogPos(QWidget *dialog)
{
    if (!dialog || !parlayout)
        return;
    QPoint p = parlayout->pos();
    p.setX(std::max(0, p.x()));
    p.setY(std::max(0, p.y()));
    p = parlayout->mapToGlobal(p);
    // A field in a grid cell has its x and y relative to that cell, so the cell's corner is added:
    // cell 50, x 10 and frameRight 80 give 140 from the layout's point. For other fields the
    // offset is (0, 0).
    const QPointF cell = feldCellOffset(this);
    dialog->move(int(p.x() + cell.x() + x + frameRight), int(p.y() + cell.y() + y + frameTop));
}
