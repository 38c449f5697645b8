// feditcheckside.h: what the editor's background check reads and marks of the editor:
// its text and lines, the marks in the lines' records, whether it is the program's
// current editor, its method list and its repaint.
#pragma once

#include "editor/fedit.h"
#include "editor/wsccheck.h"

#include <QTextBlock>

class FeditCheckSide : public WscEditorSide, public WscMarkStore {
public:
    explicit FeditCheckSide(Fedit *editor) : editor(editor) {}

    // WscEditorSide
    QByteArray documentUtf8() override;
    QString lineText(int line) override;
    WscMarkStore &marks() override { return *this; }
    void createEditBlocks() override;
    bool isCurrentEditor() override;
    FlistData *methodenListe() override;
    void showMethodenListe(FlistData &list) override;
    void repaintCheck() override;

    // WscMarkStore over the lines' records
    int lineCount() const override;
    WscLineMarks *lineMarks(int line, bool make) override;
    using WscMarkStore::forEachMarks;
    void forEachMarks(int from, int to, const std::function<void(WscLineMarks &)> &take) override;

private:
    QTextBlock block(int line) const;

    Fedit *editor;
};
