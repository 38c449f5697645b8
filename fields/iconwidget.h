// iconwidget.h: IconWidget, a square that shows an icon.
#pragma once

#include <QWidget>

class QIcon;

// Paints its icon (not owned; may be null) into the square of side size at its
// top-left corner. GUI thread.
class IconWidget : public QWidget {
    Q_OBJECT
public:
    IconWidget(QIcon *icon, int size, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(size, size); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QIcon *icon;
    int size;
};
