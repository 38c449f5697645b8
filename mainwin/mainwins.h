// mainwins.h: the main window: the list of running programs and the client's own pages;
// it opens and ends program slots.
#pragma once

#include <QMainWindow>

class EventPende;

class Mainwins : public QMainWindow {
    Q_OBJECT
public:
    explicit Mainwins(QWidget *parent = nullptr);
    ~Mainwins() override;

    bool eventFilter(QObject *watched, QEvent *ev) override;

    // Ends the program of a slot: quits its connection thread (waiting at most
    // 5000 ms), deletes controller and connection and empties the slot.
    void closeProg(int slot);
};
