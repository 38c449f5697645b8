// fedittextmirror.h: the editor's text as the check reads it (UTF-8, lines joined by
// "\n"), kept line by line beside the document and brought up to date from each change,
// so that a check's start does not copy and convert the whole document.
#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QString>
#include <QStringView>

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
    // The lines converted and stored anew since construction (the whole text at first):
    // what following the document has cost.
    qint64 linesTaken() const { return taken; }
    // What a block's text is in the check's text: line and paragraph separators become
    // "\n", a no-break space a space, as toPlainText writes them.
    static QByteArray blockUtf8(const QTextBlock &block);
    static QByteArray lineUtf8(QStringView text);
    // Whether line (as lineUtf8 makes it) is what text becomes, without converting it.
    static bool sameLine(QStringView text, const QByteArray &line);

    // The document changed at position: characters added there (what was removed is
    // gone). The lines of the changed blocks whose text differs are taken anew, the
    // others stay.
    void onContentsChange(int position, int removed, int added);
    // The document is about to be set to text whole (QTextDocument::setPlainText, a
    // file's load): the change it reports takes its lines from text rather than from a
    // copy of the whole document read back.
    void expectWhole(const QString &text);
    // Whatever was expected has come or is not coming.
    void expectNothing();

private:
    void rebuild();
    bool takeWhole(const QString &text);

    QTextDocument *doc;
    std::vector<QByteArray> lines;   // one per block, without its line end
    qint64 bytes = 0;                // the sum of the lines' sizes
    qint64 taken = 0;
    QString expected;                // what expectWhole announced, until the change comes
    bool expecting = false;
    QMetaObject::Connection changes;
};
