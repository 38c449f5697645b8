// gdraw_sheet_test.cpp: paints every fill pattern, frame style, symbol and mark of the
// drawing object on a light and a dark palette into one contact sheet, written to
// "gdraw_contact_sheet.png" in the build folder for a person to look at.
#include "gdraw_fixture.h"

#include <QSaveFile>

using namespace gdrawtest;

namespace {

constexpr int halfWidth = 800;
// The rows of one half add up to this: patterns end at 408, frames at 534, symbols at 668, and the
// marks start at 686. Another row of cells needs a larger height.
constexpr int sheetHeight = 760;

struct Look {
    QColor background;
    QColor text;
    bool dark;
};

const QColor fillColour(60, 120, 200);
const QColor frameFirst(30, 30, 30);
const QColor frameSecond(230, 120, 40);
const QColor symLine(20, 40, 90);
const QColor symFill(250, 200, 60);

void heading(QPainter &p, const Look &look, int x, int y, const QString &text)
{
    p.setPen(look.text);
    p.drawText(QRectF(x, y, halfWidth - 20, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
}

// Aligned to the bottom of the cell, so the number stays below the fill and off the centre pixel
// that the test reads.
void label(QPainter &p, const Look &look, const QRectF &r, int number)
{
    p.setPen(look.text);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignBottom, QString::number(number));
}

} // namespace

// paintHalf lays out one palette's half from a left offset and returns the cells, which the test
// then samples once both halves are painted and the painter has ended.
class GdrawSheetTest : public gdrawtest::GdrawTest {
protected:
    // One half of the sheet; returns the rectangle of every pattern cell's fill.
    QVector<QRect> paintHalf(QPainter &p, int left, const Look &look)
    {
        // Has to be set before the first drawing call, since the gloss patterns look different on
        // a dark palette.
        bd.darkMode = look.dark;
        p.fillRect(left, 0, halfWidth, sheetHeight, look.background);
        QFont f = p.font();
        f.setPixelSize(10);
        p.setFont(f);

        QVector<QRect> cells;
        heading(p, look, left + 10, 4, look.dark ? QStringLiteral("dark palette: patterns 0-116")
                                                 : QStringLiteral("light palette: patterns 0-116"));
        // 117 numbers in 13 columns make 9 rows, the 9 used for y below. Numbers that are no known
        // pattern, such as 2, 50 or 100, come out as solid fills and each adds a line to the log.
        for (int pat = 0; pat <= 116; ++pat) {
            const int col = pat % 13;
            const int row = pat / 13;
            const QRectF cell(left + 10 + col * 60, 24 + row * 42, 56, 40);
            const QRectF fill(cell.x() + 2, cell.y() + 2, 52, 26);
            gdraw->drawRectInt(fill, char(pat), fillColour, 6, p);
            label(p, look, cell, pat);
            // Appended for pattern 0 as well, so the index in the list is the pattern number.
            cells.append(fill.toRect().adjusted(1, 1, -1, -1));
        }

        int y = 24 + 9 * 42 + 6;
        heading(p, look, left + 10, y, QStringLiteral("frames 1-11: radius 0, then radius 8"));
        y += 18;
        for (int radius : {0, 8}) {
            // Style 11 lies outside the valid 1 to 10 and draws nothing, so its cell shows only
            // the number.
            for (int style = 1; style <= 11; ++style) {
                const QRectF cell(left + 10 + (style - 1) * 70, y, 64, 50);
                const QRectF frame(cell.x() + 2, cell.y() + 2, 60, 34);
                gdraw->drawRahm(frame, 4, char(style), frameFirst, frameSecond, radius, p);
                label(p, look, cell, style);
            }
            y += 54;
        }

        heading(p, look, left + 10, y, QStringLiteral("symbols 1-34, fill and outline (mode 3)"));
        y += 18;
        // Two rows of 17; 17 * 46 + 10 = 792 just fits into the 800 pixels of a half.
        for (int code = 1; code <= 34; ++code) {
            const int col = (code - 1) % 17;
            const int row = (code - 1) / 17;
            const QRectF cell(left + 10 + col * 46, y + row * 56, 44, 54);
            gdraw->drawSymInt(cell.x() + 2, cell.y() + 2, 40, 40, 0, symLine, symFill, 3,
                              char(code), p);
            label(p, look, cell, code);
        }
        y += 2 * 56 + 4;

        heading(p, look, left + 10, y,
                QStringLiteral("scroll arrows 1 2 3 4, splitter grips 1 2 3 4, indicators"));
        y += 18;
        const QBrush markBg(look.dark ? QColor(70, 70, 70) : QColor(225, 225, 225));
        for (int dir = 1; dir <= 4; ++dir)
            gdraw->drawScrollSym(left + 30 + (dir - 1) * 40, y + 20, 30, 1, dir, markBg, p);
        // Set outside the save below, so it also holds for the indicators and for whatever is
        // painted with this painter afterwards.
        p.setRenderHint(QPainter::Antialiasing, false);
        gdraw->drawSplitterSym(left + 200, y + 40, 5, 1, 1, 3, markBg, p);
        gdraw->drawSplitterSym(left + 240, y + 40, 5, 1, 2, 3, markBg, p);
        gdraw->drawSplitterSym(left + 330, y + 5, 5, 1, 3, 3, markBg, p);
        gdraw->drawSplitterSym(left + 330, y + 35, 5, 1, 4, 3, markBg, p);
        p.save();
        // The indicators take no left offset, so the origin moves instead. Without the restore the
        // second half would be painted shifted.
        p.translate(left + 360, y);
        gdraw->drawScrollBarH(40, 200, 600, 150, 1, p);
        gdraw->drawScrollBarV(260, 40, 0, 160, 30, 120, p);
        p.restore();
        return cells;
    }
};

TEST_F(GdrawSheetTest, ContactSheetShowsEveryPatternFrameAndSymbol)
{
    QImage sheet(2 * halfWidth, sheetHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    const Look light{Qt::white, Qt::black, false};
    const Look dark{QColor(40, 42, 46), QColor(220, 220, 220), true};
    const QVector<QRect> lightCells = paintHalf(p, 0, light);
    const QVector<QRect> darkCells = paintHalf(p, halfWidth, dark);
    p.end();
    // The dark half was painted last and left the flag on, and TearDown does not clear it.
    bd.darkMode = false;

    // pattern 0 leaves its cell as it was; every other pattern fills it
    for (int pat = 0; pat <= 116; ++pat) {
        // The centre is well inside the 52 x 26 fill, away from the corners rounded with radius 6.
        const QPoint c = lightCells[pat].center();
        const QColor lightPixel = at(sheet, c.x(), c.y());
        const QColor darkPixel = at(sheet, darkCells[pat].center().x(), darkCells[pat].center().y());
        if (pat == 0) {
            EXPECT_EQ(lightPixel, light.background);
            EXPECT_EQ(darkPixel, dark.background);
        } else {
            EXPECT_NE(lightPixel, light.background) << pat;
            EXPECT_NE(darkPixel, dark.background) << pat;
        }
    }

    // written whole and then renamed: the same test may run in two processes at once
    const QString path = QStringLiteral(R4_BINARY_DIR) + QStringLiteral("/gdraw_contact_sheet.png");
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // The format is named because a device, unlike a path, has no suffix to take it from. Nothing
    // appears under the final name until commit; leaving earlier drops the temporary file.
    ASSERT_TRUE(sheet.save(&file, "PNG"));
    ASSERT_TRUE(file.commit()) << path.toStdString();
    QImage back(path);
    ASSERT_FALSE(back.isNull());
    // PNG keeps pixels without loss, so the whole sheet must come back equal. The conversion is
    // needed because the reader may choose another pixel format than ARGB32.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), sheet);
}
