// wshelp.h: the source editor's help-data steps that need its program: the help data
// of an editor's file kind, and the record-designator directory read from its local
// file or fetched once from the server. The data itself lives in net/records/wshelp.h.
#pragma once

#include "net/records/wshelp.h"
#include "net/wire/kcc.h"

#include <QString>

class R4prog;
struct FeditData;

// Where the server keeps the directory file, and where the client keeps its copy.
QString allSbezServerPath();
QString allSbezLocalPath();   // the work directory + "/wyrae/allsbez"

// The editor's file request for the directory (letter 'l', id 0): the server path
// zero-filled, the local path blank-padded, the editor's event number.
kccfileTyp allSbezRequest(qint32 evnr);

// Loads the directory from the local file; without one, marks it requested and asks
// the program's connection for it, the answer (1201, letter 'l') going to the editor's
// receiver, which calls this again. A file that cannot be opened gets message 339.
// GUI thread.
void getAllSbez(FeditData &editor, R4prog *prog, WsHelpStore &store = wsHelpStore());

// The help data of a file kind for the editor, built on first use; it becomes the
// editor's current help data. Loads or asks for the directory first while it is empty
// and not yet asked for. Never null. GUI thread.
EditTypData *getEditTypData(FeditData &editor, R4prog *prog, quint8 kind, WsHelpStore &store = wsHelpStore());
