// logwindow.h: the window that shows the client's own log and keeps following it.
#pragma once

#include <QWidget>

class FFileReader;

class LogWindow : public QWidget {
    Q_OBJECT
public:
    // A top-level window on the log file path; owner (may be null) deletes it.
    explicit LogWindow(const QString &path, QWidget *owner = nullptr);

    // Reads the first chunk and scrolls to the end, from where the rest follows; when
    // the log cannot be read the view says so. Called once the window is shown, so the
    // view knows its height.
    void load();

    FFileReader *reader() const { return view; }

private:
    QString path;
    FFileReader *view;
};

// Opens the log window on the current log (the main window's log action): built on
// first use, shown and raised again later. The window lives until owner goes.
LogWindow *showLogWindow(QWidget *owner);
