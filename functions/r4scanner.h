// r4scanner.h: the scanner panel: a choice of scanners, start and stop buttons and
// the log of what the scanner program reported.
#pragma once

#include "functions/r4twain_ipc.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QProcess;
class QPushButton;
class QVBoxLayout;
class R4prog;
struct kccfileTyp;

class R4Scanner : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *targetFolder = "C:/r4dwo/Scanner";

    R4Scanner(R4prog *program, QWidget *parent = nullptr);
    // Ends the scanner-program processes this panel started, then the link.
    ~R4Scanner() override;

    bool event(QEvent *ev) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

    void init();
    // Empties the scanner box, the placeholder entry included.
    void clearScanners();
    // Requests the scanner program from the server when it is not where it belongs.
    void initR4Twain();
    // Where the scanner program is expected on this machine.
    static QString r4twainPath();
    // The scanner program's path on the application server (a build setting).
    static QString r4twainServerPath();
    // The download request of the scanner program, all fields not named zero.
    static kccfileTyp downloadRecord(qint32 evnr, const QString &localPath);

    R4Twain_ipc &getLink() { return link; }
    const QStringList &getLogLines() const { return logLines; }

    // Scanner-program processes started for this panel; ended with it. Only
    // processes the panel holds itself are ended: a bare process id may be reused.
    QList<QPointer<QProcess>> processes;

private slots:
    void onBtnClicked();

private:
    R4prog *program;                    // not owned
    R4Twain_ipc link;
    QStringList logLines;
    QVBoxLayout *layout = nullptr;      // these belong to the panel
    QComboBox *scannerBox = nullptr;
    QPushButton *startButton = nullptr;
    QPushButton *stopButton = nullptr;
    QLabel *logLabel = nullptr;
};
