// gobjcreators.h: the creators by kind through which a connection builds graphic
// objects. The object classes live in the graphic layer above; it registers one
// creator per kind once at start-up, before any connection runs.
#pragma once

#include <QtGlobal>

class Gobj;
class ProgLink;

namespace GobjCreators {

// Builds the record class or object of a received record of len bytes (the
// dispatcher has checked len against the bytes left); prog is the slot's controller.
// The new object has no parent: whoever lists it owns it.
using Creator = Gobj *(*)(const uchar *rec, quint32 len, ProgLink *prog);

// Registers c for kind (null removes it). Refused, with a log line, for a kind
// the connection does not build.
bool registerCreator(int kind, Creator c);
bool hasCreator(int kind);

// The object for the record's kind (byte 5); null, and nothing built, for a kind the
// connection does not build. A missing creator is a logged check: null, and the
// connection goes on.
Gobj *create(const uchar *rec, quint32 len, ProgLink *prog);

} // namespace GobjCreators
