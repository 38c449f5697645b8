// progress.h: Progress, the transfer indicator of a program: a small strip on top of
// the program's window with the direction line and a bar.
#pragma once

#include "program/creators.h"

#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class R4prog;
struct ProgressInfo;

class Progress : public QWidget {
    Q_OBJECT
public:
    // Hidden until the first transfer starts.
    Progress(R4prog *prog, QWidget *parent);
    ~Progress() override;

    // 1080 start (takes the event's ProgressInfo), 1082 bytes done, 1081 end.
    bool event(QEvent *ev) override;

    // What the strip shows: "server -> local" for a download, "server <- local" for
    // an upload; the bar in per mille of the size.
    QString directionLine() const;
    int perMille() const;

private:
    void start(ProgressInfo *transfer);
    void setDone(qint64 bytes);

    std::unique_ptr<ProgressInfo> info;   // the current transfer, none between transfers
    QLabel *line;
    QProgressBar *bar;
};

class ProgressMaker : public ProgressCreator {
public:
    QWidget *newProgress(R4prog *prog, QWidget *parent) override;
};

// Registers the indicator with the controller's creators (once, at start-up).
void registerProgressCreator();
