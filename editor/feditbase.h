// feditbase.h: FeditBase, the frame of a source editor: the gutter with line numbers
// and mark icons, the editor, the overview strip of check errors, and the bar below
// with the search and replace fields, their buttons and the line-number field.
#pragma once

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QVector>
#include <QWidget>

class Conv;
class Fedit;
class QLineEdit;
class R4prog;

class FeditBase : public QWidget {
    Q_OBJECT
public:
    static constexpr int barButtons = 18;
    enum Mark { Breakpoint, Todo, Flag, DebugLine, StackLine, Warning, Alarm, Error, MarkCount };

    FeditBase(Fedit *editor, QWidget *parent);
    ~FeditBase() override;
    // Builds the bar.
    void init();

    void setBaseCursor(double x, double y);
    // The gutter click at a point: kind 8, sub-kind 21 left half, 20 right, the line.
    void sendMouseEvent(double x, double y);
    void setLineNumber(int n);
    QSize sizeHint() const override;

    // Geometry, pixels.
    double gutterWidth() const { return W; }
    double textAreaHeight() const { return textHeight; }
    double textAreaWidth() const { return textWidth; }
    double stripWidth() const { return strip; }
    double barHeight() const { return barH; }
    double iconSize() const { return f; }
    double columnA() const { return xA; }
    double columnB() const { return xB; }
    double columnC() const { return xC; }
    double markX() const { return overviewX; }
    double margin() const { return rand; }
    // The block the overview strip shows at height y, and the height of a block.
    int stripBlock(double y) const;
    double stripY(int block) const;
    // The heights at which the overview strip draws its marks, one per pixel row that has
    // any, made from the editor's error lines when first asked after a change.
    const QVector<int> &stripMarks() const;
    // The error lines or the document's lines changed: the strip's heights are made anew
    // and the strip is repainted.
    void noteStripChanged();
    // The tool tip's text at a point (empty: none).
    QString toolTipAt(double x, double y) const;

    const QList<QWidget *> &buttons() const { return knoepfe; }
    QLineEdit *lineField() const { return lineEdit; }
    QLineEdit *searchField() const { return suchEdit; }
    QLineEdit *replaceField() const { return tauschEdit; }
    QWidget *bar() const { return barWidget; }
    const QIcon &markIcon(Mark m) const { return icons[m]; }

public slots:
    void onSuchTextEdited(const QString &text);
    void onLineTextEdited(const QString &text);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QString messagesText(int block) const;
    // A mark's icon at the icon size, drawn as QIcon::paint draws it (left-aligned and
    // vertically centred in its square) into a pixmap of that square.
    const QPixmap &markPixmap(Mark m) const;
    // The overview strip's column, pixels.
    QRect stripRect() const;

    R4prog *prog;
    Conv *conv;
    Fedit *editor;
    QFont font;
    QCursor cursor;
    QIcon icons[MarkCount];
    int visLines = 0;
    int visCols = 0;
    double lineH = 0;
    double charW = 0;
    double numberW = 0;
    double textHeight = 0;
    double textWidth = 0;
    double strip = 0;
    double W = 0;
    double d = 0;
    double f = 0;
    double xA = 0, xB = 0, xC = 0;
    double overviewX = 0;
    double numberRight = 0;
    double barH = 0;
    double rand = 0;
    QBrush gutterBrush;
    QColor numberLight;
    QColor numberColour;
    QWidget *barWidget = nullptr;
    QList<QWidget *> knoepfe;
    QLineEdit *lineEdit = nullptr;
    QLineEdit *suchEdit = nullptr;
    QLineEdit *tauschEdit = nullptr;
    // The strip's heights: a blink of the cursor repaints the frame, and a look-up of
    // every error line's block on each paint cost more than the paint.
    mutable QVector<int> stripYs;
    mutable bool stripValid = false;
    // The icons scaled once for their square: scaling an icon for each mark at each paint
    // cost the GUI thread tens of milliseconds with thousands of marked lines.
    mutable QPixmap markPixmaps[MarkCount];
    mutable int markPixmapSide = -1;
    // The document's line count to the strip; ended before the editor, a child, goes.
    QMetaObject::Connection linesChanged;
};
