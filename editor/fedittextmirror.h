// fedittextmirror.h: the editor's text as the check reads it (UTF-8, lines joined by
// "\n"), kept line by line beside the document and brought up to date from each change,
// so that a check's start does not copy and convert the whole document.
#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QString>

#include <vector>

class QTextBlock;
class QTextDocument;

// GUI thread. Follows one document from construction on; the document must outlive it
// or be disconnected by its destruction (the connection ends with this object).
class FeditTextMirror {
public:
    explicit FeditTextMirror(QTextDocument *document);
    ~FeditTextMirror();
    FeditTextMirror(const FeditTextMirror &) = delete;
    FeditTextMirror &operator=(const FeditTextMirror &) = delete;

    // The document's plain text (QTextDocument::toPlainText) in UTF-8: one copy of the
    // lines, no conversion.
    QByteArray text() const;
    int lineCount() const { return int(lines.size()); }
    // What a block's text is in the check's text: line and paragraph separators become
    // "\n", a no-break space a space, as toPlainText writes them.
    static QByteArray blockUtf8(const QTextBlock &block);

    // The document changed at position: characters added there (what was removed is
    // gone). The lines of the changed blocks are taken anew, the others stay.
    void onContentsChange(int position, int removed, int added);

private:
    void rebuild();

    QTextDocument *doc;
    std::vector<QByteArray> lines;   // one per block, without its line end
    qint64 bytes = 0;                // the sum of the lines' sizes
    QMetaObject::Connection changes;
};
