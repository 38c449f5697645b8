// fontmeasure.cpp: the metrics and character widths of the kcrfsize reply.
#include "net/fontmeasure.h"

#include "core/conv.h"
#include "net/wire/kcb.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Stores v as 8 little-endian bytes whatever the host's byte order. Nothing is checked here: the
// caller must ensure that offset + 8 stays within buf.
void putDouble(QByteArray &buf, int offset, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    qToLittleEndian<quint64>(bits, reinterpret_cast<uchar *>(buf.data()) + offset);
}
} // namespace

void measureFsize(FsizeJob &job, QFont font, const Conv &conv)
{
    // The fixed offsets below rely on this length check; a missing or short reply is left
    // untouched.
    if (!job.reply || quint32(job.reply->size()) < kcrfsizeLen)
        return;
    QByteArray &r = *job.reply;
    if (job.sizeMm > 0) {
        // Rounded up to whole pixels, so 12.1 becomes 13; a result outside 1 to 9999 leaves the
        // font's own size in force.
        const double px = std::ceil(conv.mm2pixV(job.sizeMm));
        if (px >= 1 && px < 10000)
            font.setPixelSize(int(px));
    }
    QFontMetricsF fm(font);
    // A font sized in points reports -1 as its pixel size, so QFontInfo supplies the size really
    // in use.
    const double pixelSize = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    putDouble(r, 24, pixelSize);
    putDouble(r, 64, conv.pix2mmV(pixelSize));
    putDouble(r, 72, conv.pix2mmH(fm.ascent() + fm.descent()));
    putDouble(r, 80, conv.pix2mmV(fm.ascent()));
    putDouble(r, 88, conv.pix2mmV(fm.descent()));
    putDouble(r, 96, conv.pix2mmV(fm.leading()));
    putDouble(r, 104, conv.pix2mmV(fm.height() + std::fabs(fm.leading())));

    const bool vertical = job.mode == 2 && job.vertical;
    // Characters beyond the reply's width slots are dropped, from the sum too.
    const int n = std::min(job.chars.size(), int(kcrfsizeMaxWidths));
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double px = fm.horizontalAdvance(job.chars.at(i));
        const double mm = vertical ? conv.pix2mmV(px) : conv.pix2mmH(px);
        putDouble(r, int(kcrfsizeWidths) + 8 * i, mm);
        sum += mm;
    }
    // even modes report the average width in the first slot; the sum stays measured
    if (job.mode % 2 == 0)
        putDouble(r, int(kcrfsizeWidths), conv.pix2mmH(Conv::getZb(&fm)));
    putDouble(r, 112, sum);
}
