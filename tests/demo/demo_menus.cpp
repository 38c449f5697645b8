// demo_menus.cpp: the demo program's tool menu and its context menu.
#include "demo/demo_menus.h"

#include "support/testrecords.h"
#include "support/testrecords_menu.h"

namespace Demo {

// Builds the records of the tool menu and of the context menu, and recognises the client's record
// that links the two. The tool menu goes out as a head, one record per function and a closing show
// record, tied together by toolNr. A press of entry viewEntry comes back with both numbers, which
// isViewRequest compares.
QList<QByteArray> toolMenu()
{
    using namespace TestRec;
    struct Function {
        const char *label;
        const char *tip;
    };
    const Function functions[] = {{"Neu", "Einen neuen Auftrag anlegen"},
                                  {"Öffnen", "Einen Auftrag öffnen"},
                                  {"Drucken", "Den Auftrag drucken"},
                                  {"Ansicht", "Die Ansicht wählen"}};
    MenuEntry head;
    head.fkt = 2;
    head.kind = 2;
    head.menuEvnr = toolNr;
    QList<QByteArray> recs{kcfmenuEntry(head)};
    // The bound is written out, so a row added to functions is not sent until it grows too.
    for (int i = 0; i < 4; ++i) {
        MenuEntry e;
        e.kind = 2;
        e.menuEvnr = toolNr;
        e.entry = i + 1;
        e.label = QString::fromUtf8(functions[i].label);
        e.tip = QString::fromUtf8(functions[i].tip);
        // Index 3 gives entry 4, which is viewEntry, so "Ansicht" has to stay fourth in the table.
        e.flags = i + 1 == viewEntry ? 0x40 : 0;   // the menu arrow: it opens a menu
        QByteArray rec = kcfmenuEntry(e);
        putU8(rec, 6, 1);   // texts in UTF-8
        recs << rec;
    }
    MenuEntry show;
    show.fkt = 5;
    show.kind = 2;
    show.menuEvnr = toolNr;
    recs << kcfmenuEntry(show);
    return recs;
}

bool isViewRequest(const QByteArray &rec)
{
    using namespace TestRec;
    // The length is tested before the two numbers are read, so a short record gives false.
    return grp(rec) == 'e' && cmd(rec) == 2 && rec.size() >= 20 && getU32(rec, 8) == quint32(toolNr)
           && getU32(rec, 12) == quint32(viewEntry);
}

QList<QByteArray> contextMenu()
{
    return TestRec::contextMenu(contextNr, QStringLiteral("Ansicht"),
                                {QStringLiteral("Liste"), QStringLiteral("Karte"), QStringLiteral("Kalender")});
}

} // namespace Demo
