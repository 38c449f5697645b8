// ficowidget.cpp: the canvas's element model: reading a vector icon file, the header
// stamp, list entries and their rows, new elements from a click and the tool values.
#include "iconeditor/ficowidget.h"

#include "base/kkzeit.h"
#include "base/numtext.h"
#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "functions/flist.h"
#include "iconeditor/ficoedit.h"
#include "net/records/kcaclasses.h"
#include "program/r4prog.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Builds the canvas's elements from three sources: records of a vector icon file, an existing
// image, and clicks with a drawing tool. File records and images become entries owned by the
// element list and get a row in the list window, while an element made by a click goes back to the
// caller unlisted. elemSet is the one place where tool settings are copied into an element, and it
// also corrects some of those settings. Rows and undo records hold plain pointers to entries, so
// they have to be dropped before the entries are.
constexpr int maxImageSide = 4096;   // an image element larger than this keeps no image

// The decoded PNG of an image element; empty when it does not decode or is too large.
QImage decodePng(const uchar *bytes, size_t n)
{
    QByteArray raw(reinterpret_cast<const char *>(bytes), int(n));
    QBuffer buf(&raw);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "PNG");
    // The size comes from the PNG header before any pixels are decoded, so an image of 5000 by 10
    // is refused without allocating it. Data that is no PNG gives an invalid size.
    const QSize s = reader.size();
    if (!s.isValid() || s.width() > maxImageSide || s.height() > maxImageSide)
        return QImage();
    QImage img = reader.read();
    return img.isNull() ? QImage() : img.convertToFormat(QImage::Format_ARGB32);
}

QByteArray encodePng(const QImage &img)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG", -1);
    return out;
}
} // namespace

FicoWidget::FicoWidget(FicoEdit *ed, QSize size, QWidget *parent, R4prog *program)
    : QWidget(parent), editor(ed), prog(ed ? ed->program() : program), hint(size), head(Kvg::headerSize, '\0')
{
    conv = prog ? prog->getConv() : nullptr;
    gdraw = prog ? prog->getGdraw() : nullptr;
    if (!ed) {
        // Without an editor nothing else fills the settings. The defaults leave the layer flags
        // alone, so layer 0 is switched on separately.
        ownSettings.applyDefaults();
        ownSettings.shown[0] = 1;
    }
    double hs = conv ? conv->mm2pixH(1.5) : 5;
    handleSize = std::max(1, int(hs));
    // An odd side gives a handle a middle pixel: 6 becomes 7.
    if (handleSize % 2 == 0)
        ++handleSize;
    scrollTimer.setSingleShot(true);
    connect(&scrollTimer, &QTimer::timeout, this, &FicoWidget::onScrolTimer);
    // The clock is a replaceable function; elemKvgHead takes both of its time stamps from it.
    minuteClock = [] {
        int sec = 0;
        return qint32(kkzeit_get_u(&sec));
    };
    iconW = size.width();
    iconH = size.height();
    activeLayer = std::clamp(int(qint8(settings().layer)), 0, 7);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_Hover);
}

FicoWidget::~FicoWidget()
{
    // Qt requires a painter to end before the image it paints on is destroyed.
    imagePainter.reset();
    // the records name entries of the lists; the entries go with the lists below
    undoList.clear();
    marked.clear();
}

// The reference is to the live settings: whatever elemSet corrects through it changes the editor's
// own values.
FicoSettings &FicoWidget::settings()
{
    return editor ? editor->akt : ownSettings;
}

void FicoWidget::setLabels(QLabel *status, QLabel *position, QLabel *function)
{
    statusLabel = status;
    posLabel = position;
    fktLabel = function;
}

void FicoWidget::showStatus(int text)
{
    if (!fktLabel || !baseData.ptxDwo)
        return;
    fktLabel->setText(baseData.ptxDwo->getTx(text) + QLatin1Char(':') + baseData.ptxDwo->getLtx(text, 1));
}

// Parses the whole file first, then turns the accepted records into elements in file order.
// Elements already in the list stay, and the header is overwritten by the file's.
QRectF FicoWidget::builtElems(const uchar *data, int size, const QString &path)
{
    const Kvg::Parsed parsed = Kvg::parseFile(data, size > 0 ? size_t(size) : 0);
    // Only the header bytes the parser delivered are copied; after a short file the rest of head
    // keeps its earlier content.
    std::memcpy(head.data(), parsed.header.data(), parsed.headerBytes);
    auto *h = reinterpret_cast<uchar *>(head.data());
    qint32 w = Kvg::getI32(h + Kvg::hWidth);
    qint32 hh = Kvg::getI32(h + Kvg::hHeight);
    // A side outside the range is replaced both here and in the header, so the returned rectangle
    // and the header agree.
    if (w < Kvg::minSide || w > Kvg::maxSide) {
        w = Kvg::defaultSide;
        Kvg::putI32(h + Kvg::hWidth, w);
    }
    if (hh < Kvg::minSide || hh > Kvg::maxSide) {
        hh = Kvg::defaultSide;
        Kvg::putI32(h + Kvg::hHeight, hh);
    }
    for (const Kvg::Record &r : parsed.records) {
        const uchar *rec = data + r.offset;
        std::unique_ptr<elemTyp> e;
        if (r.kind == Kvg::Image) {
            // An image element keeps only the fixed part of its record plus 8 bytes; the PNG lives
            // on as the decoded image and is encoded again by recordBytes. The reference bytes
            // from the file mean nothing in this process and are zeroed.
            e = std::make_unique<elemTyp>(Kvg::iFixed + 8);
            std::memcpy(e->data(), rec, Kvg::iFixed);
            std::memset(e->data() + Kvg::iImageRef, 0, 8);
            e->image = decodePng(rec + Kvg::iFixed, Kvg::getU32(rec + Kvg::iPngSize));
        } else {
            e = std::make_unique<elemTyp>(r.length);
            std::memcpy(e->data(), rec, r.length);
        }
        elemintTyp *entry = newEli(e.release());
        elems.emplace_back(entry);
        addElList(entry);
    }
    // The elements read before the bad record are already listed here. Without a program the
    // message goes to the log.
    if (!parsed.ok) {
        const QString text = path + QStringLiteral(" : ") + QString::fromStdString(parsed.reason);
        if (prog)
            prog->showMsg(404, text, 0, 1, 0, QString());
        else
            DwoPrt::write(QStringLiteral("FicoWidget: 404 ") + text, 'F');
    }
    return QRectF(0, 0, w, hh);
}

void FicoWidget::elemKvgHead(bool neu)
{
    uchar h[Kvg::headerSize] = {};
    // A save starts from the existing header, so the creation stamp survives and only the change
    // stamp is renewed. A new header starts from zeros, with no change stamp.
    if (!neu)
        std::memcpy(h, head.constData(), size_t(std::min(head.size(), int(Kvg::headerSize))));
    const std::shared_ptr<const KcasloginClass> login = baseData.loginReply();
    const QString user = login ? login->user : QString();
    // Writes all units of the name field, zeros after the name, so a longer earlier name is fully
    // replaced. Without a login the field becomes empty.
    auto putName = [&h, &user](int off) {
        for (int i = 0; i < Kvg::nameUnits; ++i) {
            const ushort u = i < user.size() ? user.at(i).unicode() : 0;
            h[off + 2 * i] = uchar(u);
            h[off + 2 * i + 1] = uchar(u >> 8);
        }
    };
    if (neu) {
        Kvg::putI32(h + Kvg::hCreated, minuteClock());
        putName(Kvg::hCreator);
    } else {
        Kvg::putI32(h + Kvg::hChanged, minuteClock());
        putName(Kvg::hChanger);
    }
    std::memcpy(h + Kvg::hMagic, Kvg::magic, 4);
    Kvg::putI32(h + Kvg::hHeaderLength, Kvg::headerSize);
    Kvg::putI32(h + Kvg::hWidth, qint32(Kvg::toWhole(iconW, 0, Kvg::maxSide)));
    Kvg::putI32(h + Kvg::hHeight, qint32(Kvg::toWhole(iconH, 0, Kvg::maxSide)));
    head = QByteArray(reinterpret_cast<const char *>(h), Kvg::headerSize);
}

// Takes ownership of e and uses up a running number; numberBack returns the number of an element
// that was only lent. The entry itself belongs to the caller until it is put into a list.
elemintTyp *FicoWidget::newEli(elemTyp *e)
{
    auto *entry = new elemintTyp;
    entry->e.reset(e);
    entry->nr = nextNumber();
    return entry;
}

// Adds a row with empty cells through the list's own row function, then fills it by setListRow.
// Without a list window the entry simply has no row.
void FicoWidget::addElList(elemintTyp *entry)
{
    if (!elementList || !entry)
        return;
    auto hdr = std::make_unique<kcflistfktTyp>();
    std::memset(hdr.get(), 0, sizeof(kcflistfktTyp));
    {
        QMutexLocker lock(&elementList->rowMutex);
        hdr->rowId = elementList->rows.size();
    }
    hdr->hdr.len = 60;
    hdr->hdr.grp = 'f';
    hdr->hdr.cmd = 9;   // code 2406: the list's row record
    hdr->evnr = -1;
    hdr->showFkt = 0;
    hdr->rowFkt = 1;
    hdr->icon = 0;
    hdr->reserved26[0] = 1;   // flag bytes 0, 0, 1, 0 after the level
    uchar cells[32] = {};
    elementList->rowFkt(hdr, cells, 32);
    QMutexLocker lock(&elementList->rowMutex);
    if (!elementList->rows.isEmpty()) {
        entry->row = elementList->rows.last();
        // setListRow locks rowMutex itself, so holding it here would block the thread on its own
        // lock.
        lock.unlock();
        setListRow(entry->row, entry);
    }
}

// Fills the 32 cell bytes: number in 0..3, kind code in 4..6, layer digit in 7, then x, y, width
// and height with four characters each in 8..23, and the entry's pointer from 24. A row with fewer
// cell bytes is left alone.
void FicoWidget::setListRow(ListRow *row, elemintTyp *entry)
{
    if (!row || !entry || row->cellLen < 32)
        return;
    const elemTyp &e = *entry->e;
    char cells[33] = {};
    ltoax(entry->nr, cells, 4, LTOAX_BLANK);
    std::memcpy(cells + 4, Kvg::kindCode(e.kind()), 3);
    cells[7] = char('0' + std::clamp(e.layer(), 0, 9));
    const int fields[4] = {Kvg::eX, Kvg::eY, Kvg::eW, Kvg::eH};
    // The bounds are the widest values that fit four characters, sign included.
    for (int i = 0; i < 4; ++i)
        ltoax(Kvg::toWhole(e.d(fields[i]), -999, 9999), cells + 8 + 4 * i, 4, LTOAX_BLANK);
    // The row carries the entry's address, not a share in it, so the row must not be used after
    // the entry is released.
    const quintptr ref = quintptr(entry);
    std::memcpy(cells + 24, &ref, sizeof ref);
    auto update = [&] {
        std::memcpy(row->cells.get(), cells, 32);
        row->header->bgCol = e.isClip() ? -77 : -76;
        row->header->fgCol = e.isClip() ? -94 : -93;
        // The cached width, sort text and search cell belong to the old cells and have to be built
        // anew.
        row->measured = 0;
        row->sortText.reset();
        row->searchCell.reset();
    };
    if (elementList) {
        QMutexLocker lock(&elementList->rowMutex);
        update();
        // measured again when the list is next laid out, so that a wider value widens its column
        const int p = int(elementList->rows.indexOf(row));
        // The position is noted for the next layout. Once replacedMax positions are waiting, a
        // single flag stands for the rest.
        if (p >= 0) {
            if (elementList->replacedRows.size() < FlistData::replacedMax)
                elementList->replacedRows.append(p);
            else
                elementList->replacedMany = true;
        }
    } else {
        update();
    }
}

void FicoWidget::clearElements()
{
    // Marks and undo records point to entries owned by detached and elems, so they go first.
    marked.clear();
    beforeCopy.reset();
    undoList.clear();
    undoPos = 0;
    detached.clear();
    elems.clear();
    drawing.reset();
}

elemintTyp *FicoWidget::elemNewImg(const QImage *image, double x, double y)
{
    if (!image)
        return nullptr;
    auto *e = new elemTyp(Kvg::iFixed + 8);
    e->setU8(Kvg::eKind, Kvg::Image);
    e->syncLength();
    e->setU8(Kvg::eLayer, quint8(activeLayer));
    e->setD(Kvg::eX, x);
    e->setD(Kvg::eY, y);
    e->setD(Kvg::eW, image->width());
    e->setD(Kvg::eH, image->height());
    // Encoding and decoding again gives the element an ARGB32 copy of its own and applies the side
    // limit of decodePng: an image 5000 wide keeps width 5000 but has no picture.
    const QByteArray png = encodePng(*image);
    e->setI32(Kvg::iPngSize, png.size());
    e->image = decodePng(reinterpret_cast<const uchar *>(png.constData()), size_t(png.size()));
    elemintTyp *entry = newEli(e);
    elems.emplace_back(entry);
    addElList(entry);
    return entry;
}

// Gives the bytes for one record. An image's PNG size and record length are written into e as
// well, so the element is changed by the call.
QByteArray FicoWidget::recordBytes(elemTyp &e)
{
    // The smaller of buffer size and recorded length keeps the copy inside the buffer.
    if (e.kind() != Kvg::Image)
        return QByteArray(reinterpret_cast<const char *>(e.data()), int(std::min<size_t>(e.size(), e.length())));
    const QByteArray png = e.image.isNull() ? QByteArray() : encodePng(e.image);
    const int n = png.size();
    const int padded = Kvg::paddedPngSize(n);
    e.setI32(Kvg::iPngSize, padded);
    e.setI32(Kvg::eLength, Kvg::iFixed + padded);
    // The zero fill supplies the padding after the PNG. The sizes are set in e before its fixed
    // part is copied, so that the output carries them.
    QByteArray out(Kvg::iFixed + padded, '\0');
    std::memcpy(out.data(), e.data(), Kvg::iFixed);
    std::memset(out.data() + Kvg::iImageRef, 0, 8);
    std::memcpy(out.data() + Kvg::iFixed, png.constData(), size_t(n));
    return out;
}

// Copies layer, mode and the settings of its kind into e, which must have its kind set already.
// The position is left to the caller.
void FicoWidget::elemSet(elemTyp *e)
{
    if (!e)
        return;
    FicoSettings &a = settings();
    const int k = e->kind();
    e->setU8(Kvg::eLayer, quint8(std::clamp(int(a.layer), 0, 7)));
    // Mode 1 marks an element whose main colour is fully transparent; which colour is the main one
    // depends on the kind.
    auto setMode = [e](const QColor &main) { e->setU8(Kvg::eMode, main.alpha() == 0 ? 1 : 0); };
    auto grad = [&a](const QColor &c1) {
        gradientTyp g;
        g.colour1 = c1;
        g.colour2 = a.c[7];
        // Two switches are packed into bits: F0 and F1 both on give 3.
        g.gradFlags = quint8((a.f[0] ? 1 : 0) | (a.f[1] ? 2 : 0));
        g.pattern = a.pattern;
        g.direction = qint32(Kvg::toWhole(a.d[6], -100000, 100000));
        g.pos2 = quint8(Kvg::toWhole(a.d[7], 0, 255));
        return g;
    };
    switch (k) {
    case Kvg::Rect:
        setMode(a.c[0]);
        e->setD(Kvg::eW, a.d[4]);
        e->setD(Kvg::eH, a.d[5]);
        e->setD(Kvg::rRadius, a.d[3]);
        e->setGradient(Kvg::rGrad, grad(a.c[0]));
        break;
    case Kvg::Frame:
        setMode(a.c[3]);
        e->setD(Kvg::eW, a.d[4]);
        e->setD(Kvg::eH, a.d[5]);
        e->setColour(Kvg::fDark, a.c[3]);
        e->setColour(Kvg::fBright, a.c[2]);
        e->setD(Kvg::fRadius, a.d[3]);
        // The corrected width goes back into the settings too, as do the frame style, line style
        // and symbol switch below.
        if (a.d[9] < 1)
            a.d[9] = 1;
        e->setD(Kvg::fWidth, a.d[9]);
        e->setU8(Kvg::fFlags, a.f[5] ? 1 : 0);
        if (a.frameStyle < 1 || a.frameStyle > 10)
            a.frameStyle = 2;
        e->setU8(Kvg::fStyle, a.frameStyle);
        break;
    case Kvg::Ellipse:
        setMode(a.c[0]);
        e->setD(Kvg::eW, a.d[4]);
        e->setD(Kvg::eH, a.d[5]);
        e->setColour(Kvg::lEdgeColour, a.c[3]);
        e->setD(Kvg::lEdgeWidth, a.d[9]);
        e->setD(Kvg::lStart, a.d[10]);
        e->setD(Kvg::lArc, a.d[11]);
        e->setGradient(Kvg::lGrad, grad(a.c[0]));
        break;
    case Kvg::Points:
        setMode(a.c[6]);
        e->setColour(Kvg::pColour, a.c[6]);
        e->setD(Kvg::pDiameter, a.d[2]);
        break;
    case Kvg::Path:
    case Kvg::Polyline:
        setMode(a.c[1]);
        e->setColour(Kvg::aLineColour, a.c[1]);
        e->setGradient(Kvg::aGrad, grad(a.c[0]));
        e->setD(Kvg::aThickness, a.d[8]);
        // F2, F3 and F4 become bits 1, 2 and 4: F2 and F4 on give 5.
        e->setU8(Kvg::aLineFlags, quint8((a.f[2] ? 1 : 0) | (a.f[3] ? 2 : 0) | (a.f[4] ? 4 : 0)));
        if (a.lineStyle == 0)
            a.lineStyle = 1;
        e->setU8(Kvg::aPenStyle, a.lineStyle);
        break;
    case Kvg::Text:
        setMode(a.c[4]);
        e->setGradient(Kvg::tGrad, grad(a.c[4]));
        e->setColour(Kvg::tEdgeColour, a.c[5]);
        e->setD(Kvg::eW, a.d[13]);   // the text width the canvas last measured
        e->setD(Kvg::eH, a.d[12]);
        e->setD(Kvg::tHeight, a.d[12]);
        e->setD(Kvg::tEdgeWidth, a.d[14]);
        e->setD(Kvg::tAngle, a.d[15]);
        e->setU8(Kvg::tAttribute, quint8(a.f[8]));
        e->setU8(Kvg::tWeight, quint8(Kvg::toWhole(a.d[16], 0, 99)));
        e->setI16(Kvg::tStretch, qint16(Kvg::toWhole(a.d[17], 0, 4000)));
        e->setText(Kvg::tText, Kvg::textUnits, a.textString());
        e->setText(Kvg::tFont, Kvg::fontUnits, a.fontString());
        break;
    case Kvg::Symbol:
        setMode(a.c[8]);
        e->setD(Kvg::eW, a.d[4]);
        e->setD(Kvg::eH, a.d[5]);
        e->setD(Kvg::sAngle, a.d[20]);
        e->setU8(Kvg::sSymbol, a.symbol);
        e->setColour(Kvg::sFill, a.c[8]);
        e->setColour(Kvg::sEdge, a.c[9]);
        // With both switches off the symbol would have flags 0, so F10 is turned on; as any
        // non-zero value counts as on, the flags become 1.
        if (!a.f[10] && !a.f[11])
            a.f[10] = 2;
        e->setU8(Kvg::sFlags, quint8((a.f[10] ? 1 : 0) | (a.f[11] ? 2 : 0)));
        break;
    default:
        e->setU8(Kvg::eMode, 0);
        break;
    }
}

// Either adds one point to prev and returns prev itself, or makes a new element of the tool's
// kind. A caller must therefore compare the result with prev before treating it as a second
// object.
elemTyp *FicoWidget::elemNew(int tool, int x, int y, elemTyp *prev)
{
    const int z = std::max(1, zoom);
    // Both operands are integers, so the click lands on a whole icon pixel: x 17 at zoom 4 gives
    // 4.
    const double ix = x / z;
    const double iy = y / z;
    if (editor)
        editor->showParmPos(ix, iy);
    FicoSettings &a = settings();
    int kind = 0;
    int size = 0;
    int status = 0;
    // Each kind has its starting record size; points, polylines and paths grow from it by one
    // entry per further click.
    switch (tool) {
    case 3: kind = Kvg::Points; size = 216; status = 593; break;
    case 4: kind = Kvg::Polyline; size = 256; status = 592; break;
    case 5: kind = Kvg::Frame; size = 208; status = 595; break;
    case 6: kind = Kvg::Rect; size = 200; status = 594; break;
    case 7: kind = Kvg::Ellipse; size = 232; status = 596; break;
    case 8: kind = Kvg::Path; size = 272; status = 0; break;
    case 9: kind = Kvg::Text; size = 624; status = 597; break;
    case 10: kind = Kvg::Symbol; size = 200; status = 543; break;
    case 11: kind = Kvg::Image; size = 184; status = 604; break;
    default: return nullptr;
    }
    const QPointF click(ix, iy);
    multiPoint = kind == Kvg::Points || kind == Kvg::Polyline || kind == Kvg::Path ? 1 : 0;
    // A prev of another kind is not touched; a new element is started instead.
    const bool extend = prev && prev->kind() == kind && (kind == Kvg::Points || kind == Kvg::Polyline || kind == Kvg::Path);
    if (extend) {
        // The current settings apply to the whole element, including the points set earlier.
        elemSet(prev);
        // The old count is the index of the new entry: with 2 points, the third goes to index 2.
        // The buffer has to grow before that entry is written.
        const int n = prev->count();
        prev->grow(size_t(Kvg::entrySize(kind)));
        prev->syncLength();
        prev->setI32(Kvg::countOffset(kind), n + 1);
        if (kind == Kvg::Path) {
            const int s = pathEntryRole(prev, n);
            if (s)
                status = s;
        }
        prev->setPoint(n, click);
        if (status)
            showStatus(status);
        return prev;
    }
    auto e = std::make_unique<elemTyp>(size_t(size));
    // The kind has to be set before elemSet, which chooses the fields by it.
    e->setU8(Kvg::eKind, quint8(kind));
    e->syncLength();
    elemSet(e.get());
    if (kind == Kvg::Image) {
        e->setD(Kvg::eW, iconW);
        e->setD(Kvg::eH, iconH);
        // With F13 on the element starts as a copy of the icon's picture; otherwise it starts
        // fully transparent, which needs the fill because a new QImage has undefined pixels.
        if (a.f[13] && iconImage)
            e->image = iconImage->copy(0, 0, int(iconW), int(iconH)).convertToFormat(QImage::Format_ARGB32);
        else {
            e->image = QImage(std::max(1, int(iconW)), std::max(1, int(iconH)), QImage::Format_ARGB32);
            e->image.fill(0);
        }
        // elemSet has set mode 0 for an image, so the mode from the fill colour C0 has to be
        // written after it.
        e->setU8(Kvg::eMode, a.c[0].alpha() == 0 ? 1 : 0);
        showStatus(status);
        // a refused fill (message 409) leaves nothing to finish: no element, no undo record
        if (!fillImageElem(e.get(), int(ix), int(iy)))
            return nullptr;
        return e.release();
    }
    e->setD(Kvg::eX, ix);
    e->setD(Kvg::eY, iy);
    switch (kind) {
    case Kvg::Points:
        e->setI32(Kvg::pCount, 2);
        e->setPoint(0, click);
        e->setPoint(1, click);
        break;
    case Kvg::Polyline: {
        e->setI32(Kvg::aCount, 2);
        // The second point lies one line thickness away on both axes: thickness 3 at (10, 10)
        // gives (13, 13).
        const double t = e->d(Kvg::aThickness);
        e->setPoint(0, click);
        e->setPoint(1, click + QPointF(t, t));
        break;
    }
    case Kvg::Path: {
        e->setI32(Kvg::aCount, 2);
        // Entry 0 opens the path with 'm'. Entry 1 takes its command and role from pathEntryRole,
        // which looks at the entry before it.
        e->setU8(Kvg::aEntries + Kvg::peCmd, 'm');
        e->setPoint(0, click);
        status = pathEntryRole(e.get(), 1);
        e->setPoint(1, click);
        break;
    }
    default:
        break;
    }
    if (status)
        showStatus(status);
    // Tools 5, 6, 7, 9 and 10 show the size that elemSet took from the settings.
    if (tool >= 5 && tool <= 10 && tool != 8 && editor)
        editor->showParmWH(e->d(Kvg::eW), e->d(Kvg::eH));
    return e.release();
}

// Works as a small state machine whose state is the role and control number stored in entry i - 1,
// so i must be at least 1 and the entries have to be filled in order. The entry's point is not set
// here.
int FicoWidget::pathEntryRole(elemTyp *e, int i)
{
    // Any other path type is treated as a line, with role 0 and no status text.
    char cmd = settings().f[7];
    if (cmd != 'a' && cmd != 'q' && cmd != 'c')
        cmd = 'l';
    const int at = Kvg::aEntries + i * Kvg::pathEntry;
    const int before = at - Kvg::pathEntry;
    const quint8 prevRole = e->u8(before + Kvg::peRole);
    const qint32 prevCtrl = e->i32(before + Kvg::peCtrl);
    quint8 role = 0;
    qint32 ctrl = 0;
    int status = 0;
    switch (cmd) {
    // Quadratic curve: a control point, role 4, and then the end point, role 1, in turn.
    case 'q':
        role = prevRole == 4 ? 1 : 4;
        status = prevRole == 4 ? 588 : 587;
        break;
    // Cubic curve: three clicks give role 4 with control 1, role 4 with control 2, and role 1,
    // with status 589, 590 and 591. A control point left by 'q' has control 0, so after a change
    // to 'c' the next click ends the curve.
    case 'c':
        if (prevRole != 4) {
            role = 4;
            ctrl = 1;
            status = 589;
        } else if (prevCtrl == 1) {
            role = 4;
            ctrl = 2;
            status = 590;
        } else {
            role = 1;
            status = 591;
        }
        break;
    // Arc: roles 2 and 3 alternate, so an entry after role 3 begins a new pair with 2.
    case 'a':
        role = prevRole == 2 ? 3 : 2;
        status = prevRole == 2 ? 586 : 585;
        break;
    default:
        break;
    }
    e->setU8(at + Kvg::peCmd, quint8(cmd));
    e->setU8(at + Kvg::peRole, role);
    e->setI32(at + Kvg::peCtrl, ctrl);
    return status;
}
