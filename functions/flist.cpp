// flist.cpp: Flist life cycle, reading the definition, measuring rows and laying the
// list out; the creator through which the controller makes lists.
#include "functions/flist.h"

#include "base/kkcc.h"
#include "core/basedata.h"
#include "core/conv.h"
#include "core/modelrecords.h"
#include "graphics/glayoutgeom.h"
#include "net/records/kcflist.h"
#include "program/creators.h"
#include "program/r4icon.h"
#include "program/r4prog.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QMutexLocker>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
// Design model values of the list (index into mass[]: wire offset = 144 + 8 x index).
constexpr int desListLine = 28;     // offset 368: grid line width, mm
constexpr int textIconEmpty = 273;
constexpr int textIconCellEmpty = 274;
constexpr int iconRequesterList = 2;
} // namespace

Flist::Flist(KcflistClass *definition, R4prog *program, QWidget *parent)
    : QWidget(parent), prog(program), scrollTimer(new QTimer(this))
{
    def = definition ? definition : new KcflistClass;
    evnr = def->listNumber();
    setObjectName(QStringLiteral("Flist_") + QString::number(evnr));
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    scrollTimer->setSingleShot(true);
    scrollTimer->setInterval(3000);
    connect(scrollTimer, &QTimer::timeout, this, &Flist::onScrollTimer);
    init();
    activateWindow();
}

// The rows and the definition go with FlistData. A list deleted with its window
// leaves the program's lists here, so that no lookup finds it afterwards.
Flist::~Flist()
{
    unlinkTitel();
    if (prog)
        prog->removeFlist(this);
}

void Flist::onScrollTimer()
{
    // the bars stay once shown
}

QColor Flist::col(int code) const
{
    return prog ? prog->getModCol(char(code)) : QColor(200, 0, 200);
}

bool Flist::isTextCol(int c) const
{
    return c >= 0 && c < def->colCount() && (kkcc_typen[def->colType[c]] & KKCC_TEXT);
}

bool Flist::searching() const
{
    return (def->searchFlags() & 0x04) != 0;
}

QSize Flist::sizeHint() const
{
    return QSize(widgetPx(totalWidth), widgetPx(contentHeight));
}

void Flist::init(const KcflistClass *definition)
{
    if (definition && definition != def)
        *def = *definition;
    evnr = def->listNumber();
    const Conv *conv = prog ? prog->getConv() : nullptr;
    const auto mmH = [conv](double mm) { return conv ? conv->mm2pixH(mm) : 0.0; };
    const auto mmV = [conv](double mm) { return conv ? conv->mm2pixV(mm) : 0.0; };

    if (QFont *f = prog ? prog->getFont(-12) : nullptr)
        font = *f;
    const KcsmoddesClass *des = baseData.moddes;
    const double lineMm = des ? des->mass[desListLine] : 0;
    lineW = std::ceil(mmH(lineMm));
    lineH = std::ceil(mmV(lineMm));
    gridCol = col(-91);
    titleBoxCol = col(-96);
    titleTextCol = col(-97);
    titleHiCol = col(-88);
    bgBrush = prog ? prog->getModBrush(char(-76)) : QBrush(col(-76));
    symCol1 = col(-69);
    symCol2 = col(-70);
    if (cellWidths.font() != font)
        cellWidths = AdvanceTable(font);
    const QFontMetricsF fm(font);
    blankW = std::ceil(fm.horizontalAdvance(QLatin1Char(' ')));
    iW = std::ceil(fm.horizontalAdvance(QLatin1Char('i')));
    markerW = widgetPx(mmH(4));
    if (markerW % 2 == 0)
        ++markerW;
    symSize = fm.lineSpacing() + 2 * iW;

    const int n = def->colCount();
    if (contentW.size() != 0) {
        // widths start again: every row is measured anew when it is next laid out
        QMutexLocker lock(&rowMutex);
        for (ListRow *r : qAsConst(rows))
            r->measured = 0;
        invalidateVisible();
    }
    contentW.fill(0, n);
    colW.fill(0, n);
    titleW.fill(0, n);
    colX.fill(0, n + 1);

    textH = std::ceil(fm.lineSpacing() + 2 * iW);
    if (def->listFlags() & 0x08) {
        // millimetres of the server held to what a widget measures before any sum
        iconPad = widgetPx(std::ceil(mmV(def->rowPadMm())));
        iconSize = widgetPx(std::ceil(mmV(des ? des->mass2 : 0))) + 2 * iconPad;
    } else {
        iconPad = 0;
        iconSize = widgetPx(textH);
    }
    indent = iconSize % 2 ? iconSize : iconSize - 1;
    if (indent < 1)
        indent = 1;
    layoutTitle();

    // the list icons, in definition order
    iconTable.clear();
    for (int i = 0; i < def->iconCount(); ++i) {
        QString name = def->icon[i].trimmed();
        if (name.isEmpty()) {
            if (prog)
                prog->showMsg(textIconEmpty, QStringLiteral(" evnr:") + QString::number(evnr) +
                                                 QStringLiteral(" ico:") + QString::number(i + 1) +
                                                 QStringLiteral(" titel") + def->title());
            name = QStringLiteral("icon_fehlt");
        }
        R4IconParms parms;
        parms.name = name;
        parms.kind = iconRequesterList;
        parms.winEvnr = evnr;   // the list is found by its number when the file comes
        parms.objEvnr = evnr;
        parms.column = i;
        iconTable.append(prog ? prog->getIcon(&parms) : nullptr);
    }
    rowsToMeasure = 100;
    caseSens = (def->searchFlags() & 0x02) ? 1 : 0;
    QMutexLocker lock(&rowMutex);
    setRowGeometry(titleHeight, rowHeight);
    // the columns may have moved: the search texts are made anew
    searchCellCol = -1;
}

void Flist::layoutTitle()
{
    const Conv *conv = prog ? prog->getConv() : nullptr;
    const QFontMetricsF fm(font);
    const bool noTitle = def->listFlags() & 0x10;
    totalWidth = lineW;
    setColOffsets();
    if (!noTitle) {
        for (int c = 0; c < def->colCount(); ++c) {
            if (def->colType[c] < '0')
                def->colType[c] = 'X';
            if (c == def->sortCol())
                totalWidth += markerW;
            if (c == def->searchCol() && searching())
                totalWidth += markerW;
            titleW[c] = c == 0 && (def->listFlags() & 0x05) ? iconSize
                                                             : blankW + fm.horizontalAdvance(def->colTitle[c]) + blankW;
            double w = titleW[c];
            if (def->colWidth[c] != 0 && conv) {
                w = conv->mm2pixH(def->colWidth[c]);
                colW[c] = w;
            }
            totalWidth += w + lineW;
        }
    }
    titleRect = QRectF(lineW, lineH, totalWidth - lineW, iconSize);
    titleHeight = (noTitle ? 0 : textH) + (noTitle ? 1 : 2) * lineH;
    rowHeight = iconSize + lineH;
    setMinimumSize(widgetPx(totalWidth), widgetPx(titleHeight));
}

void Flist::checkKcflist()
{
    const int n = def->colCount();
    for (int c = 0; c < n; ++c) {
        if (def->colWidth[c] < 8)
            def->colWidth[c] = 0;
        if (def->colType[c] < '0')
            def->colType[c] = 'X';
    }
    if (def->sortCol() >= n)
        def->setSortCol(0);
    if (def->searchCol() >= n)
        def->setSearchCol(0);
}

QString Flist::iconNameOf(int c, const QString &text) const
{
    if (c == 0 && (def->listFlags2() & 0x10) && def->iconCount() > 0 && !def->icon[0].trimmed().isEmpty())
        return def->icon[0].trimmed() + QLatin1Char('+') + text;
    return text;
}

QIcon *Flist::namedIcon(const QString &name)
{
    const auto it = iconCache.constFind(name);
    if (it != iconCache.constEnd())
        return *it;
    R4IconParms parms;
    parms.name = name;
    parms.kind = iconRequesterList;
    parms.winEvnr = evnr;
    parms.objEvnr = evnr;
    QIcon *icon = prog ? prog->getIcon(&parms) : nullptr;
    iconCache.insert(name, icon);
    return icon;
}

void Flist::iconArrived(const QString &name)
{
    if (!prog)
        return;
    auto madeOf = [&](const QString &whole) {
        return whole == name || whole.split(QLatin1Char('+')).contains(name);
    };
    // a plain name's icon was loaded in place; a "+" name is composed anew once all
    // its parts are there, and may now be a cache entry of its own
    for (int i = 0; i < iconTable.size() && i < def->iconCount(); ++i) {
        const QString n = def->icon[i].trimmed();
        if (n.isEmpty() || !madeOf(n))
            continue;
        R4IconParms parms;
        parms.name = n;
        parms.kind = iconRequesterList;
        parms.winEvnr = evnr;
        parms.objEvnr = evnr;
        parms.column = i;
        iconTable[i] = prog->getIcon(&parms);
    }
    for (auto it = iconCache.begin(); it != iconCache.end(); ++it) {
        if (!madeOf(it.key()))
            continue;
        R4IconParms parms;
        parms.name = it.key();
        parms.kind = iconRequesterList;
        parms.winEvnr = evnr;
        parms.objEvnr = evnr;
        it.value() = prog->getIcon(&parms);
    }
    update();
}

void Flist::measureRow(ListRow &r)
{
    if (r.header->fgCol == 0)
        r.header->fgCol = -93;
    if (r.header->bgCol == 0)
        r.header->bgCol = -76;
    const int n = def->colCount();
    for (int c = 0; c < n && c < contentW.size(); ++c) {
        QString text = cellText(r, c, cellScratch);
        const quint8 type = def->colType[c];
        if (type != 'W' && type != 'X')
            text = std::move(text).trimmed();
        const bool namesIcon = def->colFlags(c) & 0x02;
        if (namesIcon && text.isEmpty() && prog)
            prog->showMsg(textIconCellEmpty, QStringLiteral(" evnr:") + QString::number(evnr) +
                                                 QStringLiteral(" Feld:") + QString::number(c + 1) +
                                                 QStringLiteral(" Titel:") + def->title());
        const bool iconCell = (c == 0 && (def->listFlags() & 0x05) == 0x05) || (namesIcon && !text.isEmpty());
        double w;
        if (iconCell) {
            namedIcon(iconNameOf(c, text));
            w = iconSize;
        } else {
            w = cellWidths.width(text) + 2 * blankW;
        }
        // a tree's first column draws its text after the row's indentation
        if (c == 0 && (def->listFlags2() & 0x04))
            w += (r.header->level + 1) * double(indent);
        contentW[c] = std::max(contentW[c], w);
    }
    r.measured = 1;
}

void Flist::measureRows(int first, int count)
{
    if (first < 0)
        first = 0;
    syncVisible();
    // replaced rows are measured again at once, a bounded number of them; after more,
    // each is measured when it next comes into view, as every row is
    if (!replacedMany) {
        for (const qint32 p : qAsConst(replacedRows)) {
            if (p >= 0 && p < rows.size() && !rows.at(p)->measured && visibleIndexOf(p) >= 0)
                measureRow(*rows.at(p));
        }
    }
    replacedRows.clear();
    replacedMany = false;
    // only the band asked for: the rows above it are measured when they come into view,
    // so a list of any length costs what a page of it costs
    const int end = int(std::min<qint64>(visRows.size(), qint64(first) + std::max(count, 0)));
    for (int k = first; k < end; ++k) {
        ListRow *r = rows.at(visRows.at(k));
        r->y = rowTop + k * rowStep;
        if (!r->measured)
            measureRow(*r);
    }
}

int Flist::makeVisible(int row, bool repaint, int step)
{
    if (rows.isEmpty())
        return -1;
    if (step == 0)
        step = 1;
    row = qBound(0, row, rows.size() - 1);
    while (row >= 0 && row < rows.size() && rows.at(row)->state != 0)
        row += step;
    if (row < 0 || row >= rows.size())
        return -1;
    const int k = visibleIndexOf(row);
    if (k < 0)
        return -1;
    const double y = rowTop + k * rowStep;
    const double r = y - vScroll;
    if (r < titleHeight)
        vScroll = y - rowHeight;
    if (visHeight > 0 && r > visHeight)
        vScroll = r > visHeight + rowHeight ? y - rowHeight : vScroll + rowHeight;
    if (maxVScroll == 0)
        maxVScroll = std::max(0.0, contentHeight - visHeight);
    vScroll = qBound(0.0, vScroll, maxVScroll);
    measureRows(k, rowsToMeasure);
    if (repaint) {
        scrollShown = 1;
        update();
    }
    return row;
}

void Flist::initShow(bool measure)
{
    const Conv *conv = prog ? prog->getConv() : nullptr;
    if (contentW.size() != def->colCount())
        init();
    contentHeight = titleHeight;
    {
        QMutexLocker lock(&rowMutex);
        const int n = def->colCount();
        if (searching())
            markSuchRows();
        if ((def->listFlags2() & 0x04) && n > 0) {
            int top = 0;
            for (const ListRow *r : qAsConst(rows))
                top = std::max(top, int(r->header->level));
            // kept as the larger: a measured text must not be cut by a later layout
            double w = (top + 1) * double(indent) + blankW;
            if (def->listFlags() & 0x05)
                w += iconSize;
            contentW[0] = std::max(contentW[0], w);
            def->colWidth[0] = 0;
            changeStufen();
        }
        const qint32 sel = def->selRowId();
        if (sel >= 0 && sel < rows.size()) {
            // only a row that carries the id: the server named that row
            const int p = rowPosition(sel);
            if (p >= 0)
                rows.at(p)->header->marked = 1;
            curRow = p;
        }
        setRowGeometry(titleHeight, rowHeight);
        if (measure) {
            // the top rows and the cursor's page, the rows a user sees first: a list
            // announced with millions of rows costs no more to lay out than a short one
            measureRows(0, std::min(100, rows.size()));
            const int k = curRow >= 0 && curRow < rows.size() ? visibleIndexOf(curRow) : -1;
            if (k >= 0)
                measureRows(k - rowsToMeasure, 2 * rowsToMeasure);
        }
        totalWidth = lineW;
        for (int c = 0; c < n; ++c) {
            if (def->colType[c] < '0')
                def->colType[c] = 'X';
            if (def->colWidth[c] != 0 && conv) {
                colW[c] = conv->mm2pixH(def->colWidth[c]);
            } else {
                double t = titleW[c];
                if (c == def->sortCol())
                    t += markerW;
                if (c == def->searchCol() && searching())
                    t += markerW;
                colW[c] = std::max(contentW[c], t);
            }
            colX[c] = totalWidth;
            totalWidth += colW[c] + lineW;
        }
        colX[n] = totalWidth;
        titleRect = QRectF(lineW, lineH, totalWidth - lineW, rowHeight - lineH);
        // folded and filtered rows take no room
        contentHeight = titleHeight + rowHeight * visibleCount();
    }

    QRect g;
    if (evnr != -1) {
        g = QRect(0, tiwidget ? tiwidget->height() : 0, widgetPx(std::ceil(totalWidth)), widgetPx(std::ceil(contentHeight)));
    } else {
        g = QRect(pos(), QSize(widgetPx(std::ceil(totalWidth)), widgetPx(std::ceil(contentHeight))));
        setMinimumSize(g.size());
    }
    const QScreen *screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (screen) {
        const int avail = screen->availableGeometry().height();
        if (avail < contentHeight)
            g.setHeight(widgetPx(avail - titleHeight - 8));
    } else if (prog && conv) {
        g.setHeight(widgetPx(prog->getHwinfo().heightPx));
    }
    const QRect vis = visibleRect();
    visWidth = vis.width();
    visHeight = vis.height();
    if (visWidth > totalWidth)
        g.setWidth(widgetPx(visWidth));
    // a list of its own window keeps the height its window gave it, as it keeps the width
    if (evnr != -1 && visHeight > g.height())
        g.setHeight(widgetPx(visHeight));
    if (!resizing)
        setGeometry(g);
    QMutexLocker lock(&rowMutex);
    curRow = makeVisible(curRow, true, 1);
}

QRect Flist::visibleRect() const
{
    QRect r = rect();
    const QWidget *w = this;
    QPoint off(0, 0);
    while (w->parentWidget() && !w->isWindow()) {
        off += w->pos();
        w = w->parentWidget();
        r &= QRect(-off, w->size());
    }
    return r.isValid() ? r : QRect();
}

void Flist::resizeEvent(QResizeEvent *)
{
    // the layout follows in event(), which sees every resize first
}

// --- the controller's seam

namespace {
class ListMaker : public FlistCreator {
public:
    FlistData *newFlist(KcflistClass *rec, R4prog *prog, QWidget *parent, QWidget *titleBar) override
    {
        auto *list = new Flist(rec, prog, parent);
        list->setTiwidget(titleBar);
        list->checkKcflist();
        return list;
    }

    QWidget *widgetOf(FlistData *data) override { return dynamic_cast<Flist *>(data); }
    Flist *flistOf(FlistData *data) override { return dynamic_cast<Flist *>(data); }

    void initList(FlistData *data, const KcflistClass *def) override
    {
        if (auto *list = dynamic_cast<Flist *>(data))
            list->init(def);
    }
    void checkList(FlistData *data) override
    {
        if (auto *list = dynamic_cast<Flist *>(data))
            list->checkKcflist();
    }
    void setTitleBar(FlistData *data, QWidget *titleBar) override
    {
        if (auto *list = dynamic_cast<Flist *>(data))
            list->setTiwidget(titleBar);
    }
    void initShow(FlistData *data, bool measure) override
    {
        if (auto *list = dynamic_cast<Flist *>(data))
            list->initShow(measure);
    }
    qint32 currentRow(FlistData *data) override
    {
        auto *list = dynamic_cast<Flist *>(data);
        return list ? list->curRow : -1;
    }

    void showFlist(FlistData *data, bool reinit) override
    {
        auto *list = dynamic_cast<Flist *>(data);
        if (!list)
            return;
        if (reinit) {
            list->init();
            list->rowsChanged = 1;
        }
        list->checkKcflist();
        if (list->def->rowCount == 0)
            list->deleteRows();
        if (list->rowsChanged) {
            if (list->def->sortCol() >= 0)
                list->sort();
            list->initShow(true);
            list->rowsChanged = 0;
        }
        list->show();
        if (QWidget *w = list->parentWidget())
            w->show();
        if (list->repaintPending) {
            list->update();
            list->repaintPending = 0;
        }
    }
};
} // namespace

namespace {
// A list that waited for an icon file: found by its number among its program's lists.
class ListIconRefresher : public IconRefresher {
public:
    bool refreshIcon(R4prog *prog, const R4IconParms &req, QIcon *) override
    {
        for (FlistData *data : prog->flists()) {
            auto *list = dynamic_cast<Flist *>(data);
            if (!list || list->evnr != req.winEvnr)
                continue;
            prog->checkUpdateEnabled(false);   // painting on
            list->iconArrived(req.name);
            return true;
        }
        return false;
    }
};
} // namespace

void registerFlistCreator()
{
    static ListMaker maker;
    Creators::setFlists(&maker);
    static ListIconRefresher icons;   // lives as long as the process
    IconRefreshers::set(IconRequester::List, &icons);
}
