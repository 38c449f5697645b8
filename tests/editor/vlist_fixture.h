// vlist_fixture.h: what the completion tests share: a record-designator directory in
// the client's help store, a check result made by hand, blocks around the cursor, and an
// editor with its file loaded.
#pragma once

#include "feditfixture.h"

#include "core/dwoprt.h"
#include "editor/feditvlist.h"
#include "editor/wsccheck.h"
#include "editor/wscdata.h"
#include "net/records/wshelp.h"

#include <QFile>
#include <QMutexLocker>
#include <QTextBlock>
#include <QTextDocument>
#include <set>

namespace VlistFix {

inline QByteArray dirLine(const char *name, const char *text)
{
    return QByteArray(name).leftJustified(19, ' ') + QByteArray(text) + '\n';
}

// The directory of the client's one store, read once per process: the three designators
// of program sources (short names wk, wh, wb) and three more.
inline void ensureDirectory()
{
    static bool read = false;
    WsHelpStore &store = wsHelpStore();
    if (read)
        return;
    read = true;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/allsbez");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(dirLine("wyraikon", "Ikone") + dirLine("wh", "Kopfsatz") + dirLine("wyraidwo", "Client")
            + dirLine("KUNDE", "Kunde") + dirLine("ADRESSE", "Adresse") + dirLine("TAB", "Tabelle"));
    f.close();
    QString error;
    store.readAllSbez(path, &error);
}

// Gives a designator a field when it has none of that name (the store keeps fields for
// the whole process).
inline void ensureField(EditSbezClass *e, const QString &name, const QString &typ, const QString &text)
{
    QMutexLocker lock(&wsHelpStore().mutex());
    for (const EditFeldClass &f : qAsConst(e->felder))
        if (f.name == name)
            return;
    EditFeldClass f;
    f.name = name;
    f.typ = typ;
    f.text = text;
    f.kind = 'X';
    e->felder.append(f);
}

inline WscVar *var(const QString &name, const QString &type, int kind, const QString &comment = QString())
{
    auto *v = new WscVar;
    v->name = name;
    v->type = type;
    v->kind = kind;
    v->description = comment;
    v->file = QStringLiteral("KK/src/kunde.wrs");
    v->line = 1;
    return v;
}

// A program with one class: constants, class variables, a body from line 4 (from 1)
// with parameters and local variables, a structure definition, and a second class in
// a screen-program file whose body "L3" is generated.
inline std::unique_ptr<WscData> sampleResult(const QString &secondFile = QStringLiteral("KK/src/maske.vps"))
{
    auto d = std::make_unique<WscData>();
    for (const char *c : {"alpha", "Zeta", "Kd", "KD", "MAXLEN"})
        d->consts.insert(QString::fromLatin1(c), var(QString::fromLatin1(c), QStringLiteral("100"), 2, QStringLiteral("Konstante ") + QString::fromLatin1(c)));
    auto *k = new WscKlasse;
    k->file = QStringLiteral("KK/src/kunde.wrs");
    k->vars.insert(QStringLiteral("kadr"), var(QStringLiteral("kadr"), QStringLiteral("KUNDE"), 1, QStringLiteral("Kundensatz")));
    k->vars.insert(QStringLiteral("anzahl"), var(QStringLiteral("anzahl"), QStringLiteral("B,4,0"), 3, QStringLiteral("Anzahl")));
    k->vars.insert(QStringLiteral("MAXK"), var(QStringLiteral("MAXK"), QStringLiteral("1"), 2));
    auto *pos = var(QStringLiteral("pos"), QStringLiteral("punkt"), 4);
    k->vars.insert(QStringLiteral("pos"), pos);
    auto *r = new WscRumpf;
    r->line = 4;
    r->file = k->file;
    r->name = QStringLiteral("rechne");
    r->comment = QStringLiteral("rechnet");
    r->vars.insert(QStringLiteral("lokal"), var(QStringLiteral("lokal"), QStringLiteral("X,10,0"), 3, QStringLiteral("lokal")));
    auto *tab = var(QStringLiteral("tab"), QStringLiteral("zeile"), 5);
    auto *feld = var(QStringLiteral("feld"), QStringLiteral("teile"), 5, QStringLiteral("ein Feld"));
    feld->fields.insert(QStringLiteral("teil1"), var(QStringLiteral("teil1"), QStringLiteral("X,10,0"), 4, QStringLiteral("erster Teil")));
    feld->fields.insert(QStringLiteral("teil2"), var(QStringLiteral("teil2"), QStringLiteral("X,10,0"), 4, QStringLiteral("zweiter Teil")));
    tab->fields.insert(QStringLiteral("feld"), feld);
    tab->fields.insert(QStringLiteral("nr"), var(QStringLiteral("nr"), QStringLiteral("B,4,0"), 4, QStringLiteral("Nummer")));
    r->vars.insert(QStringLiteral("tab"), tab);
    for (const char *p : {"wert", "ziel"}) {
        auto *q = new WscParm;
        q->name = QString::fromLatin1(p);
        q->type = QStringLiteral("Typ(B,4,0)");
        q->description = QStringLiteral("Parameter ");
        q->reference = QByteArray(p) == "ziel";
        r->parmList.append(q);
        r->parms.insert(q->name, q);
    }
    k->ruempfe.append(r);
    d->klassen.append(k);
    d->fileRuempfe.insert(r->line, r);
    d->ruempfe.insert(r->name, r);
    auto *k2 = new WscKlasse;
    k2->file = secondFile;
    for (const char *n : {"L3", "zeige"}) {
        auto *b = new WscRumpf;
        b->line = 40;
        b->file = secondFile;
        b->name = QString::fromLatin1(n);
        k2->ruempfe.append(b);
    }
    d->klassen.append(k2);
    auto *punkt = var(QStringLiteral("punkt"), QString(), 0);
    punkt->fields.insert(QStringLiteral("x"), var(QStringLiteral("x"), QStringLiteral("B,4,0"), 4, QStringLiteral("waagrecht")));
    d->defs.insert(QStringLiteral("punkt"), punkt);
    auto *ende = new WscKlasse;
    d->klassenPos.insert(WscPos(WscData::endLine, 0), ende);
    return d;
}

// Blocks of a result: braces of the given level opened before the text and closed on
// line 50, an optional declaration of kind declKind that reaches over the line declLine.
inline void putBlocks(WscData &d, int level, int declKind = 0, int declLine = -1)
{
    const EditBlock far = block(0, 0, EditBlock::farLine, 0, EditBlock::farLine, 0);
    d.braces.clear();
    d.parens.clear();
    d.sections.clear();
    if (level > 0)
        put(d.braces, block(1, level, -1, 0, 50, 0));
    put(d.braces, far);
    put(d.parens, far);
    if (declKind != 0)
        put(d.sections, block(declKind, 0, declLine - 1, 0, declLine, 200));   // its keyword the line before
    put(d.sections, far);
}

inline std::vector<QString> names(const QList<Vlist *> &list)
{
    std::vector<QString> out;
    for (const Vlist *v : list)
        out.push_back(v->name);
    return out;
}

inline std::multiset<QString> nameSet(const QList<Vlist *> &list)
{
    std::multiset<QString> out;
    for (const Vlist *v : list)
        out.insert(v->name);
    return out;
}

} // namespace VlistFix

// An editor of a program source whose file is loaded, with a check result and blocks
// handed in.
class VlistTest : public FeditLocalTest {
protected:
    void SetUp() override
    {
        FeditLocalTest::SetUp();
        VlistFix::ensureDirectory();
        result = VlistFix::sampleResult();
        mark = ProgLog::instance().mark();
    }
    // The fixture's result becomes the editor's check result; the editor sends no checks
    // of its own, so no result of the real checker replaces it.
    void handResult()
    {
        WscCheck *check = editor->wscCheck();
        ASSERT_NE(check, nullptr);
        check->send = [](std::unique_ptr<WscRequest>) {};
        check->release = nullptr;
        check->resultArrived(std::move(result));
    }
    // The editor's check result.
    WscData &res() const { return *editor->checkResult(); }
    // Text loaded, the cursor at line/column (column -1: the line's end).
    Fedit *edit(const QByteArray &text, int line, int column, const EditRec &e = EditRec())
    {
        make(e);
        load(text);
        // the file loses its trailing blanks; the cases want them
        if (editor->toPlainText() != QString::fromUtf8(text))
            editor->setPlainText(QString::fromUtf8(text));
        handResult();
        moveTo(line, column);
        return editor;
    }
    void moveTo(int line, int column)
    {
        QTextCursor c(editor->document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::EndOfBlock);
        if (column >= 0) {
            c.movePosition(QTextCursor::StartOfBlock);
            c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        }
        editor->setTextCursor(c);
    }
    FeditVlist *popup() const { return editor->vlistPopup(); }
    int logged(const QString &part) const { return ProgLog::instance().count(mark, part); }

    std::unique_ptr<WscData> result;   // handed to the editor by edit()
    qint64 mark = 0;
};
