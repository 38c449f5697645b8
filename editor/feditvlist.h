// feditvlist.h: the completion popup of a source editor: a list of three columns (name,
// type text, description) below the cursor's line that narrows by the letters typed and
// hands the chosen entry to the editor; and Vlist, one entry of such a list.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

class Fedit;
class QKeyEvent;
class R4prog;

// One completion entry.
struct Vlist {
    // kinds: what the entry is; the popup's colours and the insertion go by them
    enum : qint32 {
        Sbez = 1,            // record designator
        Var = 4,             // variable
        SbezFeld = 8,        // field of a record designator
        StructFeld = 0x10,   // field of a structure variable
        Konst = 0x200,       // constant
        Template = 0x800,    // code template
        FktAllg = 0x1000,    // library function of the general group
        Fkt = 0x2000,        // any other library function, text-table entry
        Methode = 0x4000,    // body of one of the program's classes
        Keyword = 0x8000,
    };
    QString name;
    QString typ;
    QString text;
    void *ref = nullptr;   // the body of a method or of a local variable
    qint32 kind = 0;
    qint32 index = -1;     // template or field position
    qint32 matchPos = -1;  // where the filter text stands in the name
};

// True when a's name sorts before b's: case-sensitive, by UTF-16 unit.
bool vlistCompare(const Vlist *a, const Vlist *b);

class FeditVlist : public QWidget {
    Q_OBJECT
public:
    FeditVlist(Fedit *editor, QWidget *parent);
    ~FeditVlist() override;

    void clearVlist();
    void addVlist(const Vlist *entry);
    // Sorts the entries by name.
    void sortVlist();
    // Geometry for count entries below the cursor's row of the visible text; opens the
    // popup with the keyboard focus.
    void init(int count, int cursorRow);
    void filtern();
    bool eventKey(QKeyEvent *e);

    // What the editor and the tests read.
    const QList<Vlist *> &entries() const { return all; }
    const QList<Vlist *> &current() const { return *cur; }
    const QString &filter() const { return filterText; }
    int currentRow() const { return aktRow; }
    int topRow() const { return firstRow; }
    int rowCount() const { return rows; }
    double rowHeight() const { return rowH; }
    double xOffset() const { return xOff; }
    double yOffset() const { return yOff; }
    double xMaximum() const { return xMax; }
    double yMaximum() const { return yMax; }
    // The entry of the current row; null when the current list is empty.
    Vlist *currentEntry() const;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QColor kindColour(qint32 kind) const;
    void choose(QChar c);
    void rowUp(int to);
    void rowDown(int to);
    void dragScroll(const QPointF &pos);

    Fedit *editor;
    R4prog *prog;
    QList<Vlist *> all;        // owned
    QList<Vlist *> filtered;   // into all
    const QList<Vlist *> *cur = &all;
    QString filterText;
    int longName = 0, longTyp = 0, longText = 0;
    int rows = 0, aktRow = 0, firstRow = 0;
    double rowH = 16, zb = 8, margin = 2, viewW = 0, listH = 0, totalH = 0;
    double nameW = 0, typW = 0, textW = 0, typX = 0, textX = 0, totalW = 0;
    double xOff = 0, yOff = 0, xMax = 0, yMax = 0;
    bool dragging = false;
    QPointF lastPos;
    QFont font;
    QBrush bgBrush, rowBrush;
    QColor konstCol, tplCol, varCol, otherCol, typCol, textCol, matchBg, matchFg, frameCol;
};
