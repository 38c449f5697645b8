// fwebv.h: the web view of a program window: the browser that the web-view module
// makes, filling the window below its title bar, and the record it was opened with.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class KcfwebvClass;
class QUrl;
class R4prog;
class R4winClass;

class Fwebv : public QWidget {
    Q_OBJECT
public:
    // A view for win in parent (win's widget, which owns it), showing an empty page.
    // It takes record and joins nothing: the controller lists it; it leaves the
    // controller's list of web views itself when it goes. Without the module (logged
    // once) it stays an empty, labelled area; where the engine cannot start (as root
    // without its sandbox) it shows why and tells the server.
    Fwebv(KcfwebvClass *record, R4prog *prog, R4winClass *win, QWidget *parent);
    ~Fwebv() override;

    qint32 getEvnr() const { return evnr; }
    KcfwebvClass *getRecord() const { return record.get(); }
    R4winClass *getWindow() const { return win; }
    // The module's browser; null without the module.
    QWidget *browser() const { return view.data(); }
    void load(const QUrl &url);

signals:
    void loadFinished(bool ok);
    void titleChanged(const QString &title);

protected:
    bool eventFilter(QObject *watched, QEvent *ev) override;
    void resizeEvent(QResizeEvent *ev) override;

private:
    // Takes the window's widget below its title bar.
    void fitWindow();
    // The browser cannot show anything (its engine may not start, or its process
    // ended): the view shows text instead, and the server hears of it once.
    void showFailure(const QString &text);
    // Logs the failure and sends the server an error record naming the view (and
    // the address it was to load).
    void reportFailure(const QString &url);

    qint32 evnr = 0;
    std::unique_ptr<KcfwebvClass> record;
    R4prog *prog;
    R4winClass *win;               // not owned; it outlives its widget and so this view
    QPointer<QWidget> titel;       // the window's title bar, when it has one
    QPointer<QWidget> view;        // the browser, a child of this view
    QPointer<QWidget> missing;     // the label shown instead when there is no browser
    QString failure;               // why the browser cannot show anything; empty while it can
};

// Registers the creator by which the program controller makes and commands web views.
void registerWebviewCreator();
