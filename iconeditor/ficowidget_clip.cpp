// ficowidget_clip.cpp: the clipboard's forms of the icon editor: element records back to
// back under the MIME type "kk/kvg", and images scaled to the icon on pasting. The
// records pasted go through the same checked parser as a vector icon file: a paste
// never reads outside the clipboard's bytes, whoever put them there.
#include "iconeditor/ficowidget.h"

#include "functions/flist.h"
#include "iconeditor/ficoedit.h"

#include "core/dwoprt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMutexLocker>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

QByteArray FicoWidget::clipboardRecords(const QList<elemintTyp *> &entries)
{
    QByteArray out;
    for (const elemintTyp *entry : entries) {
        if (!entry || !entry->e || entry->e->kind() == Kvg::Image)
            continue;
        out.append(recordBytes(*entry->e));
    }
    return out;
}

std::vector<std::unique_ptr<elemTyp>> FicoWidget::clipboardElements(const QByteArray &data, QString *why)
{
    std::vector<std::unique_ptr<elemTyp>> out;
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    const Kvg::Parsed parsed = Kvg::parseRecords(bytes, size_t(data.size()));
    QString reason = parsed.ok ? QString() : QString::fromStdString(parsed.reason);
    for (const Kvg::Record &r : parsed.records) {
        if (r.kind == Kvg::Image) {
            // an image travels as an image, never as a record: its bytes would land
            // where the element keeps its decoded picture
            reason = QStringLiteral("image record at byte ") + QString::number(r.offset);
            break;
        }
        auto e = std::make_unique<elemTyp>(r.length);
        std::memcpy(e->data(), bytes + r.offset, r.length);
        out.push_back(std::move(e));
    }
    if (why)
        *why = reason;
    return out;
}

QImage FicoWidget::pasteScaled(const QImage &image, QSize icon)
{
    if (image.isNull() || icon.width() <= 0 || icon.height() <= 0)
        return image;
    const int iw = image.width();
    const int ih = image.height();
    if (iw <= icon.width() && ih <= icon.height())
        return image;
    // cover the icon: the side that is relatively shorter fills it
    double f = std::min(double(iw) / icon.width(), double(ih) / icon.height());
    double nw = iw / f;
    double nh = ih / f;
    if (nw > maxPasteSide || nh > maxPasteSide) {
        // a very long, thin image would become a huge picture: fit it in instead
        f = std::max(double(iw) / icon.width(), double(ih) / icon.height());
        nw = iw / f;
        nh = ih / f;
    }
    const int w = std::max(1, int(nw));
    const int h = std::max(1, int(nh));
    QImage out(w, h, QImage::Format_ARGB32);
    out.fill(0);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(0, 0, w, h), image);
    return out;
}

std::unique_ptr<elemintTyp> FicoWidget::takeElem(elemintTyp *entry)
{
    std::unique_ptr<elemintTyp> out;
    auto it = std::find_if(elems.begin(), elems.end(), [entry](const std::unique_ptr<elemintTyp> &p) {
        return p.get() == entry;
    });
    if (it == elems.end())
        return out;
    out = std::move(*it);
    elems.erase(it);
    for (int i = marked.size() - 1; i >= 0; --i)
        if (marked.at(i).entry == entry)
            marked.removeAt(i);
    removeRow(entry);
    return out;
}

void FicoWidget::clipboardSetMarked()
{
    QClipboard *clip = QGuiApplication::clipboard();
    QByteArray records;
    for (const markedTyp &m : qAsConst(marked)) {
        elemintTyp *entry = m.entry;
        if (!entry || !entry->e)
            continue;
        if (ListRow *row = rowOf(entry)) {
            // the row shows unmarked from now on; the element itself stays marked
            QMutexLocker lock(&elementList->rowMutex);
            row->header->marked = 0;
            elementList->repaintPending = 1;
        }
        if (entry->e->kind() == Kvg::Image) {
            if (clip && !entry->e->image.isNull())
                clip->setImage(entry->e->image);
        } else {
            records.append(recordBytes(*entry->e));
        }
    }
    if (elementList)
        elementList->update();
    if (!records.isEmpty() && clip) {
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(clipboardType), records);
        clip->setMimeData(mime);
    }
}

int FicoWidget::clipboardGet()
{
    QClipboard *clip = QGuiApplication::clipboard();
    const QMimeData *mime = clip ? clip->mimeData() : nullptr;
    if (!mime)
        return 0;
    int pasted = 0;
    if (mime->hasImage()) {
        const QImage img = qvariant_cast<QImage>(mime->imageData());
        if (!img.isNull()) {
            const QImage scaled = pasteScaled(img.convertToFormat(QImage::Format_ARGB32), QSize(int(iconW), int(iconH)));
            if (elemintTyp *entry = elemNewImg(&scaled, 0, 0)) {
                elemUdin(entry, 1);
                ++pasted;
            }
        }
    }
    if (mime->hasFormat(QString::fromLatin1(clipboardType))) {
        QString why;
        auto elements = clipboardElements(mime->data(QString::fromLatin1(clipboardType)), &why);
        const int layer = std::clamp(int(settings().layer), 0, 7);
        for (auto &e : elements) {
            e->setU8(Kvg::eLayer, quint8(layer));
            eliInsert(newEli(e.release()), true);
            ++pasted;
        }
        if (!why.isEmpty())
            DwoPrt::write(QStringLiteral("FicoWidget: pasted elements end at a bad record: ") + why, 'I');
    }
    if (pasted)
        showAll();
    return pasted;
}
