// fpasswordedit.h: a password line with an eye icon at its right end that
// shows or hides the typed text.
#pragma once

#include <QIcon>
#include <QLineEdit>
#include <QPoint>

class FPasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FPasswordEdit(QWidget *parent = nullptr);
    FPasswordEdit(const QString &text, QWidget *parent = nullptr);

    void setIcon(const QIcon &newIcon);
    bool isPlainShown() const { return plainShown; }

signals:
    void iconClick();

protected slots:
    virtual void onIconClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void init();
    void updateTextMargins();

    int iconLeft;            // px; recomputed at every paint
    bool plainShown = false;
    QPoint pressPos;
    QIcon icon;
};
