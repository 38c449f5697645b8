// feldsend.cpp: the field editors' event record.
#include "fields/feldsend.h"

#include "graphics/gfeld.h"
#include "net/wire/kce.h"
#include "program/r4prog.h"

#include <algorithm>
#include <cstring>

// Fills the program's event record with the field's data and text, then hands it to sendCmd.
void sendFeldEvent(R4prog *prog, const Gfeld *field, QEvent *event, int reason, const QByteArray &text, bool follows)
{
    if (!prog || !field)
        return;
    kceeventTyp *rec = prog->getEevent(event);
    if (!rec)
        return;
    field->fillFieldEvent(rec, reason);
    rec->fortsetzung = follows ? 1 : 0;
    // Longer text is cut: 300 bytes become 256, giving a record length of 112 + 256 = 368.
    const size_t n = std::min(size_t(text.size()), sizeof rec->text);
    std::memcpy(rec->text, text.constData(), n);
    rec->hdr.len = quint32(kceeventNoText + n);
    prog->sendCmd(&rec->hdr, true, true);
}
