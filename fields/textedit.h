// textedit.h: TextEdit, the program's in-place editor of multi-line fields; a text
// too long for the event record travels ahead of it in kcedata pieces.
#pragma once

#include "program/feldedit.h"

#include <QByteArray>
#include <QPlainTextEdit>

class QKeyEvent;

// One per program, made by the controller with the program's top widget as parent.
// It refuses no value. GUI thread only.
class TextEdit : public QPlainTextEdit, public FeldEdit {
    Q_OBJECT
public:
    TextEdit(R4prog *program, QWidget *parent);
    ~TextEdit() override;

    // Hides the editor; the field stays.
    void clear() override;
    Gfeld *getGfeld() override { return gfeld; }
    void init() override;
    bool sendFeld(int reason, QEvent *event, bool hide) override;
    void setGfeld(Gfeld *field, QWidget *parent, bool changed) override;
    void setNewText(QString text) override;

    // The bytes a text is sent as: UTF-8 for value type 'W', else the server's
    // character set.
    static QByteArray encode(const QString &text, char valueType);

protected:
    void keyPressEvent(QKeyEvent *ev) override;

private slots:
    void onTextChanged();

private:
    // Sends text in kcedata pieces of the field, in order.
    void sendPieces(const QByteArray &text);
};
