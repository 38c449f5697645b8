// feditdiff.h: FeditDiff, the compare-and-merge view of a source editor: the editor's
// text beside another version of its file, aligned row by row, with the differences
// marked in a gutter, taken over run by run and written back into the editor.
#pragma once

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QVector>
#include <QWidget>

class Conv;
class Fedit;
class FeditDiff;
class Gknopf;
class QIcon;
class QLabel;
class QTextDocument;
class R4prog;
struct basedataTyp;

// The record of one line (block) of either pane; the document owns it.
struct BlockData : public QTextBlockUserData {
    enum : qint16 { Unchanged = 0, Changed = 1, OnlyCurrent = 2, OnlyOther = 3 };
    enum : qint16 { RunStart = 0x1, TakenOver = 0x2 };
    qint16 kind = Unchanged;
    qint16 flags = 0;
    qint32 lineNr = 0;   // 1-based in its own version at loading; 0 on a placeholder
    QVector<QTextLayout::FormatRange> ranges;   // changed fragments inside the line
};

// One pane of the view: paints the line backgrounds of the marked lines under the text.
class PlainEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    PlainEdit(FeditDiff *view, QWidget *parent);
    QPointF getContentOffset() const { return contentOffset(); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    FeditDiff *view;
};

// A top-level window of its own (no parent), owned and deleted by its editor; between
// two comparisons it is only hidden. GUI thread only.
class FeditDiff : public QWidget {
    Q_OBJECT
public:
    // Local event types the view takes.
    static constexpr int fileArrivedType = 1040;
    static constexpr int knopfType = 1071;

    FeditDiff(Fedit *editor, QWidget *parent);
    ~FeditDiff() override;

    void init();

    bool event(QEvent *e) override;
    QSize sizeHint() const override { return QWidget::sizeHint(); }

    // ---- loading and comparing
    void loadDiffFile(const QString &path);
    void findDiffs(const QString &current, const QString &other);
    int blockInsert(int position, const QString &text, QTextDocument *document, int kind);
    void blockMark(int position, const QString &text, QTextDocument *document, int kind);
    void markLine(int position, const QString &text, QTextDocument *document, int type);
    void initBlockData(QTextDocument *document);
    void setRanges(QTextDocument *document);

    // ---- rows and positions (y in the view's pixels)
    QTextBlock getOrgBlock(double y) const;
    double getOffsetY() const;
    QTextBlock getFirstVisibleBlock(QPlainTextEdit *pane, int &cursorBlock) const;

    // ---- taking over and writing back
    bool copyDifBlock(double y);
    void copyChange(QTextBlock line);
    void getAllChanges();
    void nextDiff(int n);
    // Writes the taken-over lines into the editor's document as one undo step. When the
    // editor's text changed since the comparison nothing is written: the user is told and
    // the view compares again. True when written.
    bool saveOrg();

    void setDiffCursor(double x, double y);
    void setOrgChanged(bool changed);
    void savePosMain();

    // ---- what the panes and the tests read
    PlainEdit *orgPane() const { return orgEdit; }
    PlainEdit *diffPane() const { return diffEdit; }
    QTextDocument *orgDocument() const { return orgDoc; }
    QTextDocument *diffDocument() const { return diffDoc; }
    Gknopf *knopf(int number) const;   // 1..7
    QLabel *orgCaption() const { return orgLabel; }
    QLabel *diffCaption() const { return diffLabel; }
    bool isLoaded() const { return loaded; }
    bool isOrgChanged() const { return orgChanged; }
    int currentDiff() const { return aktDiff; }
    QString comparedPath() const { return diffPath; }
    QString comparedName() const { return diffName; }
    double rowHeight() const { return lineHeight; }
    double gutterRight() const { return gutterWidth; }
    // The background of a marked line by its record (no colour: an unmarked line).
    QColor lineBackground(const BlockData *d) const;
    // The gutter icon of a line's run, or null.
    QIcon *gutterIcon(const BlockData *d) const;
    QTextCharFormat currentFormat() const { return orgFormat; }
    QTextCharFormat otherFormat() const { return diffFormat; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

public slots:
    void onUpdateRequest(const QRect &rect, int dy);
    void onModificationChanged(bool changed);

private:
    void doKnopf(int number);
    void resetChangedState();

    R4prog *prog = nullptr;
    Conv *conv = nullptr;
    basedataTyp *base = nullptr;
    Fedit *editor = nullptr;

    QLabel *orgLabel = nullptr;
    QLabel *diffLabel = nullptr;
    PlainEdit *orgEdit = nullptr;
    PlainEdit *diffEdit = nullptr;
    QTextDocument *orgDoc = nullptr;    // the panes' documents, null until the first load
    QTextDocument *diffDoc = nullptr;

    QString diffPath;
    QString diffName;
    bool loaded = false;
    bool orgChanged = false;
    // The editor document's revision the left pane was copied from: the line numbers
    // of the taken-over runs hold only for that text.
    int orgRevision = -1;

    QCursor mouseCursor;   // the view's pointer shape
    QFont font;                        // the editor's
    QIcon *icoChanged = nullptr;       // the program's icon cache owns the four icons
    QIcon *icoInserted = nullptr;
    QIcon *icoDeleted = nullptr;
    QIcon *icoTaken = nullptr;
    Gknopf *saveKnopf = nullptr;
    QVector<Gknopf *> knoepfe;         // buttons 1..7 at 0..6
    int aktDiff = 0;

    double lineHeight = 0;
    double numWidth = 0;
    double pad = 0;
    double iconSize = 0;
    double gutterWidth = 0;
    double orgNumWidth = 0;
    double iconLeft = 0;
    double diffNumWidth = 0;
    double mmPix = 0;

    QBrush gutterBrush;
    QColor numColour;        // the left pane's cursor line
    QColor numColourLight;   // every other number
    QColor takenColour;      // taken-over lines; the current difference's gutter row
    QColor paneColour;
    QColor kind1Colour, kind2Colour, kind3Colour;
    QTextCharFormat orgFormat;    // changed fragments of the current version
    QTextCharFormat diffFormat;   // and of the comparison version

    friend class PlainEdit;
};
