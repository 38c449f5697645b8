// feldsend.h: the event record with which the field editors report a field's value.
#pragma once

#include <QByteArray>

class Gfeld;
class QEvent;
class R4prog;

// Posts an event record of field: kind 12, sub-kind reason, the key or mouse data of
// event (null: none), text at offset 112 (at most the 256-byte text area) and the length
// 112 + its bytes; follows sets the text-follows flag of a text sent ahead in pieces.
void sendFeldEvent(R4prog *prog, const Gfeld *field, QEvent *event, int reason, const QByteArray &text,
                   bool follows = false);
