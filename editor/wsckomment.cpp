// wsckomment.cpp: trailing and documentation comments of declarations.
#include "editor/wsckomment.h"

// Finds the texts that describe classes and bodies in the comments near their declarations.
// buildKomments walks the result and fills only texts that are still empty: a class from a
// "@brief" block, a body from the trailing comment of its own line and, failing that, from such a
// block. Records count lines from 1 and the two lookups from 0, so the callers pass line - 1.
QString getLineKomment(const WscData &data, const WscLineText &lineOf, const WscEditFile &edited,
                       const QString &file, int line)
{
    if (edited.isThis(file)) {
        const QString text = lineOf ? lineOf(line) : QString();
        const int at = text.indexOf(QLatin1String("//"));
        // "//" at the line's start is a commented-out line, not a description
        if (at <= 0 || text.size() - (at + 2) < 4)
            return QString();
        int from = at + 2;
        if (text.at(from) == QLatin1Char('/'))
            ++from;
        QString out = text.mid(from).trimmed();
        out.remove(QLatin1Char('<'));
        out.remove(QLatin1Char('>'));
        return out;
    }
    const QMap<int, WscKomment> *inner = data.komments.value(file, nullptr);
    if (!inner)
        return QString();
    const auto it = inner->constFind(line + 1);
    return it == inner->constEnd() ? QString() : it->text;
}

QString getDoxyKomment(const WscData &data, const WscLineText &lineOf, const QString &name,
                       int line)
{
    const auto it = data.comments.lowerBound(WscPos(line - 5, 0));
    if (it == data.comments.constEnd() || it->startLine > line || !lineOf)
        return QString();
    static const QString brief = QStringLiteral("@brief");
    // The search begins below the block's opening line, so a comment of a single line yields
    // nothing.
    for (int l = it->startLine + 1; l <= it->endLine; ++l) {
        const QString text = lineOf(l);
        const int at = text.indexOf(brief);
        if (at <= 0)
            continue;
        QString rest = text.mid(at + brief.size());
        if (!name.isEmpty()) {
            const int n = rest.indexOf(name);
            if (n > 0)
                rest = rest.mid(n + name.size());
        }
        return rest.trimmed();
    }
    return QString();
}

void buildKomments(WscData &data, const WscLineText &lineOf, const WscEditFile &edited)
{
    for (WscKlasse *k : qAsConst(data.klassen)) {
        if (k->description.isEmpty())
            k->description = getDoxyKomment(data, lineOf, k->signature, k->line - 1);
        for (WscRumpf *r : qAsConst(k->ruempfe)) {
            if (!r->comment.isEmpty())
                continue;
            r->comment = getLineKomment(data, lineOf, edited, r->file, r->line - 1);
            if (r->comment.isEmpty())
                r->comment = getDoxyKomment(data, lineOf, r->name, r->line - 1);
        }
    }
}
