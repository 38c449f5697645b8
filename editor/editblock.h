// editblock.h: EditBlock, one brace block, bracket group, declaration section or comment
// of the checked text; lines and columns from 0, columns in characters of the line.
#pragma once

#include <QtGlobal>

// A block made without a place lies beyond any text (the editor's "no block").
struct EditBlock {
    static constexpr int farLine = 10000000;
    qint32 kind = 0;        // 0 none, 1 braces, 2 parentheses, 5 var, 6 varparam, 7 const,
                            // 8 def, 10 and 11 comments
    qint32 level = 0;       // nesting depth at the opener plus 1; 0 for sections and comments
    qint32 startLine = farLine;
    qint32 startCol = 0;
    qint32 extra = 0;       // 1 for blocks and comments; the keyword's length for sections
    qint32 endLine = farLine;
    qint32 endCol = 0;
};
