// wsc_symbols.cpp: the checker's tables copied into the result: classes with their
// bodies, parameters and variables, structures, type definitions and constants.
#include "editor/wsc.h"

#include "core/conv.h"
#include "editor/wsckomment.h"
#include "editor/wsctext.h"
#include "wyra/checker/feldtexte.h"
#include "wyra/checker/hashtableiterator.h"
#include "wyra/checker/klasse.h"
#include "wyra/checker/knoten.h"
#include "wyra/checker/quelldatei.h"
#include "wyra/checker/rumpf.h"
#include "wyra/checker/typenverwaltung.h"
#include "wyra/parser/wyraparser.h"

#include <antlr3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace {

// Node types of the parser's vocabulary read here.
constexpr int32_t tokClass = 14;
constexpr int32_t tokFeld = 141;
constexpr int32_t tokFeldbes = 144;
constexpr int32_t tokNull = 157;
constexpr int32_t tokRumpfDefinition = 160;
constexpr int32_t tokParameterReferenz = 162;
// getVarTyp treats these three node types alike: the node's own text becomes the type and the
// variable gets kind 7.
constexpr int32_t nameTokens[] = {79, 84, 134};

// Size of the stack buffers that the wp_ functions format field descriptions into. Each buffer is
// zeroed first, so it reads as an empty string if nothing is written.
constexpr size_t feldTextGroesse = 512;

// The node's text read where it lies, up to a NUL in it; empty for a node without text.
std::pair<const char *, int> textOf(ANTLR3_BASE_TREE *node)
{
    const char *zeichen = nullptr;
    size_t laenge = 0;
    if (!knotenTextZeigen(node, &zeichen, &laenge) || !zeichen)
        return {"", 0};
    // The length is a bound and not a promise of a terminator, hence strnlen. The pointer still
    // refers to the node's own text, so callers decode it at once and do not keep it.
    return {zeichen, int(strnlen(zeichen, laenge))};
}

QString nodeText(ANTLR3_BASE_TREE *node)
{
    const auto text = textOf(node);
    return QString::fromUtf8(text.first, text.second);
}

// Names of the server's character set: classes and structure fields.
QString kkText(const char *bytes, size_t max)
{
    if (!bytes)
        return QString();
    return Conv::getKkString(reinterpret_cast<const uchar *>(bytes), uint(strnlen(bytes, max)));
}

// Decodes the same bytes as nodeText, but in the server's character set. getKlassen uses it for
// the class name, while index and parameter texts stay UTF-8.
QString nodeKkText(ANTLR3_BASE_TREE *node)
{
    const auto text = textOf(node);
    return kkText(text.first, size_t(text.second));
}

// The path of a source record, read byte by byte.
QString latin1(const char *bytes, size_t max)
{
    return bytes ? QString::fromLatin1(bytes, int(strnlen(bytes, max))) : QString();
}

QString hostNameOf(const Quelldatei *q)
{
    return q ? QString::fromUtf8(q->hostName, int(strnlen(q->hostName, QUELLE_PFAD_MAX)))
             : QString();
}

// One look-up: a new key's slot is made empty, an old one's value goes.
template <class T>
void putReplacing(QMap<QString, T *> &map, const QString &key, T *value)
{
    // map[key] adds a null pointer for a new key, and deleting null does nothing, so both cases
    // share one path. The map owns its values: a pointer to the replaced object must not be kept
    // elsewhere.
    T *&slot = map[key];
    delete slot;
    slot = value;
}

// An object of the result made for the checker while it walks, or null when memory is short:
// the checker reports that.
template <class T, class Fill>
void *madeForTheChecker(const Fill &fill)
{
    try {
        // The unique_ptr frees a half-filled object when fill throws; release gives the finished
        // one to the checker as an untyped pointer. Whoever takes it back must cast to the same T.
        auto made = std::make_unique<T>();
        fill(made.get());
        return made.release();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// The line and parameters of a body from its definition (name and parameter list).
void headOf(ANTLR3_BASE_TREE *def, WscRumpf *r)
{
    // Any other node leaves r as constructed. getRuempfe then takes the line from the node itself
    // and the name from the table's key.
    if (knotenTyp(def) != tokRumpfDefinition)
        return;
    r->line = int(knotenZeile(knotenKind(def, 0)));
    ANTLR3_BASE_TREE *liste = knotenKind(def, 1);
    const uint32_t n = knotenAnzahl(liste);
    for (uint32_t i = 0; i < n; ++i) {
        ANTLR3_BASE_TREE *p = knotenKind(liste, i);
        if (knotenAnzahl(p) == 0)
            continue;
        // parmList keeps every parameter in order, parms finds them by name. For a list (a, b, a)
        // parmList has three entries and parms two, with "a" leading to the third parameter. The
        // replaced one is still in parmList, so it must not be deleted when parms drops it.
        auto *parm = new WscParm;
        ANTLR3_BASE_TREE *nameNode = knotenKind(p, 0);
        parm->name = nodeText(nameNode);
        parm->line = int(knotenZeile(nameNode));
        parm->reference = knotenTyp(p) == tokParameterReferenz;
        // a second parameter of the same name replaces the first in the map only
        r->parms.insert(parm->name, parm);
        r->parmList.append(parm);
        if (ANTLR3_BASE_TREE *typ = knotenKind(p, 1))
            Wsc::getVarTyp(typ, parm);
    }
}

// The body's locals as the check took them, in their order (a later one of a name replaces
// an earlier): they move into `vars`, the body keeps none of them.
void takeLocals(Rumpf *body, const QString &file, QMap<QString, WscVar *> *vars)
{
    ANTLR3_VECTOR *taken = body->hostLokale;
    if (!taken)
        return;
    for (ANTLR3_UINT32 i = 0; i < taken->count; ++i) {
        auto *v = static_cast<WscVar *>(taken->elements[i].element);
        // The variable now belongs to the result. With element and freeptr cleared, freeing the
        // vector does not free the variable a second time, and another pass over it finds only
        // nulls. The count stays as it was.
        taken->elements[i].element = nullptr;
        taken->elements[i].freeptr = nullptr;
        if (!v)
            continue;
        // localTaken sees only the declaration, so the file is filled in here, where the body's
        // source is known.
        v->file = file;
        putReplacing(*vars, v->name, v);
    }
}

struct IteratorFree {
    void operator()(KkHashTableIterator *it) const
    {
        if (it)
            it->free(it);
    }
};
using Iterator = std::unique_ptr<KkHashTableIterator, IteratorFree>;

} // namespace

// The line is the caller's __LINE__, which tells apart the places where an iterator could not be
// made. The caller then returns, and what was collected before stays in the result.
void Wsc::outOfIterators(int line)
{
    showMsg(333, QStringLiteral("kkHashTableIterator Out of memory at %1: %2")
                     .arg(QStringLiteral("wsc_symbols.cpp"))
                     .arg(line));
}

void Wsc::getKlassen(ANTLR3_HASH_TABLE *klassen)
{
    if (!klassen || !data)
        return;
    Iterator it(kkHashTableIteratorNew(klassen));
    if (!it) {
        outOfIterators(__LINE__);
        return;
    }
    const WscEditFile edited{req ? req->fileName : QString(), req ? req->serverPath : QString()};
    const WscLineText lineOf = [this](int l) { return lines ? lines->lineText(l) : QString(); };
    // The iterator stands before the first entry: advance has to come before currentData or
    // currentKey, and hasNext before each advance.
    while (it->hasNext(it.get())) {
        it->advance(it.get());
        auto *wk = static_cast<WyragKlasse *>(it->currentData(it.get()));
        if (!wk)
            continue;
        auto *k = new WscKlasse;
        // Set before the bodies are read, because getRuempfe gives this file to the class's own
        // variables.
        k->file = wk->quell_datei ? latin1(wk->quell_datei->pfad, QUELLE_PFAD_MAX) : QString();
        if (ANTLR3_BASE_TREE *node = wk->baum) {
            k->line = int(knotenZeile(node));
            if (knotenTyp(node) == tokClass) {
                const QString name = nodeKkText(knotenKind(node, 0));
                k->description = getLineKomment(*data, lineOf, edited, k->file, k->line - 1);
                ANTLR3_BASE_TREE *index = knotenKind(node, 1);
                // An index replaces the description found in the comments: an index node with the
                // text 3 gives "[3]".
                if (index && knotenTyp(index) != tokNull)
                    k->description = QLatin1Char('[') + nodeText(index) + QLatin1Char(']');
                QString parms;
                ANTLR3_BASE_TREE *third = knotenKind(node, 2);
                // a class without a name part has no parameter part at all
                if (third && knotenTyp(third) == tokFeld) {
                    char buf[feldTextGroesse] = {};
                    wp_feld_string(buf, sizeof buf, third, nullptr);
                    parms = QLatin1Char('(') + QString::fromUtf8(buf) + QLatin1Char(')');
                } else if (third && knotenTyp(third) != tokNull) {
                    parms = QLatin1Char('(') + nodeText(third) + QLatin1Char(')');
                }
                // The signature is the name followed by the third child in brackets. A class Kunde
                // whose third child has the text X becomes "Kunde(X)"; with no such child, or a
                // null node, it is just "Kunde", without empty brackets.
                k->signature = name + parms;
            }
        }
        // Outside the tree's branch, so that a class without a tree still gets its bodies and
        // variables. Such a class has no signature and is found only through data->klassen.
        getRuempfe(wk->ruempfe, k);
        if (!k->signature.isEmpty())
            data->klassenSig.insert(k->signature, k);
        data->klassen.append(k);
    }
}

void Wsc::getRuempfe(ANTLR3_HASH_TABLE *ruempfe, WscKlasse *klasse)
{
    if (!ruempfe || !klasse || !data)
        return;
    Iterator it(kkHashTableIteratorNew(ruempfe));
    if (!it) {
        outOfIterators(__LINE__);
        return;
    }
    const QString editFile = req ? req->fileName : QString();
    while (it->hasNext(it.get())) {
        it->advance(it.get());
        auto *wr = static_cast<Rumpf *>(it->currentData(it.get()));
        if (!wr)
            continue;
        if (!wr->definition) {
            // the class's global part: its locals are the class's variables
            takeLocals(wr, klasse->file, &klasse->vars);
            // Structures come after the locals, so a structure replaces a local of the same name
            // in the map.
            getVarStructs(wr->symbole, &klasse->vars);
            continue;
        }
        // the body as the check made it when the body opened (line and parameters)
        auto *r = static_cast<WscRumpf *>(wr->hostKopf);
        // Ownership passes to r. Were the pointer left here, the body and the result would both
        // hold the object, and headFreed could delete it under the result.
        wr->hostKopf = nullptr;
        // headTaken returns null when memory is short. The head is then built here by the same
        // headOf, so both ways give the same line and parameters.
        if (!r) {
            r = new WscRumpf;
            headOf(wr->definition, r);
        }
        ANTLR3_BASE_TREE *def = wr->definition;
        if (knotenTyp(def) == tokRumpfDefinition) {
            r->name = wr->name && wr->name->chars
                          ? QString::fromUtf8(reinterpret_cast<const char *>(wr->name->chars),
                                              int(wr->name->len))
                          : QString();
        } else {
            r->line = int(knotenZeile(def));
            const char *key = it->currentKey(it.get());
            r->name = key ? QString::fromUtf8(key) : QString();
        }
        // The file has to be known before takeLocals, which copies it into every local.
        r->file = hostNameOf(wr->quell_datei);
        takeLocals(wr, r->file, &r->vars);
        getVarStructs(wr->symbole, &r->vars);
        // One object is entered in up to three containers: the class's list, the edited file's
        // index by line, and the index by name. It may be deleted through one of them only.
        klasse->ruempfe.append(r);
        if (r->file == editFile)
            data->fileRuempfe.insert(r->line, r);
        data->ruempfe.insert(r->name, r);
    }
}

// Called while the checker walks; the result is picked up again in getRuempfe through hostKopf, or
// given back to headFreed.
void *Wsc::headTaken(void *, ANTLR3_BASE_TREE *definition)
{
    return madeForTheChecker<WscRumpf>([definition](WscRumpf *r) { headOf(definition, r); });
}

void Wsc::headFreed(void *body)
{
    delete static_cast<WscRumpf *>(body);
}

void *Wsc::localTaken(void *, ANTLR3_BASE_TREE *declaration)
{
    if (!declaration)
        return nullptr;
    return madeForTheChecker<WscVar>([declaration](WscVar *v) {
        ANTLR3_BASE_TREE *nameNode = knotenKind(declaration, 0);
        v->name = nodeText(nameNode);
        // A declaration without a name node still gets a line, its own.
        v->line = int(knotenZeile(nameNode ? nameNode : declaration));
        if (ANTLR3_BASE_TREE *typ = knotenKind(declaration, 1))
            getVarTyp(typ, v);
    });
}

void Wsc::localFreed(void *var)
{
    delete static_cast<WscVar *>(var);
}

// A node of another type leaves type and kind as they were, so callers need not test the node
// first.
void Wsc::getVarTyp(ANTLR3_BASE_TREE *node, WscVar *var)
{
    if (!node || !var)
        return;
    const int32_t typ = knotenTyp(node);
    for (int32_t t : nameTokens) {
        if (typ == t) {
            var->type = nodeText(node);
            var->kind = 7;
            return;
        }
    }
    if (typ == tokFeldbes) {
        char buf[feldTextGroesse] = {};
        wp_feldbes_string(buf, sizeof buf, node);
        var->type = QString::fromUtf8(buf);
        var->kind = 3;
    }
}

void Wsc::structVars(ANTLR3_HASH_TABLE *table, const std::function<void(WscVar *)> &take)
{
    Iterator it(kkHashTableIteratorNew(table));
    if (!it) {
        outOfIterators(__LINE__);
        return;
    }
    while (it->hasNext(it.get())) {
        it->advance(it.get());
        auto *s = static_cast<Struktur *>(it->currentData(it.get()));
        const char *key = it->currentKey(it.get());
        if (!s || !key)
            continue;
        auto *v = new WscVar;
        v->name = QString::fromUtf8(key);
        v->line = s->zeile;
        v->file = hostNameOf(s->quell_datei);
        // The variable is handed over before its fields are read: getDefs may still correct its
        // file, and getStruktFelder copies that file into each field. The callback must therefore
        // keep v alive.
        take(v);
        getStruktFelder(s->felder, v);
    }
}

void Wsc::getVarStructs(ANTLR3_HASH_TABLE *symbole, QMap<QString, WscVar *> *map)
{
    if (!symbole || !map)
        return;
    structVars(symbole, [map](WscVar *v) {
        v->kind = 5;
        putReplacing(*map, v->name, v);
    });
}

void Wsc::getStruktFelder(ANTLR3_VECTOR *felder, WscVar *var)
{
    if (!felder || !var)
        return;
    // An index outside the string table, or a missing result, gives an empty text.
    auto literal = [this](int32_t index) {
        return data && index >= 0 && index < data->strings.size() ? data->strings.at(index)
                                                                   : QString();
    };
    for (ANTLR3_UINT32 i = 0; i < felder->count; ++i) {
        auto *t = static_cast<StrukturTeil *>(felder->get(felder, i));
        if (!t)
            continue;
        auto *f = new WscVar;
        f->name = kkText(t->name, sizeof t->name);
        f->line = t->zeile;
        f->file = var->file;
        switch (t->art) {
        case FELD_FIX:
        case FELD_ALLOC: {
            const Feldbeschreibung &d = t->daten.feld;
            // -1 means no text. The second text follows after a blank, so "Name" and "links" give
            // "Name links".
            f->description = d.text1 == -1 ? QString() : literal(d.text1);
            if (d.text2 != -1)
                f->description += QLatin1Char(' ') + literal(d.text2);
            // formatted into a buffer: QString::asprintf grows its result a piece at a time,
            // and a large program has tens of thousands of fields
            char text[80];
            // A type of zero is printed as a blank, since %c would put a NUL inside the text. Type
            // C with length 30 and no picture gives "(C,30,0, ,0,0)".
            const int n = snprintf(text, sizeof text, "(%c,%d,%d,%c,%d,%d)",
                                   d.satz.type ? d.satz.type : ' ', int(d.satz.length),
                                   int(d.satz.decimals), d.bild.type ? d.bild.type : ' ',
                                   int(d.bild.length), int(d.bild.decimals));
            // snprintf returns the length it wanted, or a negative number on failure. The bounds
            // turn these into at most 79 characters, or an empty type.
            f->type = QString::fromLatin1(text, qBound(0, n, int(sizeof text) - 1));
            f->kind = 3;
            break;
        }
        case FELD_FUNKTION:
            f->type = QStringLiteral("*function");
            f->kind = 6;
            break;
        case FELD_STRUKTUR:
            // Only the name of the inner structure is taken. Its fields are not followed, so
            // structures that refer to each other cannot recurse here.
            f->type = t->daten.struktur ? kkText(t->daten.struktur->name, TYP_NAME_GROESSE)
                                        : QString();
            f->kind = 4;
            break;
        case FELD_SATZBEZEICHNER:
            f->type = t->daten.satzbezeichner
                          ? kkText(static_cast<const WyragSatzbezeichner *>(t->daten.satzbezeichner)->name,
                                   TYP_NAME_GROESSE)
                          : QString();
            f->kind = 1;
            break;
        default:
            showMsg(338, QString::number(t->art) + QStringLiteral("Var:") + f->name
                             + QStringLiteral("Zeile:") + QString::number(f->line));
            break;
        }
        // Also reached after an unknown kind of field: it is reported, yet stays in the map
        // without a type. Of two fields with one name the later remains.
        putReplacing(var->fields, f->name, f);
    }
}

void Wsc::getDefs(ANTLR3_HASH_TABLE *typen)
{
    if (!typen || !data)
        return;
    structVars(typen, [this](WscVar *v) {
        // A file name under five characters counts as missing, and the edited file stands in for
        // it. This happens inside the callback so that the fields get the corrected name too.
        if (v->file.size() < 5 && req)
            v->file = req->fileName;
        putReplacing(data->defs, v->name, v);
    });
}

void Wsc::getConst(ANTLR3_VECTOR *konstanten)
{
    if (!konstanten || !data)
        return;
    for (ANTLR3_UINT32 i = 0; i < konstanten->count; ++i) {
        auto *c = static_cast<WyragKonstante *>(konstanten->get(konstanten, i));
        if (!c || !c->wc_konstanten_deklaration)
            continue;
        ANTLR3_BASE_TREE *node = c->wc_konstanten_deklaration;
        ANTLR3_BASE_TREE *wert = knotenKind(node, 1);
        // A declaration without a value is left out, before anything is allocated for it.
        if (!wert)
            continue;
        auto *v = new WscVar;
        v->kind = 2;
        v->file = c->quell_datei ? latin1(c->quell_datei->hostName, QUELLE_PFAD_MAX) : QString();
        if (v->file.size() < 5 && req)
            v->file = req->fileName;
        ANTLR3_BASE_TREE *nameNode = knotenKind(node, 0);
        v->line = int(knotenZeile(nameNode));
        v->name = nodeText(nameNode);
        // For a constant the type field carries the text of its value.
        v->type = nodeText(wert);
        putReplacing(data->consts, v->name, v);
    }
}
