// ficoedit.h: FicoEdit, the icon editor window: the canvas with its tool, pattern,
// frame, line, symbol and emoji buttons, layer and zoom buttons, the parameter panel,
// previews, element list and status row; the icon's files and the tool settings.
// GUI thread; the connection reaches only the data side (FicoEditData).
#pragma once

#include "iconeditor/ficosettings.h"
#include "net/records/kcwclasses.h"

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Conv;
class EventFile;
class FicoWidget;
class Flist;
class Gdraw;
class Gknopf;
class KcficoeditClass;
class KcficoeditfktClass;
class KcflistClass;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QLayout;
class QStackedWidget;
class QTabWidget;
class R4prog;
class R4winClass;
class TitelWidget;
struct FicoEditData;
struct kceeventTyp;
struct kcgknopfTyp;

class FicoEdit : public QWidget {
    Q_OBJECT
public:
    static constexpr int knopfEvent = 1072;   // local event of the window's buttons
    static constexpr int fileEvent = 1041;    // the icon file has arrived (from the controller)
    static constexpr int pages = 17;           // parameter pages of tools 3..19

    // The editor of record (taken: it lives in the data side) in win, whose widget is
    // parent.
    FicoEdit(KcficoeditClass *record, R4winClass *win, R4prog *prog, QWidget *parent);
    ~FicoEdit() override;

    void init();
    void initAll();
    void eventKnopf(const kceeventTyp *rec);
    void sendActive();
    void setTiwidget(R4winClass *win);
    QWidget *setParm(int page, int row, char kind, int field, int minimum, int maximum, int width, int text);
    void setParmWidget(int tool, bool change);
    void showParmPos(double x, double y);
    // The position fields' texts (showParmPos shows them only) become the values.
    void takeParmPos();
    void showParmWH(double w, double h);
    void setZoom();
    void setEbeneAktiv(int layer);
    void setBaseCursor();
    void setFeld(KcflistClass *list, int column);
    void showFeld(QWidget *w);

    // Files, settings and server functions.
    QString setCliPfad(const QString &serverPath);
    void loadFile(const QString &path);
    bool saveFiles();
    void icoEditFkt(const KcficoeditfktClass *rec);
    void setIcoChanged(bool changed);
    void aktRead();
    void aktSave();
    EventFile *getNewFev() const;

    // What the controller and the canvas read.
    std::shared_ptr<FicoEditData> data() const { return dataSide; }
    qint32 evnr() const { return winEvnr; }
    R4prog *program() const { return prog; }
    FicoWidget *canvas() const { return canvasWidget; }
    FicoWidget *preview(int i) const { return previews[i == 0 ? 0 : 1]; }
    Flist *elementList() const { return list; }
    FicoSettings akt;
    quint8 changed = 0;
    quint8 loaded = 0;
    // The icon's name, server path and size fields of the opening record.
    QString iconName() const;
    QString serverPath() const;
    QSize recordSize() const;
    QString localPath() const;
    QString settingsPath() const;
    // The four file names of a save: local vector, local PNG, server vector, server PNG;
    // empty when no file has arrived or a name is no plain file name.
    QStringList saveNames() const;
    Gknopf *knopf(int number) const { return knopfMap.value(number); }
    Gknopf *selection(int group) const { return selMap.value(group); }
    QStackedWidget *pageStack() const { return stack; }
    int parmPage() const { return currentPage; }
    // The position fields of the page on show (null where it has none).
    QWidget *parmPosX() const { return posX; }
    QWidget *parmPosY() const { return posY; }
    QLabel *functionLabel() const { return fktLabel; }
    QLabel *statusLabel() const { return stLabel; }
    QRectF zoomRect() const { return zoomRectF; }
    QWidget *pageWidget(int page, int row) const;
    static int parmRowCount();
    // canvas editing: the title bar's undo (801) and redo (802) buttons, null without a title bar
    Gknopf *undoButton() const;
    Gknopf *redoButton() const;

    // --- reference icons from the program's colour record
    // Writes and uploads b01.png .. b00.png and their blank_ variants from this icon.
    void erzBerIcons();
    bool referenceRunning() const { return refRunning; }
    // While a run of editor of prog lets events through, action (which would close the
    // window or end the program) waits for the run's end; false when no run holds it.
    // It then runs from the event loop, unless context has gone by then.
    static bool deferWhileRunning(R4prog *prog, QObject *context, std::function<void()> action);

protected:
    bool event(QEvent *e) override;
    QSize sizeHint() const override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QLabel *newLabel(int text, QLayout *layout, Qt::Alignment alignment);
    void newTab(QTabWidget *tabs, int text, QLayout *layout);
    QIcon *newIconMus(char pattern);
    QIcon *newIconRah(char style);
    QIcon *newIconLin(char style);
    QIcon *newIconSym(char symbol);
    QIcon *newIconCol(const QColor &colour);
    Gknopf *addKnopf(int number, int text, bool stateIcons, QWidget *parent);
    Gknopf *addIconKnopf(int number, QIcon *icon, const QString &caption, const QString &tip, QWidget *parent);
    void buildParms();
    void markSelection(int number);
    // Shows the button of a saved value as chosen, else the group's first; true for the first case.
    bool selectSaved(int group, int number);
    void applyZoom();
    // Fills the window's widget below its title bar.
    void place();
    void doResize();
    QString tx(int n) const;
    QString ltx(int n) const;

    R4prog *prog = nullptr;
    Conv *conv = nullptr;
    Gdraw *gdraw = nullptr;
    R4winClass *window = nullptr;
    qint32 winEvnr = 0;
    std::shared_ptr<FicoEditData> dataSide;   // holds the opening record
    QPointer<TitelWidget> titel;
    QPointer<QObject> titelBar;   // the same bar, for the event filter
    Flist *list = nullptr;
    QFont *font = nullptr;
    QIcon *pickerIcon = nullptr;
    QPointer<Gknopf> changedKnopf;
    QPointer<Gknopf> undoKnopf;
    QPointer<Gknopf> redoKnopf;
    Kc_wknoClass titelKno[4];                  // read again by the title buttons
    QMap<int, Gknopf *> knopfMap;
    QMap<int, Gknopf *> selMap;
    FicoWidget *canvasWidget = nullptr;
    FicoWidget *previews[2] = {};
    QLabel *parmTitel = nullptr;
    QGridLayout *grids[pages] = {};
    QString pageTitles[pages];
    quint8 pageFlags[pages] = {};
    QStackedWidget *stack = nullptr;
    QWidget *posX = nullptr;
    QWidget *posY = nullptr;
    QWidget *fieldW = nullptr;
    QWidget *fieldH = nullptr;
    QList<QWidget *> pageWidgets[pages];
    QLabel *fktLabel = nullptr;
    QLabel *stLabel = nullptr;
    QLabel *cursorLabel = nullptr;
    double spacing = 0;
    QRectF iconRect;
    std::vector<std::unique_ptr<QIcon>> ownIcons;
    QColor bgColour, mod76, white, black, musColour, mod67, mod68, mod69, mod70;
    double iconW = 0;
    double iconH = 0;
    QRectF imageRect;
    double zoomW = 0;
    double zoomH = 0;
    QRectF zoomRectF;
    int currentPage = 0;
    QCursor cursor;
    // reference icons: the run's flag and what waits for its end
    bool refRunning = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterRun;
    void runDeferred();
};
