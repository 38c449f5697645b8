// listrows.h: decoders of the fixed row layouts of the lists that the server fills
// for a source editor (compiler messages, four-text and three-text rows).
#pragma once

#include "net/wire/kch.h"

#include <QString>
#include <QtGlobal>

// A compiler message: two flags, line and column (0-based), source name and text.
struct FehRow {
    qint16 flag1 = 0;
    qint16 flag2 = 0;
    qint32 line = 0;
    qint32 column = 0;
    QString source;
    QString message;
};

struct ListRowTx4 {
    QString text[4];     // a line number as text, then three texts
};

struct ListRowTx3 {
    QString text[3];     // a text, four bytes as text, a text
};

// Each reads cellLen bytes of cells (null or 0: none); bytes its layout has beyond
// them read as zero. Compiler messages are UTF-8; the text rows follow the text flag
// of hdr (1 UTF-8, else the server's 8-bit set).
void getFehRow(FehRow &out, const uchar *cells, qint32 cellLen);
void getListRowTx4(ListRowTx4 &out, const uchar *cells, qint32 cellLen, const kchcmdTyp *hdr);
void getListRowTx3(ListRowTx3 &out, const uchar *cells, qint32 cellLen, const kchcmdTyp *hdr);
