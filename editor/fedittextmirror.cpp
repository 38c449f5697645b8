// fedittextmirror.cpp: the check's copy of the editor's text, line by line.
#include "editor/fedittextmirror.h"

#include <QTextBlock>
#include <QTextDocument>

#include <cstring>

#include <algorithm>
#include <limits>

FeditTextMirror::FeditTextMirror(QTextDocument *document) : doc(document)
{
    rebuild();
    // a document tells its changes only once it has a layout (an editor's has one)
    if (doc)
        doc->documentLayout();
    if (doc)
        changes = QObject::connect(doc, &QTextDocument::contentsChange,
                                   [this](int position, int removed, int added) {
                                       onContentsChange(position, removed, added);
                                   });
}

FeditTextMirror::~FeditTextMirror() { QObject::disconnect(changes); }

QByteArray FeditTextMirror::blockUtf8(const QTextBlock &block)
{
    QString t = block.text();
    // the few characters toPlainText writes otherwise; most lines hold none of them
    for (QChar &c : t) {
        const ushort u = c.unicode();
        if (u < 0xA0)
            continue;
        if (u == 0xA0)
            c = QLatin1Char(' ');
        else if (u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
            c = QLatin1Char('\n');
    }
    return t.toUtf8();
}

void FeditTextMirror::rebuild()
{
    lines.clear();
    bytes = 0;
    if (!doc)
        return;
    lines.reserve(size_t(doc->blockCount()));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        lines.push_back(blockUtf8(b));
        bytes += lines.back().size();
    }
}

void FeditTextMirror::onContentsChange(int position, int, int added)
{
    const int count = doc->blockCount();
    const int old = int(lines.size());
    // The changed blocks are those from the one at position to the one at the end of
    // what was added; the blocks after them are the old last ones, unchanged.
    QTextBlock from = doc->findBlock(position);
    QTextBlock to = doc->findBlock(position + added);
    if (!from.isValid())
        from = doc->lastBlock();
    if (!to.isValid())
        to = doc->lastBlock();
    const int first = from.blockNumber();
    const int taken = to.blockNumber() - first + 1;     // lines now
    const int replaced = taken - (count - old);         // lines before
    if (first < 0 || taken < 1 || replaced < 0 || first + replaced > old) {
        rebuild();   // a change this reckoning does not cover: take the whole text
        return;
    }
    for (int i = first; i < first + replaced; ++i)
        bytes -= lines[size_t(i)].size();
    std::vector<QByteArray> fresh;
    fresh.reserve(size_t(taken));
    QTextBlock b = from;
    for (int i = 0; i < taken && b.isValid(); ++i, b = b.next()) {
        fresh.push_back(blockUtf8(b));
        bytes += fresh.back().size();
    }
    const auto at = lines.begin() + first;
    const int common = std::min(replaced, taken);
    std::move(fresh.begin(), fresh.begin() + common, at);
    if (taken > replaced)
        lines.insert(at + common, std::make_move_iterator(fresh.begin() + common),
                     std::make_move_iterator(fresh.end()));
    else if (replaced > taken)
        lines.erase(at + common, at + replaced);
}

QByteArray FeditTextMirror::text() const
{
    const qint64 size = bytes + std::max<qint64>(0, qint64(lines.size()) - 1);
    if (size > qint64(std::numeric_limits<int>::max()) / 2)
        return doc ? doc->toPlainText().toUtf8() : QByteArray();   // beyond what one array holds
    QByteArray out(int(size), Qt::Uninitialized);
    char *p = out.data();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            *p++ = '\n';
        const QByteArray &l = lines[i];
        memcpy(p, l.constData(), size_t(l.size()));
        p += l.size();
    }
    return out;
}
