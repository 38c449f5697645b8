// lineedit_check.cpp: the line editor's final check of a typed value by its field
// (conversion, mandatory field, e-mail form, range), its calculator mode and the
// entries of a server value list.
#include "fields/lineedit.h"

#include "base/calculate.h"
#include "base/kkcc.h"
#include "core/basedata.h"
#include "core/conv.h"
#include "core/ptx.h"
#include "graphics/gfeld.h"
#include "net/records/kcfclasses.h"
#include "program/r4prog.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

constexpr int msgInputError = 178;
constexpr int msgBelowMin = 179;
constexpr int msgAboveMax = 180;
constexpr int msgMandatory = 181;
constexpr quint8 modeNoCheck = 1;
constexpr quint8 modeCheckBox = 2;
constexpr quint8 modeRange = 3;
constexpr quint8 accessMin = 0x10;
constexpr quint8 accessMax = 0x20;
constexpr quint8 inputEmail = 0x04;
constexpr quint8 inputMandatory = 0x08;
constexpr int calcMaxLength = 160;
// room for any value form: the longest text a field may have and an 8-byte number
constexpr size_t convSpare = 64;

QString conversionText(int error)
{
    const Ptx *ptx = baseData.ptxKkcc;
    return ptx ? ptx->getLtx(error, 1) : QString::number(error);
}

bool isEmail(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("\\A(?:\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}\\b)\\z"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(text).hasMatch();
}

} // namespace

void LineEdit::showStoredValue()
{
    if (gfeld)
        setText(gfeld->valueText().trimmed());
}

bool LineEdit::finalCheck()
{
    if (!gfeld || gfeld->style == modeNoCheck || gfeld->style == modeCheckBox)
        return true;
    R4prog *p = prog;
    // the text lies at the start of its own buffer, whatever position the server gave
    kkccfeldTyp textDesc = gfeld->value;
    textDesc.position = 1;
    const quint32 textLen = textDesc.length;

    if (calcMode) {
        const QString expr = QStringLiteral("=") + text();
        // the result is written over the expression: room for both
        std::vector<uchar> buf(std::max<size_t>(size_t(expr.size()), textLen) + convSpare, 0);
        Conv::cpyKKString(expr, buf.data(), expr.size());
        int len = expr.size();
        if (calculate(buf.data(), &len, textDesc) != 0)
            return false;
        const QString result = Conv::getKkString(buf.data(), textLen).trimmed();
        calcMode = false;
        calcDone = true;
        changed = true;
        setMaxLength(int(textLen));
        setFixedSize(savedGeo.size());
        setGeometry(savedGeo);
        setText(result);
        show();
        return false;
    }

    const QString typed = text();
    if ((gfeld->editFlags & inputMandatory) && typed.isEmpty()) {
        if (p)
            p->showMsg(msgMandatory, gfeld->label + QStringLiteral(" ") + gfeld->description, 0, 1, 0, QString());
        changed = false;
        return false;
    }
    if (kkcc_typen[quint8(textDesc.type)] & KKCC_TEXT) {
        if (gfeld->editFlags & inputEmail)
            return isEmail(typed);
        return true;
    }

    // typed text -> value form -> text form again
    kkccfeldTyp valueDesc = gfeld->store;
    valueDesc.position = 1;
    std::vector<uchar> textBuf(textLen + convSpare, 0);
    std::vector<uchar> valueBuf(valueDesc.length + convSpare, 0);
    Conv::cpyKKString(typed, textBuf.data(), int(textLen));
    int err = kkcc(&textDesc, &valueDesc, textBuf.data(), valueBuf.data());
    auto refuse = [&](int msg, const QString &extra) {
        if (p)
            p->showMsg(msg, extra, 0, 1, 0, QString());
        changed = false;
        showStoredValue();
        return false;
    };
    if (err != 0)
        return refuse(msgInputError, conversionText(err));
    std::fill(textBuf.begin(), textBuf.end(), uchar(0));
    kkcc(&valueDesc, &textDesc, valueBuf.data(), textBuf.data());
    const QString normal = Conv::getKkString(textBuf.data(), textLen).trimmed();
    if (normal != typed)
        setText(normal);

    const quint8 mode = gfeld->style;
    const bool checkMin = mode == modeRange || (gfeld->access & accessMin);
    const bool checkMax = mode == modeRange || (gfeld->access & accessMax);
    if (!checkMin && !checkMax)
        return true;
    double number = 0;
    err = kkcc(&textDesc, &kkccr8, textBuf.data(), reinterpret_cast<uchar *>(&number));
    // a value without a number cannot be held against its limits
    if (err != 0)
        return refuse(msgInputError, conversionText(err));
    const QString limits = QString::number(gfeld->low, 'g', 6) + QStringLiteral(" ,") + QString::number(gfeld->high, 'g', 6);
    if (checkMin && number < gfeld->low)
        return refuse(msgBelowMin, limits);
    if (checkMax && number > gfeld->high)
        return refuse(msgAboveMax, limits);
    return true;
}

void LineEdit::startCalc()
{
    setMaxLength(calcMaxLength);
    int w = 16 * fontMetrics().horizontalAdvance(QStringLiteral("0123456789"));
    const int layoutW = gfeld ? gfeld->layoutWidth() : 0;
    if (layoutW > 0 && savedGeo.left() + w > layoutW)
        w = layoutW - savedGeo.left();
    setFixedSize(w, savedGeo.height());
    setGeometry(savedGeo.left(), savedGeo.top(), w, savedGeo.height());
    calcMode = true;
    // the old value stands selected: the expression typed next replaces it (a new
    // maximum length takes the selection away)
    selectAll();
    update();
}

QStringList vlistEntries(const KcfvlistClass &list)
{
    QStringList out;
    const int width = list.byte8;
    if (width <= 0)
        return out;
    const int count = std::min(int(list.word10), int(list.text.size() + width - 1) / width);
    for (int i = 0; i < count; ++i)
        out.append(list.text.mid(i * width, width).trimmed());
    return out;
}
