// wlayoutmanager.h: the window-arrangement editor of a program in its least form: a
// small panel over the program's main widget whose OK and Cancel report to the
// controller; meanwhile the user changes the arrangement with the splitter handles.
#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;
class R4prog;

class WlayoutManager : public QFrame {
    Q_OBJECT
public:
    // parent: the program's main widget, over whose top right corner the panel sits.
    WlayoutManager(R4prog *prog, QWidget *parent);

    // Set once the user moved a splitter of the arrangement while the editor is open:
    // a cancel then builds the server's arrangement again.
    bool apply() const { return applyFlag; }
    void setApply(bool on) { applyFlag = on; }

    QPushButton *okButton() const { return ok; }
    QPushButton *cancelButton() const { return cancel; }

private slots:
    void onSplitterMoved() { applyFlag = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *ev) override;

private:
    // Posts event 1010 with number to the controller.
    void report(int number);
    void place();
    // Every splitter now below the main widget marks the editor changed when moved.
    void watchSplitters();

    QPointer<R4prog> program;   // not owned
    QLabel *title = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    bool applyFlag = false;
};
