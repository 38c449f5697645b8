// fedit_vlist.cpp: the completion lists of the source editor: what is offered where the
// cursor stands (templates, constants, designators and variables, the directory, the
// fields of a designator or a structure, functions and methods), the walk along a
// dotted path, and the requests for a designator's fields.
#include "editor/fedit.h"

#include "core/dwoprt.h"
#include "editor/feditbase.h"
#include "editor/feditvlist.h"
#include "editor/fedittemplate.h"
#include "editor/wsc.h"
#include "editor/wsckomment.h"
#include "editor/wscdata.h"
#include "net/records/feditdata.h"
#include "net/records/kcfwin.h"
#include "net/records/wshelp.h"
#include "program/r4prog.h"

#include <QMutexLocker>
#include <QTextBlock>
#include <QTextDocument>

namespace {
constexpr int tplMsg = 334;     // no template file for the file's suffix
constexpr int noListMsg = 345;  // no suggestion list possible
constexpr qint32 keywordMask = 0x10000000;

// The declaration kinds inside which the whole directory is offered.
bool isDirectoryDecl(const EditBlock &c) { return c.kind == 8 || c.kind == 5; }
} // namespace

void Fedit::fillKomment(WscVar *var) const
{
    // the comment stays with the result and goes with it
    if (var && var->description.isEmpty())
        var->description = getLineKomment(var->file, var->line - 1);
}

// Turns one variable of the check result into a list entry; kind tells which section it belongs
// to. ref is a raw pointer that buildVlistVar sets to the body owning a local variable and the
// other callers leave null, so it is good only as long as that body exists.
void Fedit::addVlistVar(const WscVar *var, qint32 kind, void *ref)
{
    Vlist v;
    v.name = var->name;
    v.typ = var->type;
    v.text = var->description;
    v.kind = kind;
    v.ref = ref;
    vlist->addVlist(&v);
}

// Adds each variable of a map and returns how many were added; null values are skipped and not
// counted. The iterator holds its own shared copy of the map, so the walk does not depend on the
// caller's map staying unchanged.
int Fedit::buildVlistVar(QMapIterator<QString, WscVar *> it, WscRumpf *body)
{
    int n = 0;
    while (it.hasNext()) {
        it.next();
        WscVar *var = it.value();
        if (!var)
            continue;
        fillKomment(var);
        addVlistVar(var, Vlist::Var, body);
        ++n;
    }
    return n;
}

// Rebuilds the whole list from the sections whose bits are set in flags; sections can be combined,
// and their entries are sorted together at the end. name matters only to the designator fields and
// structure only to the structure fields. The check result and the current type may both be
// missing, in which case the sections that need them add nothing.
void Fedit::buildVlist(int flags, const QString *name, WscVar *structure)
{
    // 1
    if (!vlist)
        vlist = new FeditVlist(this, base);
    vlist->clearVlist();
    // 2
    double top = 0;
    int cursorLine = 0;
    // getFirstVisibleBlock also sets cursorLine, the cursor's block number counted from 0, which
    // the variable sections and the final init depend on.
    const int firstLine = getFirstVisibleBlock(top, cursorLine).blockNumber();
    WscData *wsc = checkResult();
    EditTypData *typ = data->currentTyp;   // none before the file is loaded
    WsHelpStore &store = wsHelpStore();
    // 3.1: templates
    if (flags & Vlist::Template) {
        const QString path = rec ? rec->upPath : QString();
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        // The text after the last dot selects the template file: a path ending in "main.vps" gives
        // "vps", and a path without a dot gives an empty suffix.
        const QString suffix = dot < 0 ? QString() : path.mid(dot + 1);
        const QList<TemplateFile> &files = templateFiles();
        // tplSource is a member and outlives this call: it says which template file the entries'
        // index values refer to. It is reset first so that a failed search cannot leave the
        // previous file selected.
        tplSource = -1;
        for (int i = 0; i < files.size(); ++i)
            if (files.at(i).kind == suffix) {
                tplSource = i;
                break;
            }
        // Without a matching template file the method ends here: the list stays cleared, the other
        // sections requested in flags are not built, and neither sorting nor init runs.
        if (tplSource < 0) {
            if (prog)
                prog->showMsg(tplMsg, suffix);
            return;
        }
        const QList<templateTyp> &tpls = files.at(tplSource).templates;
        for (int i = 0; i < tpls.size(); ++i) {
            const templateTyp &t = tpls.at(i);
            Vlist v;
            v.name = t.name;
            // Parameters and prompts are joined into one column: names A and B with prompts "Name"
            // and "Type" give "A:Name B:Type " with a trailing blank. value() yields an empty
            // prompt if the prompt list is shorter.
            for (int p = 0; p < t.parms.size(); ++p)
                v.typ += t.parms.at(p) + QLatin1Char(':') + t.prompts.value(p) + QLatin1Char(' ');
            v.text = t.description;
            v.kind = Vlist::Template;
            // The position within the template file's own list is kept because the list is sorted
            // later, so an entry's row no longer tells which template it stands for.
            v.index = i;
            vlist->addVlist(&v);
        }
    }
    // 3.2: constants
    if ((flags & Vlist::Konst) && wsc) {
        for (WscVar *var : qAsConst(wsc->consts)) {
            fillKomment(var);
            addVlistVar(var, Vlist::Konst, nullptr);
        }
    }
    // 3.3: the kind's designators, then the variables visible at the cursor
    if (flags & 1) {
        if (typ) {
            // The entries' names and texts are shared with the directory, so the store's mutex is
            // held for the whole walk. The map key is what is offered; the entry's own name goes
            // into the type column and may differ from it.
            QMutexLocker lock(&store.mutex());
            for (auto it = typ->sbez.constBegin(); it != typ->sbez.constEnd(); ++it) {
                Vlist v;
                v.name = it.key();
                v.typ = it.value()->name;
                v.text = it.value()->text;
                v.kind = Vlist::Sbez;
                vlist->addVlist(&v);
            }
        }
        if (wsc) {
            // Local variables carry their body as ref; the class variables below are passed with
            // null, which keeps the two apart in the list.
            if (WscRumpf *body = Wsc::findRumpf(wsc, cursorLine))
                buildVlistVar(QMapIterator<QString, WscVar *>(body->vars), body);
            if (!wsc->klassen.isEmpty() && wsc->klassen.first())
                buildVlistVar(QMapIterator<QString, WscVar *>(wsc->klassen.first()->vars), nullptr);
            const auto k = wsc->klassenPos.lowerBound(WscPos(cursorLine, 0));
            if (k != wsc->klassenPos.constEnd() && k.value() && k.key().line < WscData::endLine
                && k.value()->line <= cursorLine + 1)
                buildVlistVar(QMapIterator<QString, WscVar *>(k.value()->vars), nullptr);
        }
    }
    // 3.4: the directory
    if (flags & 0x20) {
        // The list of shared pointers is fetched before the lock is taken and keeps the entries
        // alive during the loop; the lock then protects the reading of their names and texts.
        const QList<std::shared_ptr<EditSbezClass>> all = store.sbezEntries();
        QMutexLocker lock(&store.mutex());
        for (const std::shared_ptr<EditSbezClass> &e : all) {
            Vlist v;
            v.name = e->name;
            v.text = e->text;
            v.kind = Vlist::Sbez;
            vlist->addVlist(&v);
        }
    }
    // 3.5: the fields of a designator
    if ((flags & Vlist::SbezFeld) && name) {
        // An unknown name adds nothing, and the list is then still sorted and initialised. The
        // shared pointer keeps the entry alive while its fields are copied under the lock.
        if (const std::shared_ptr<EditSbezClass> e = store.sbezEntry(*name)) {
            QMutexLocker lock(&store.mutex());
            for (int i = 0; i < e->felder.size(); ++i) {
                const EditFeldClass &f = e->felder.at(i);
                Vlist v;
                v.name = f.name;
                v.typ = f.typ;
                v.text = f.text;
                v.kind = Vlist::SbezFeld;
                v.index = i;
                vlist->addVlist(&v);
            }
        }
    }
    // 3.6: the fields of a structure
    if ((flags & Vlist::StructFeld) && structure) {
        for (WscVar *f : qAsConst(structure->fields)) {
            if (!f)
                continue;
            fillKomment(f);
            addVlistVar(f, Vlist::StructFeld, nullptr);
        }
    }
    // 3.7: functions and keywords, then the program's methods
    if (flags & 0xF000) {
        if (typ) {
            for (auto it = typ->fkts.constBegin(); it != typ->fkts.constEnd(); ++it) {
                Vlist v;
                v.name = it.key();
                v.text = it.value().kurz;
                // The masks are compared for equality, not tested bit by bit: a mask that has the
                // keyword bit and others as well is listed as an ordinary Fkt.
                v.kind = it.value().mask == keywordMask ? Vlist::Keyword
                    : it.value().mask == 1              ? Vlist::FktAllg
                                                        : Vlist::Fkt;
                vlist->addVlist(&v);
            }
        }
        if (wsc) {
            for (WscKlasse *k : qAsConst(wsc->klassen)) {
                if (!k)
                    continue;
                const bool vps = k->file.endsWith(QLatin1String(".vps"));
                for (WscRumpf *r : qAsConst(k->ruempfe)) {
                    // The length test below must come before at(1). In a ".vps" file "L10" is left
                    // out, while "Lesen" and a plain "L" are offered.
                    if (!r)
                        continue;
                    // the generated bodies "L<digit>..." of a screen program are no methods to call
                    if (vps && r->name.size() >= 2 && r->name.at(0) == QLatin1Char('L') && r->name.at(1).isDigit())
                        continue;
                    Vlist v;
                    v.name = r->name;
                    v.text = r->comment;
                    v.ref = r;
                    v.kind = Vlist::Methode;
                    vlist->addVlist(&v);
                }
            }
        }
    }
    // 4, 5
    vlist->sortVlist();
    // The second argument is the cursor's row counted from the first visible line: with block 100
    // on top and the cursor in block 112 it is 12.
    vlist->init(vlist->entries().size(), cursorLine - firstLine);
}

namespace {
// The directory's own entry of a designator: a kind's map may still name an entry that
// the directory has replaced since; the connection fills the directory's.
std::shared_ptr<EditSbezClass> current(WsHelpStore &store, EditSbezClass *designator)
{
    QString name;
    {
        // The lock covers only the copying of the name and is released before sbezEntry is called,
        // as with the other directory lookups in these methods. The result is null if the
        // directory has no entry of that name.
        QMutexLocker lock(&store.mutex());
        name = designator->name;
    }
    return store.sbezEntry(name);
}
} // namespace

// Shows a designator's fields if they are loaded; otherwise it asks for them once and returns
// without a list. The caller's pointer may be an outdated entry, so the directory's entry of the
// same name is preferred.
void Fedit::buildVlistFelder(EditSbezClass *designator, bool /*wait*/)
{
    if (!designator)
        return;
    WsHelpStore &store = wsHelpStore();
    const std::shared_ptr<EditSbezClass> entry = current(store, designator);
    EditSbezClass *d = entry ? entry.get() : designator;
    QString name;
    bool hasFields = false;
    bool requested = false;
    {
        // The state is copied out in one locked step, and the lock is gone before buildVlist runs,
        // because that method takes the same mutex itself.
        QMutexLocker lock(&store.mutex());
        name = d->name;
        hasFields = !d->felder.isEmpty();
        requested = d->requested != 0;
    }
    // 1
    if (hasFields) {
        buildVlist(Vlist::SbezFeld, &name);
        return;
    }
    // 2: the answer is awaited, or brought nothing
    if (requested || !entry)
        return;
    // 3
    int number = 0;
    {
        // The entry's index in data->requests is the number sent with the event: with three
        // requests already there it is 3. Positions must therefore stay stable while answers are
        // outstanding. The list holds a shared pointer, so the entry stays alive there even if the
        // directory replaces it.
        QMutexLocker lock(&data->mutex);
        data->requests.append(entry);
        number = data->requests.size() - 1;
    }
    sendEditEvent(2, number, &name);
    // From here on, a call that still finds no fields stops at step 2, so moving through the same
    // path again does not repeat the request.
    QMutexLocker lock(&store.mutex());
    entry->requested = 1;
}

// Chooses the list from the text left of the cursor, and the order of the tests decides: "a.b = "
// offers constants although it holds a dot, "a.b" goes to the path walk, and "ab" gets designators
// and variables.
void Fedit::builtVlistBlank()
{
    const QTextCursor c = textCursor();
    const QString left = c.block().text().left(c.positionInBlock());
    if (left.contains(QLatin1Char('=')) || left.contains(QLatin1Char('&')) || left.contains(QLatin1Char('|')))
        buildVlist(Vlist::Konst);
    else if (!left.contains(QLatin1Char('.')))
        doVlistSbez();
    else
        checkVlist();
}

// Only the third block, c, decides: a declaration of kind 8 or 5 gets the whole directory, any
// other place the current type's designators and the visible variables.
void Fedit::doVlistSbez()
{
    EditBlock a, b, c;
    getAktEditBlocks(textCursor(), a, b, c);
    buildVlist(isDirectoryDecl(c) ? 0x20 : 1);
}

// Looks a name up in one map and reports through the two out pointers what its fields come from.
// On true exactly one of them is set, on false both are null. An unknown name fails silently so
// that the caller can try another map; a known variable without fields also brings up a tool tip
// with the reason.
bool Fedit::checkVlistVars(const QString &name, const QMap<QString, WscVar *> *vars, EditSbezClass **designator,
                           WscVar **structure)
{
    // 1
    *designator = nullptr;
    *structure = nullptr;
    // 2
    WscVar *var = vars ? vars->value(name) : nullptr;
    if (!var)
        return false;
    // 3
    QString why;
    int kind = var->kind;
    if (kind == 1 || kind == 7) {
        if (const std::shared_ptr<EditSbezClass> e = wsHelpStore().sbezEntry(var->type)) {
            *designator = e.get();
            return true;
        }
        // A type missing from the directory may still be a structure defined in the source, so the
        // search goes on as for kind 4.
        kind = 4;
    }
    if (kind == 4) {
        // For kind 4 the fields belong to the definition named by the type, so that definition is
        // returned; for kind 5 the variable carries its fields itself.
        WscVar *def = checkResult() ? checkResult()->defs.value(var->type) : nullptr;
        if (def && !def->fields.isEmpty()) {
            *structure = def;
            return true;
        }
        why = QStringLiteral("Satzbezeichner ") + name + QLatin1Char('(') + var->type
            + QStringLiteral(") nicht gefunden");
    } else if (kind == 5) {
        if (!var->fields.isEmpty()) {
            *structure = var;
            return true;
        }
        why = QStringLiteral("Struktur Variable ") + name + QLatin1Char('(') + var->type
            + QStringLiteral(") nicht gefunden");
    } else if (kind == 2) {
        why = QStringLiteral("Konstante");
    } else if (kind == 3) {
        why = QStringLiteral("Einzel Variable");
    } else if (kind == 6) {
        why = QStringLiteral("Funktions Pointer");
    }
    // 4: names from the source are shown as text, not as markup
    const QRect r = cursorRect();
    tooltipShow(noListMsg, why.toHtmlEscaped(), r.left(), r.top());
    return false;
}

// A map of WscParm pointers cannot be passed as a map of WscVar pointers, so a temporary one is
// built. Only pointers are copied, so a structure returned from it refers to the original object
// and outlives the temporary map.
bool Fedit::checkVlistParms(const QString &name, const QMap<QString, WscParm *> *parms,
                            EditSbezClass **designator, WscVar **structure)
{
    QMap<QString, WscVar *> vars;
    if (parms)
        for (auto it = parms->constBegin(); it != parms->constEnd(); ++it)
            vars.insert(it.key(), it.value());
    return checkVlistVars(name, &vars, designator, structure);
}

// Resolves the dotted path at the cursor name by name, from left to right, and offers the fields
// of what the last name stands for. Each name is tried as a designator of the current type, a
// field of the structure before it, a directory entry and, for the first name only, a variable or
// parameter.
void Fedit::checkVlist()
{
    // 1
    const QTextCursor cursor = textCursor();
    const int line = cursor.blockNumber();
    QString text = cursor.block().text();
    // At the end of a line the cursor stands behind the last character, so it is moved back onto
    // it: for "kunde." position 6 becomes 5. An empty line gives -1 and ends the method.
    int pos = qMin(cursor.positionInBlock(), int(text.size()) - 1);
    if (pos < 0)
        return;
    // 2: bracketed parts are left out
    if (text.contains(QLatin1Char('['))) {
        QString cut;
        int depth = 0;
        // Copies only up to the cursor and drops what lies in brackets, nested ones included:
        // "tab[i+1].na" with the cursor at its end becomes "tab.na", and pos becomes 5. A closing
        // bracket without an opening one is kept.
        for (int i = 0; i <= pos && i < text.size(); ++i) {
            const QChar ch = text.at(i);
            if (ch == QLatin1Char('[')) {
                ++depth;
                continue;
            }
            if (ch == QLatin1Char(']') && depth > 0) {
                --depth;
                continue;
            }
            if (depth == 0)
                cut += ch;
        }
        text = cut;
        pos = int(text.size()) - 1;
        if (pos < 0)
            return;
    }
    // 3
    int start = 0;
    int end = 0;
    if (!findWortLimits(text, pos, &start, &end) || end <= start)
        return;
    // 4
    QStringList names;
    // Empty parts are dropped, so "kunde.adr." ends with "adr", and its fields are the ones
    // offered after the dot.
    for (const QString &n : text.mid(start, end - start).split(QLatin1Char('.'))) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            names.append(t);
    }
    if (names.isEmpty())
        return;
    // 5
    WsHelpStore &store = wsHelpStore();
    EditTypData *typ = data->currentTyp;
    // State carried along the path: prev is the last designator found, a the result for the
    // current name, and s the structure whose fields the next name may belong to.
    EditSbezClass *prev = nullptr;
    EditSbezClass *a = nullptr;
    WscVar *s = nullptr;
    bool ok = true;
    WscRumpf *body = nullptr;
    if (checkResult()) {
        body = Wsc::findRumpf(checkResult(), line);
        if (body && body->line > line + 1)
            body = nullptr;
    }
    // Asks the directory's entry where there is one, because the kind's map may still point to a
    // replaced entry whose fields were never filled.
    const auto felderEmpty = [&store](EditSbezClass *e) {
        const std::shared_ptr<EditSbezClass> cur = current(store, e);
        QMutexLocker lock(&store.mutex());
        return (cur ? cur.get() : e)->felder.isEmpty();
    };
    // 6
    for (int i = 0; i < names.size(); ++i) {
        QString n = names.at(i);
        bool resolved = false;
        // 6.1: a field of the designator before leads on to its type designator
        if (prev) {
            const std::shared_ptr<EditSbezClass> cur = current(store, prev);
            QMutexLocker lock(&store.mutex());
            // If prev has a field "adr" of type "Adresse", the name looked up below is "Adresse".
            // If no field matches, the name as typed is looked up.
            for (const EditFeldClass &f : qAsConst(cur ? cur->felder : prev->felder))
                if (f.name == n) {
                    n = f.typ;
                    break;
                }
        }
        // 6.2
        if (typ) {
            QMutexLocker lock(&store.mutex());
            a = typ->sbez.value(n);
        } else {
            a = nullptr;
        }
        if (a) {
            ok = true;
            prev = a;
            resolved = true;
        }
        // 6.3
        if (!resolved && s) {
            // The address of the field map is taken before the call clears s, so the lookup still
            // works on the old structure. If the field is itself a structure, a comes back null
            // and prev is cleared with it, and the next name is searched in the new s.
            if (checkVlistVars(n, &s->fields, &a, &s)) {
                ok = true;
                prev = a;
                resolved = true;
            } else {
                // This is not final: a directory entry found in the next step sets ok again.
                ok = false;
            }
        }
        // 6.4
        if (!resolved) {
            const std::shared_ptr<EditSbezClass> e = store.sbezEntry(n);
            a = e.get();
            if (a) {
                ok = true;
                prev = a;
                resolved = true;
            }
        }
        // 6.5
        if (!resolved && i == 0 && checkResult() && !checkResult()->klassen.isEmpty()) {
            // The first class's variables are tried before the body's own variables and its
            // parameters, so on equal names the class variable wins if it has fields.
            ok = checkVlistVars(n, &checkResult()->klassen.first()->vars, &a, &s);
            if (!ok && body) {
                if (checkVlistVars(n, &body->vars, &a, &s)) {
                    ok = true;
                    if (a) {
                        prev = a;
                        // With no fields loaded this call can only send the request, which a
                        // following name of the path needs. If this name is also the last one,
                        // step 7 calls again, and the requested mark prevents a second request.
                        if (felderEmpty(a))
                            buildVlistFelder(a);
                    }
                } else {
                    ok = checkVlistParms(n, &body->parms, &a, &s);
                    if (ok && a) {
                        prev = a;
                        if (felderEmpty(a))
                            buildVlistFelder(a);
                    }
                }
            }
        }
        // 6.6: a later name nothing resolves leaves ok and the designator as they are
        // 7
        if (i == names.size() - 1 && ok) {
            // A designator's fields may first have to be requested, so they go through
            // buildVlistFelder; a structure's fields are already in the check result and can be
            // listed at once.
            if (a)
                buildVlistFelder(a);
            if (s && !s->fields.isEmpty())
                buildVlist(Vlist::StructFeld, nullptr, s);
        }
    }
}
