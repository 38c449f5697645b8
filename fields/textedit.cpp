// textedit.cpp: the multi-line editor: look, placement, length limit, keys and the
// commit, with the kcedata pieces of a long text.
#include "fields/textedit.h"

#include "core/conv.h"
#include "fields/feldsend.h"
#include "graphics/gfeld.h"
#include "graphics/gfeldcell.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextCursor>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int inlineMax = 256;        // the event record's text area
constexpr quint8 inputLongText = 0x40;

} // namespace

TextEdit::TextEdit(R4prog *program, QWidget *parent) : QPlainTextEdit(parent)
{
    prog = program;
    if (prog)
        installEventFilter(prog);
    connect(this, &QPlainTextEdit::textChanged, this, &TextEdit::onTextChanged);
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    init();
    hide();
}

TextEdit::~TextEdit()
{
    if (prog)
        prog->forgetEditor(this);
}

void TextEdit::init()
{
    if (prog) {
        auto c = [this](int code) { return prog->getModCol(char(code)).name(); };
        setStyleSheet(QStringLiteral("QPlainTextEdit { margin:0 0 0 0px; padding:0 0 0 0px; border: 1px; "
                                     "border-style:solid; border-color:")
                      + c(-121) + QStringLiteral(";  color:") + c(-54) + QStringLiteral(";background-color:")
                      + c(-53) + QStringLiteral("; selection-background-color:") + c(-79)
                      + QStringLiteral("; selection-color:") + c(-98)
                      + QStringLiteral(";}QScrollBar::handle:vertical{background:") + c(-70)
                      + QStringLiteral(";}QScrollBar::handle:horizontal{background:") + c(-70)
                      + QStringLiteral(";}"));
    }
    setFocusPolicy(Qt::StrongFocus);
    setCursorWidth(2);
    setTabChangesFocus(true);
    setAcceptDrops(true);
    setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QStringLiteral("  ")));
}

void TextEdit::clear()
{
    hide();
    if (prog && prog->aktEdit == this)
        prog->setEditedField(nullptr);
}

void TextEdit::setGfeld(Gfeld *field, QWidget *parent, bool changedNow)
{
    if (!field)
        return;
    gfeld = field;
    lines = field->lines;
    setParent(parent);
    if (field->font)
        setFont(*field->font);
    setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QStringLiteral("  ")));
    const QRect box = feldBoxInLayout(field);
    setFixedSize(box.size());
    move(box.topLeft());
    field->ensureValue();
    setPlainText(field->valueText());
    changed = changedNow;
    show();
    setFocus(Qt::TabFocusReason);
    if (prog)
        prog->setEditedField(field);
}

void TextEdit::setNewText(QString text)
{
    if (!prog || prog->aktEdit != this)
        return;
    setPlainText(text);
    changed = false;
}

void TextEdit::onTextChanged()
{
    changed = true;
    if (!gfeld || (gfeld->editFlags & inputLongText))
        return;
    const int most = int(gfeld->store.length);
    const QString t = toPlainText();
    if (t.size() <= most)
        return;
    setPlainText(t.left(most));   // calls this slot once more, now within the limit
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
}

void TextEdit::keyPressEvent(QKeyEvent *ev)
{
    const int key = ev->key();
    if (key == Qt::Key_Period && (ev->modifiers() & Qt::ControlModifier)) {
        QTextCursor c = textCursor();
        c.beginEditBlock();
        c.insertText(QString(QChar(0x2022)) + QLatin1Char(' '));
        c.endEditBlock();
        setTextCursor(c);
        return;
    }
    if (key == Qt::Key_Down) {
        const QTextCursor c = textCursor();
        const bool lastLine = c.atEnd() || c.block() == document()->lastBlock();
        if (lastLine && prog && prog->setFocusFeld(4, 0, false, true))
            return;
        QPlainTextEdit::keyPressEvent(ev);
        return;
    }
    if (key == Qt::Key_Up) {
        QTextCursor c = textCursor();
        if (c.anchor() == 0) {
            if (prog && prog->setFocusFeld(5, 0, false, true))
                return;
        } else if (c.block() == document()->firstBlock()) {
            c.setPosition(0);
            setTextCursor(c);
        }
        QPlainTextEdit::keyPressEvent(ev);
        return;
    }
    QPlainTextEdit::keyPressEvent(ev);
}

QByteArray TextEdit::encode(const QString &text, char valueType)
{
    if (valueType == 'W')
        return text.toUtf8();
    QTextCodec *codec = Conv::getBasisZeichensatzServer();
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

void TextEdit::sendPieces(const QByteArray &text)
{
    const quint32 total = quint32(text.size());
    quint32 done = 0;
    for (quint32 piece = 0; done < total; ++piece) {
        const quint32 n = std::min(total - done, kcedataPieceMax);
        // the largest command record, zeroed; sent with its own length
        auto *rec = static_cast<kcedataTyp *>(std::calloc(1, sizeof(kcedataTyp)));
        if (!rec)
            return;
        rec->hdr.len = quint32(offsetof(kcedataTyp, data)) + n;
        rec->hdr.grp = 'e';
        rec->hdr.cmd = 8;
        rec->evnr = quint32(gfeld->posBlock.parevnr);
        rec->evsub = quint32(gfeld->posBlock.evsub);
        rec->stueck = piece;
        rec->rest = total - done;
        std::memcpy(rec->data, text.constData() + done, n);
        prog->sendCmd(&rec->hdr, false, true);
        done += n;
    }
}

bool TextEdit::sendFeld(int reason, QEvent *event, bool doHide)
{
    if (changed && gfeld && prog) {
        const QString t = toPlainText();
        gfeld->setValueText(t);
        const QByteArray bytes = encode(t, gfeld->store.type);
        if (bytes.size() > inlineMax || (gfeld->editFlags & inputLongText)) {
            sendPieces(bytes);
            sendFeldEvent(prog, gfeld, event, reason, QByteArray(), true);
        } else {
            sendFeldEvent(prog, gfeld, event, reason, bytes);
        }
        changed = false;
    }
    if (doHide)
        hide();
    return true;
}
