// fedit_check.cpp: the editor's background check: its set-up and end, what the check
// reads and marks of the editor, the current result's marks and comments, and the
// program's method list.
#include "editor/feditcheckside.h"

#include "editor/feditbase.h"
#include "editor/fedittextmirror.h"
#include "editor/wsc.h"
#include "editor/wsckomment.h"
#include "editor/wscmethoden.h"
#include "functions/flist.h"
#include "net/records/feditdata.h"
#include "net/records/kcfwin.h"
#include "program/r4prog.h"

#include <QMutexLocker>
#include <QTextBlock>

// ---- what the check reads and marks

QByteArray FeditCheckSide::documentUtf8()
{
    return editor->textMirror ? editor->textMirror->text() : editor->toPlainText().toUtf8();
}

QTextBlock FeditCheckSide::block(int line) const { return editor->document()->findBlockByNumber(line); }

QString FeditCheckSide::lineText(int line)
{
    const QTextBlock b = block(line);
    return b.isValid() ? b.text() : QString();
}

void FeditCheckSide::createEditBlocks()
{
    // A line gets its record when something is set on it (a mark, colours, search hits):
    // empty records for every line of a large program would cost the GUI thread a walk
    // and an allocation per line on each result, and their memory for as long as it
    // is open.
}

bool FeditCheckSide::isCurrentEditor() { return editor->prog && editor->prog->aktFedit == editor; }

FlistData *FeditCheckSide::methodenListe()
{
    return editor->check ? methodenListeOf(editor->prog, editor->methodList()) : nullptr;
}

void FeditCheckSide::showMethodenListe(FlistData &list)
{
    ::showMethodenListe(editor->prog, list, editor->rec ? editor->rec->name : QString(), editor);
}

void FeditCheckSide::repaintCheck()
{
    editor->noteCheckErrors();
    editor->colourAgain();
    if (editor->base)
        editor->base->update();
    // the new result's colours now: an editor without focus has no blinking cursor
    // whose update request would bring them
    if (editor->loaded)
        editor->highLightWsc();
    editor->viewport()->update();
}

int FeditCheckSide::lineCount() const { return editor->document()->blockCount(); }

WscLineMarks *FeditCheckSide::lineMarks(int line, bool make) { return editor->lineData(line, make); }

void FeditCheckSide::forEachMarks(int from, int to, const std::function<void(WscLineMarks &)> &take)
{
    if (from >= to)
        return;
    QTextBlock b = from <= 0 ? editor->document()->begin() : block(from);
    for (int n = qMax(0, from); n < to && b.isValid(); ++n, b = b.next())
        if (auto *d = static_cast<LineData *>(b.userData()))
            take(*d);
}

// ---- the editor's side

void Fedit::startCheck()
{
    // the record's file name is what the checker reports its messages under
    const QString name = rec ? rec->path : QString();
    const QString upload = rec ? rec->upPath : QString();
    checkSide = std::make_unique<FeditCheckSide>(this);
    // the text each check reads, kept line by line as the document changes
    textMirror = std::make_unique<FeditTextMirror>(document());
    // the program's worker and its thread come with the first checking editor
    check = std::make_unique<WscCheck>(prog, checkSide.get(), evnr, kind(), name, upload);
    wscHighlighter = std::make_unique<Wsc>(prog);
}

void Fedit::endCheck()
{
    // results still on their way are dropped by the controller from now on
    if (data) {
        QMutexLocker lock(&data->mutex);
        if (data->receiver == this)
            data->receiver = nullptr;
    }
    check.reset();
    checkSide.reset();
    textMirror.reset();
    wscHighlighter.reset();
}

WscData *Fedit::checkResult() const { return check ? check->current() : nullptr; }

void Fedit::noteCheckErrors()
{
    // One walk over the lines' records in their order, each error line added at the end:
    // looking each earlier error line and each message's line up by its number cost the
    // GUI thread 16 to 26 ms with 11,000 messages in 50,000 lines.
    std::set<int> lines;
    int n = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next(), ++n) {
        const auto *d = static_cast<const LineData *>(b.userData());
        if (d && (d->flags & LineData::Error))
            lines.insert(lines.end(), n);
    }
    errLines.swap(lines);
    if (base)
        base->noteStripChanged();
}

void Fedit::clearAllMarks(int bits)
{
    FeditCheckSide marks(this);
    ::clearAllMarks(marks, bits);
    noteCheckErrors();
}

void Fedit::buildPafs()
{
    if (const WscData *r = checkResult()) {
        FeditCheckSide marks(this);
        ::buildPafs(marks, *r);
        noteCheckErrors();
    }
}

void Fedit::buildKomments()
{
    if (WscData *r = checkResult()) {
        FeditCheckSide lines(this);
        ::buildKomments(*r, [&lines](int l) { return lines.lineText(l); }, check->editFile());
    }
}

QString Fedit::getLineKomment(const QString &file, int line) const
{
    const WscData *r = checkResult();
    if (!r)
        return QString();
    FeditCheckSide lines(const_cast<Fedit *>(this));
    return ::getLineKomment(*r, [&lines](int l) { return lines.lineText(l); }, check->editFile(), file, line);
}

QString Fedit::getDoxyKomment(const QString &name, int line) const
{
    const WscData *r = checkResult();
    if (!r)
        return QString();
    FeditCheckSide lines(const_cast<Fedit *>(this));
    return ::getDoxyKomment(*r, [&lines](int l) { return lines.lineText(l); }, name, line);
}

void Fedit::buildMethodenListe()
{
    if (!check || !prog)
        return;
    ::buildMethodenListe(prog, methodList(), check->current(), check->editFile(), rec ? rec->name : QString(),
                         this);
}

bool Fedit::methodListIsMine() const
{
    if (!prog)
        return false;
    const qint32 number = methodList();
    for (FlistData *d : prog->flists())
        if (d && d->evnr == number) {
            auto *list = dynamic_cast<Flist *>(d);
            return list && list->editor == this;
        }
    return false;
}
