// headerview.h: HeaderView, the column header of a list window that reports a click
// on a column to the server. Nothing in the client makes one yet.
#pragma once

#include <QHeaderView>

struct FlistData;
class R4prog;

class HeaderView : public QHeaderView {
    Q_OBJECT
public:
    // list: the list whose columns the header shows (not owned).
    HeaderView(R4prog *program, FlistData *list, QWidget *parent = nullptr);

protected:
    // A release on a column: event record of the list, the column's visual index
    // as sub-number, kind 7, sub-kind 2.
    void mouseReleaseEvent(QMouseEvent *ev) override;

private:
    R4prog *prog = nullptr;
    FlistData *list = nullptr;
};
