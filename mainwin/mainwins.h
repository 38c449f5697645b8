// mainwins.h: the main window: the list of running programs and the client's own pages;
// it opens and ends program slots.
#pragma once

#include <QMainWindow>

class EventNewProg;
class EventPende;

class Mainwins : public QMainWindow {
    Q_OBJECT
public:
    explicit Mainwins(QWidget *parent = nullptr);
    ~Mainwins() override;

    bool eventFilter(QObject *watched, QEvent *ev) override;

    // Opens the first free slot for a program the server starts on a new connection:
    // a controller with a copy of the program record, its Sercom in a thread named
    // "Sercom slot" and the slot number, which is then asked to connect.
    void newProg(EventNewProg *ev);

    // Ends the program of a slot: quits its connection thread (waiting at most
    // 5000 ms), deletes controller and connection and empties the slot. With
    // keepClient 0 an empty slot list ends the client (lastProgramEnded), except
    // in print-server mode, which waits for its next connection.
    void closeProg(int slot, int keepClient = 0);

signals:
    // No program is left; start-up connects it to the application's quit.
    void lastProgramEnded();
};
