// feditdiff_compare.cpp: what the compare view does with the texts: loading the other
// version, comparing it with the editor's text, aligning and marking the rows, moving
// between differences, taking runs over and writing them back into the editor.
#include "editor/feditdiff.h"

#include "core/basedata.h"
#include "core/conv.h"
#include "core/dwoprt.h"
#include "core/ptx.h"
#include "editor/diff/diffmatchpatch.h"
#include "editor/fedit.h"
#include "graphics/gknopf.h"
#include "program/r4prog.h"

#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdlib>

namespace {
BlockData *dataOf(const QTextBlock &b)
{
    return b.isValid() ? static_cast<BlockData *>(b.userData()) : nullptr;
}

// The line's data, made when it has none yet.
BlockData *ensureData(QTextBlock b)
{
    BlockData *d = dataOf(b);
    if (!d) {
        d = new BlockData;
        b.setUserData(d);
    }
    return d;
}

bool isMarked(const QTextBlock &b)
{
    const BlockData *d = dataOf(b);
    return d && d->kind != BlockData::Unchanged;
}

// A line end of either convention becomes a line feed, so that both texts count their
// lines alike and the rows of the panes correspond.
QString normalised(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isNull())
        text = QLatin1String("");   // the engine refuses a null text
    return text;
}

// The message when the editor's text changed after the comparison, in the user's language.
QString changedSinceText(qint8 language)
{
    switch (language) {
    case 4:
        return QStringLiteral("The text in the editor has changed since the comparison; nothing was "
                              "written. The versions are compared again.");
    case 5:
        return QStringLiteral("El texto del editor ha cambiado desde la comparación; no se ha escrito "
                              "nada. Las versiones se comparan de nuevo.");
    default:
        return QStringLiteral("Der Text im Editor hat sich seit dem Vergleich geändert; es wurde nichts "
                              "geschrieben. Die Versionen werden neu verglichen.");
    }
}

// A line of both versions whose text differs: a run of its own.
void markChanged(const QTextBlock &b)
{
    BlockData *d = ensureData(b);
    d->kind = BlockData::Changed;
    d->flags = BlockData::RunStart;
}

// Inserts n empty lines at c, each a placeholder of kind; the first starts the run.
void insertPlaceholders(QTextCursor &c, int n, int kind)
{
    for (int i = 0; i < n; ++i) {
        c.insertBlock();
        auto *d = new BlockData;
        d->kind = qint16(kind);
        d->flags = i == 0 ? BlockData::RunStart : 0;
        c.block().setUserData(d);
    }
}
} // namespace

// ---------------------------------------------------------------- loading

void FeditDiff::loadDiffFile(const QString &path)
{
    // 1, 2
    diffPath = path;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (prog)
            prog->showMsg(385, path + QStringLiteral(" : ") + file.errorString());
        return;
    }
    // 3
    QString other = QLatin1String("");
    if (file.size() > 0) {
        const QByteArray bytes = file.readAll();
        other = Conv::getKkString(reinterpret_cast<const uchar *>(bytes.constData()), uint(bytes.size()));
    }
    file.close();
    // 4
    loaded = false;
    const int tilde = path.lastIndexOf(QLatin1Char('~'));
    diffName = tilde >= 0 ? path.mid(tilde + 1) : path;
    diffLabel->setText(diffName);
    // 5, 6: both texts with line feeds only, so that positions match the panes' documents
    other = normalised(other);
    diffEdit->setPlainText(other);
    diffEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    diffDoc = diffEdit->document();
    QTextDocument *source = editor ? editor->document() : nullptr;
    const QString current = normalised(source ? source->toPlainText() : QString());
    orgRevision = source ? source->revision() : -1;
    // 7
    orgEdit->setPlainText(current);
    orgEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    orgDoc = orgEdit->document();
    // 8
    resetChangedState();
    // 9
    connect(orgEdit, &QPlainTextEdit::modificationChanged, this, &FeditDiff::onModificationChanged,
            Qt::UniqueConnection);
    connect(orgEdit, &QPlainTextEdit::updateRequest, this, &FeditDiff::onUpdateRequest, Qt::UniqueConnection);
    // 10 to 12
    initBlockData(orgDoc);
    initBlockData(diffDoc);
    findDiffs(current, other);
    setRanges(orgDoc);
    setRanges(diffDoc);
    // the placeholders are no change of the user's: only taking over marks the left pane
    orgDoc->setModified(false);
    diffDoc->setModified(false);
    // 13
    loaded = true;
    show();
    update();
}

void FeditDiff::initBlockData(QTextDocument *document)
{
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        BlockData *d = ensureData(b);
        d->ranges.clear();
        d->lineNr = b.blockNumber() + 1;
        d->kind = BlockData::Unchanged;
        d->flags = 0;
    }
}

void FeditDiff::setRanges(QTextDocument *document)
{
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        const BlockData *d = dataOf(b);
        if (d && !d->ranges.isEmpty())
            b.layout()->setFormats(d->ranges);
    }
}

// ---------------------------------------------------------------- comparing

void FeditDiff::findDiffs(const QString &current, const QString &other)
{
    diff_match_patch dmp;
    const DmpResult<QList<Diff>> result = dmp.diff_main(other, current, true);
    if (!result.ok())
        DwoPrt::write(QStringLiteral("FeditDiff: comparison failed: ") + result.error, 'F');
    int p = 0;   // in the left (current) document
    int q = 0;   // in the right (other) document
    for (const Diff &d : result.value) {
        const int len = d.text.size();
        const bool lines = d.text.contains(QLatin1Char('\n'));
        switch (d.operation) {
        case Operation::EQUAL:
            p += len;
            q += len;
            break;
        case Operation::DELETE:
            if (!lines) {
                markLine(q, d.text, diffDoc, BlockData::OnlyOther);
            } else {
                const int n = blockInsert(p, d.text, orgDoc, BlockData::OnlyOther);
                blockMark(q, d.text, diffDoc, BlockData::OnlyOther);
                p += n;
            }
            q += len;
            break;
        case Operation::INSERT:
            if (!lines) {
                markLine(p, d.text, orgDoc, BlockData::OnlyCurrent);
            } else {
                const int n = blockInsert(q, d.text, diffDoc, BlockData::OnlyCurrent);
                blockMark(p, d.text, orgDoc, BlockData::OnlyCurrent);
                q += n;
            }
            p += len;
            break;
        }
    }
    aktDiff = 0;
    nextDiff(0);
}

int FeditDiff::blockInsert(int position, const QString &text, QTextDocument *document, int kind)
{
    if (!document)
        return 0;
    // 1
    QTextBlock b = document->findBlock(position);
    if (!b.isValid())
        b = document->lastBlock();
    const int n = text.count(QLatin1Char('\n'));
    // 2, 3: the placeholders go after B when the run begins with the line end of B, else
    // before it. A run that begins with a line feed at the start of a line that has text
    // here is the run of an empty line of the other version: that line stands for B.
    QTextCursor c(document);
    int firstKind = kind;
    const bool startsWithLineEnd =
        text.startsWith(QLatin1Char('\n')) && (position > b.position() || b.text().isEmpty());
    // the run starts inside B and leaves a rest of B's line after it: that rest stands after
    // B's text in the other pane too, so B's row differs there as well (see blockMark)
    bool restFollows = false;
    if (startsWithLineEnd) {
        c.setPosition(b.position() + b.length() - 1);
        firstKind = BlockData::Changed;
        restFollows = position - b.position() < b.text().size();
        insertPlaceholders(c, n, kind);
    } else if (b.previous().isValid()) {
        const QTextBlock before = b.previous();
        c.setPosition(before.position() + before.length() - 1);
        insertPlaceholders(c, n, kind);
    } else if (n > 0) {
        // before the first line: splitting it at its start would leave its record on the
        // first placeholder, so the record moves to the line's new place
        BlockData kept;
        if (const BlockData *d = dataOf(b)) {
            kept.kind = d->kind;
            kept.flags = d->flags;
            kept.lineNr = d->lineNr;
            kept.ranges = d->ranges;
        }
        c.setPosition(0);
        for (int i = 0; i < n; ++i)
            c.insertBlock();
        QTextBlock line = document->begin();
        for (int i = 0; i < n; ++i, line = line.next()) {
            auto *d = new BlockData;
            d->kind = qint16(kind);
            d->flags = i == 0 ? BlockData::RunStart : 0;
            line.setUserData(d);
        }
        auto *moved = new BlockData;
        moved->kind = kept.kind;
        moved->flags = kept.flags;
        moved->lineNr = kept.lineNr;
        moved->ranges = kept.ranges;
        line.setUserData(moved);
        b = line;
    }
    // 4
    if (!text.endsWith(QLatin1Char('\n'))) {
        if (BlockData *d = dataOf(b)) {
            d->kind = qint16(firstKind);
            // a row that differs in both panes starts a run of its own: it shows its icon
            // and is taken over with the rest
            if (restFollows)
                d->flags = BlockData::RunStart;
        }
    }
    return n;
}

void FeditDiff::blockMark(int position, const QString &text, QTextDocument *document, int kind)
{
    if (!document)
        return;
    QTextBlock b = document->findBlock(position);
    // a leading line feed ends B, whose text stays unmarked; at the start of an empty line
    // followed by text it is that empty line's own end, and the line belongs to the run
    const int after = position + text.size();
    const bool lineEndFollows = after >= document->characterCount() - 1
                                || document->characterAt(after) == QChar::ParagraphSeparator;
    const bool skipB = text.startsWith(QLatin1Char('\n')) && (position > b.position() || lineEndFollows);
    if (skipB) {
        // what follows the run up to its line end belongs to B's row in the other pane, where
        // it stands after B's text: the row then differs and is a changed line of its own
        if (position > b.position() && !lineEndFollows)
            markChanged(b);
        b = b.next();
    }
    int n = text.count(QLatin1Char('\n'));
    if (!text.endsWith(QLatin1Char('\n')) && !skipB)
        ++n;
    for (int i = 0; i < n && b.isValid(); ++i, b = b.next()) {
        BlockData *d = dataOf(b);
        if (!d) {
            d = new BlockData;
            b.setUserData(d);
        }
        d->kind = qint16(kind);
        d->flags = i == 0 ? BlockData::RunStart : 0;
    }
}

void FeditDiff::markLine(int position, const QString &text, QTextDocument *document, int type)
{
    if (!document)
        return;
    QTextBlock b = document->findBlock(position);
    if (!b.isValid())
        return;
    QTextLayout::FormatRange r;
    r.start = position - b.position();
    r.length = text.size();
    if (type == BlockData::OnlyCurrent)
        r.format = orgFormat;
    else if (type == BlockData::OnlyOther)
        r.format = diffFormat;
    BlockData *d = dataOf(b);
    if (!d) {
        d = new BlockData;
        b.setUserData(d);
    }
    d->kind = BlockData::Changed;
    d->flags = BlockData::RunStart;
    d->ranges.append(r);
}

// ---------------------------------------------------------------- rows

double FeditDiff::getOffsetY() const
{
    return orgEdit->geometry().top() + orgEdit->getContentOffset().y() + orgEdit->contentsMargins().top();
}

QTextBlock FeditDiff::getOrgBlock(double y) const
{
    if (!orgDoc || lineHeight <= 0)
        return QTextBlock();
    const int row = orgEdit->verticalScrollBar()->value() + int((y - getOffsetY()) / lineHeight);
    return orgDoc->findBlockByNumber(row);
}

// ---------------------------------------------------------------- taking over

bool FeditDiff::copyDifBlock(double y)
{
    const QTextBlock line = getOrgBlock(y);
    const BlockData *d = dataOf(line);
    if (!d || d->kind == BlockData::Unchanged || (d->flags & 3) != BlockData::RunStart)
        return false;
    copyChange(line);
    update();
    return true;
}

void FeditDiff::copyChange(QTextBlock line)
{
    if (!diffDoc || !line.isValid() || !dataOf(line))
        return;
    QTextBlock right = diffDoc->findBlockByNumber(line.blockNumber());
    const qint16 runKind = dataOf(line)->kind;
    while (line.isValid() && right.isValid()) {
        // 1
        const QString text = right.text();
        QTextCursor lc(line);
        lc.select(QTextCursor::LineUnderCursor);
        lc.insertText(text);
        // 2: the old fragments no longer fit the new text
        BlockData *d = dataOf(line);
        d->flags |= BlockData::TakenOver;
        d->ranges.clear();
        line.layout()->clearFormats();
        if (d->kind == BlockData::OnlyCurrent && !text.isEmpty())
            d->kind = BlockData::Changed;
        // 3
        line = line.next();
        const BlockData *next = dataOf(line);
        if (!next || next->kind != runKind || (next->flags & BlockData::RunStart))
            break;
        right = right.next();
    }
    // a run whose text is already the same (an empty line over a placeholder) changes no
    // character, yet saving will apply it: it counts as a change all the same
    orgDoc->setModified(true);
}

void FeditDiff::getAllChanges()
{
    if (!orgDoc)
        return;
    for (QTextBlock b = orgDoc->begin(); b.isValid(); b = b.next()) {
        const BlockData *d = dataOf(b);
        if (d && d->kind != BlockData::Unchanged && !(d->flags & BlockData::TakenOver))
            copyChange(b);
    }
}

// ---------------------------------------------------------------- navigation

void FeditDiff::nextDiff(int n)
{
    if (!orgDoc)
        return;
    QTextBlock b = orgDoc->findBlockByNumber(aktDiff);
    int count = std::abs(n);
    int lastFound = aktDiff;
    bool stopped = false;
    while (b.isValid()) {
        if (isMarked(b)) {
            lastFound = b.blockNumber();
            if (count <= 0) {
                stopped = true;
                break;
            }
            --count;
        }
        b = n < 0 ? b.previous() : b.next();
    }
    if (!stopped)
        b = orgDoc->findBlockByNumber(lastFound);
    if (b.isValid() && isMarked(b)) {
        aktDiff = b.blockNumber();
        orgEdit->setTextCursor(QTextCursor(b));
        update();
    }
}

// ---------------------------------------------------------------- writing back

bool FeditDiff::saveOrg()
{
    if (!orgDoc || !editor)
        return false;
    QTextDocument *doc = editor->document();
    if (doc->revision() != orgRevision) {
        // the taken-over runs carry the line numbers of the text that was compared
        if (prog) {
            const Ptx *ptx = base ? base->ptxDwo : nullptr;
            prog->showMsg(0, changedSinceText(base ? base->login.sprache : 1), 0, 0, 0,
                          ptx ? ptx->getTx(386) : QStringLiteral("Fedit Diff"));
        }
        loadDiffFile(diffPath);
        return false;
    }
    QTextCursor edit(doc);
    edit.beginEditBlock();
    // lines appended at the end keep their order: each goes before the one appended before it
    int tail = -1;
    for (QTextBlock b = orgDoc->lastBlock(); b.isValid(); b = b.previous()) {
        BlockData *d = dataOf(b);
        if (!d || !(d->flags & BlockData::TakenOver))
            continue;
        QTextCursor lc(b);
        lc.select(QTextCursor::LineUnderCursor);
        const QString text = lc.selectedText();
        // the file's line numbers are the document's block numbers: the editor does not wrap
        switch (d->kind) {
        case BlockData::Changed: {
            const QTextBlock t = doc->findBlockByNumber(d->lineNr - 1);
            if (!t.isValid() || d->lineNr < 1)
                break;
            QTextCursor c(doc);
            c.setPosition(t.position());
            c.setPosition(t.position() + t.length() - 1, QTextCursor::KeepAnchor);
            c.insertText(text);
            break;
        }
        case BlockData::OnlyCurrent: {
            const QTextBlock t = doc->findBlockByNumber(d->lineNr - 1);
            if (!t.isValid() || d->lineNr < 1)
                break;
            // the whole line goes, with the line end after it (the last line: before it)
            QTextCursor c(doc);
            if (t.next().isValid()) {
                c.setPosition(t.position());
                c.setPosition(t.next().position(), QTextCursor::KeepAnchor);
            } else if (t.previous().isValid()) {
                c.setPosition(t.position() - 1);
                c.setPosition(t.position() + t.length() - 1, QTextCursor::KeepAnchor);
            } else {
                c.setPosition(t.position());
                c.setPosition(t.position() + t.length() - 1, QTextCursor::KeepAnchor);
            }
            c.removeSelectedText();
            break;
        }
        case BlockData::OnlyOther: {
            // the number of the next line that has one; placeholders above pass it up
            d->lineNr = 0;
            for (QTextBlock n = b.next(); n.isValid(); n = n.next())
                if (const BlockData *nd = dataOf(n); nd && nd->lineNr != 0) {
                    d->lineNr = nd->lineNr;
                    break;
                }
            const QTextBlock t = d->lineNr > 0 ? doc->findBlockByNumber(d->lineNr - 1) : QTextBlock();
            QTextCursor c(doc);
            if (t.isValid()) {
                c.setPosition(t.position());
                c.insertText(text + QLatin1Char('\n'));
            } else if (tail < 0) {
                c.movePosition(QTextCursor::End);
                c.insertText(QStringLiteral("\n"));
                tail = c.position();
                c.insertText(text);
            } else {
                c.setPosition(tail);
                c.insertText(text + QLatin1Char('\n'));
            }
            break;
        }
        default:
            break;
        }
    }
    edit.endEditBlock();
    return true;
}
