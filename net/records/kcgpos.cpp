// kcgpos.cpp: reading the position block from a fitted record.
#include "net/records/kcgpos.h"

#include "net/recordio.h"

// Copies the position block out of a larger record: off is where the block starts there, and each
// field is read at off plus its own offset in kc_gposTyp. Values are taken as they come, without a
// range check; a parevsub of -1 stays -1 here and becomes cell 0 only in cell().
Kc_gposClass::Kc_gposClass(const RecordBytes &rec, quint32 off)
    : pos(rec.u8(off + offsetof(kc_gposTyp, pos))),
      gro(rec.u8(off + offsetof(kc_gposTyp, gro))),
      kind(rec.u8(off + offsetof(kc_gposTyp, kind))),
      layind(rec.u8(off + offsetof(kc_gposTyp, layind))),
      alignH(rec.u8(off + offsetof(kc_gposTyp, alignH))),
      alignV(rec.u8(off + offsetof(kc_gposTyp, alignV))),
      cellMode(rec.u8(off + offsetof(kc_gposTyp, cellMode))),
      posFlags(rec.u8(off + offsetof(kc_gposTyp, posFlags))),
      evsub(rec.i32(off + offsetof(kc_gposTyp, evsub))),
      parevnr(rec.i32(off + offsetof(kc_gposTyp, parevnr))),
      parlayevnr(rec.i32(off + offsetof(kc_gposTyp, parlayevnr))),
      parevsub(rec.i32(off + offsetof(kc_gposTyp, parevsub))),
      x(rec.f64(off + offsetof(kc_gposTyp, x))),
      y(rec.f64(off + offsetof(kc_gposTyp, y))),
      width(rec.f64(off + offsetof(kc_gposTyp, width))),
      height(rec.f64(off + offsetof(kc_gposTyp, height)))
{
}
