// wscdata.h: the result of one syntax check (WscData) and its records: classes, bodies,
// variables, parameters, messages and comments of other files, and the position key of
// its block maps.
#pragma once

#include "editor/editblock.h"
#include "editor/wscposmap.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>
#include <QtGlobal>

// The key of the block maps: line and column from 0, ordered by line, then column. A
// block is keyed by its end, so lowerBound(pos) finds the block that ends first at or
// after pos; it holds pos when its start is not after it.
struct WscPos {
    qint32 line = 0;
    qint32 col = 0;
    WscPos() = default;
    WscPos(qint32 l, qint32 c) : line(l), col(c) {}
    bool operator<(const WscPos &o) const { return line != o.line ? line < o.line : col < o.col; }
    bool operator==(const WscPos &o) const { return line == o.line && col == o.col; }
};

// A variable, constant, type definition or structure field.
struct WscVar {
    WscVar() = default;
    WscVar(const WscVar &) = delete;
    WscVar &operator=(const WscVar &) = delete;
    virtual ~WscVar();

    QString name;
    QString type;          // type name, field format, "*function", or a constant's value
    QString description;   // structure fields only
    QString file;
    qint32 line = 0;       // from 1
    // 0 no type information, 1 designator field, 2 constant, 3 field-typed, 4 structure
    // field, 5 structure variable, 6 function-pointer field, 7 variable of a named type
    qint32 kind = 0;
    QMap<QString, WscVar *> fields;   // structure fields by name; owned
};

// A body parameter: read wherever a variable is expected.
struct WscParm : WscVar {
    bool reference = false;
};

// A body (function) of a class.
struct WscRumpf {
    WscRumpf() = default;
    WscRumpf(const WscRumpf &) = delete;
    WscRumpf &operator=(const WscRumpf &) = delete;
    ~WscRumpf();

    qint32 line = 0;   // from 1
    QString file;
    QString name;
    QString comment;
    QMap<QString, WscParm *> parms;   // not owning: the same objects as parmList
    QVector<WscParm *> parmList;      // in order; owned
    QMap<QString, WscVar *> vars;     // owned
};

struct WscKlasse {
    WscKlasse() = default;
    WscKlasse(const WscKlasse &) = delete;
    WscKlasse &operator=(const WscKlasse &) = delete;
    ~WscKlasse();

    qint32 line = 0;        // the class definition's line from 1; 0 without one
    QString file;
    QString signature;      // name and parameter part; empty for the default class
    QString description;
    QMap<QString, WscVar *> vars;   // class-level variables; owned
    QList<WscRumpf *> ruempfe;      // owned
};

// One message of the checker: line from 0, column in characters from 0 (-1 none).
struct WscMeldung {
    qint32 line = 0;
    qint32 column = -1;
    QString text;           // as the checker formats it, starting with its number
};

// A comment the checker reported for an included file.
struct WscKomment {
    qint32 line = 0;        // as reported (from 1)
    qint32 length = 0;
    QString text;           // trimmed
};

// A place where a highlighting pass may start lexing instead of at the text's start:
// a token that begins a line, lexed from the start of the checked text, with the lexer
// outside comments, literals and declarations, so that lexing from here gives the same
// tokens as lexing the whole text.
struct WscRestart {
    qint32 byte = 0;   // offset in the checked text (UTF-8)
    qint32 line = 0;   // its line, from 0
};

// The result of one check. Built on the worker thread, then owned by the editor that
// asked until the next result arrives; read-only afterwards except for the descriptions
// and comments that the editor completes from the documentation comments.
struct WscData {
    // End keys of the maps: lines beyond every text.
    static constexpr qint32 endLine = 10000000;
    static constexpr qint32 sectionEndLine = 1000000;

    WscData();
    WscData(const WscData &) = delete;
    WscData &operator=(const WscData &) = delete;
    ~WscData();

    QByteArray text;                              // the checked text, UTF-8
    QList<WscKlasse *> klassen;                   // checker's table order, then sections; owned
    QMap<QString, WscKlasse *> klassenSig;        // by signature; not owning
    QMap<WscPos, WscKlasse *> klassenPos;         // the end marker only; owns it
    QMap<QString, WscVar *> defs;                 // type definitions; owned
    QVector<QString> strings;                     // string literals by index
    QMap<QString, WscVar *> consts;               // owned
    WscPosMap<WscPos, EditBlock> braces;
    WscPosMap<WscPos, EditBlock> topBraces;
    WscPosMap<WscPos, EditBlock> parens;
    WscPosMap<WscPos, EditBlock> comments;
    WscPosMap<WscPos, EditBlock> sections;        // var, varparam, const, def up to their ";"
    WscPosMap<int, int> todos;                    // line -> column of "TODO"; end 1000000 -> 0
    QMap<int, WscRumpf *> fileRuempfe;            // bodies of the checked file by line from 1
    QMap<QString, WscRumpf *> ruempfe;            // every body by name; not owning
    QMap<QString, QMap<int, WscKomment> *> komments;   // file -> line -> comment; owns the maps
    QVector<WscMeldung *> meldungen;              // in the order reported; owned
    QVector<WscRestart> restarts;                 // ascending, about one per 100 lines
    // The descriptions and comments were completed from the checked text's comments on
    // the worker; the editor leaves them as they are.
    bool kommentsDone = false;
};
