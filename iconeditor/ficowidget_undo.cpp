// ficowidget_undo.cpp: the canvas's undo list: one record per edit of one element, walked
// back and forth with a position; the editor window's undo and redo buttons follow it.
#include "iconeditor/ficowidget.h"

#include "graphics/gknopf.h"
#include "iconeditor/ficoedit.h"

#include <utility>

void FicoWidget::elemUdin(elemintTyp *entry, qint64 type)
{
    if (!entry || !entry->e)
        return;
    if (type == 4) {
        if (undoPos > 0)
            undoList[size_t(undoPos - 1)].entry = entry;
        return;
    }
    undoTyp r;
    r.type = type;
    r.entry = entry;
    if (type == 3)
        r.copy = elemCopy(*entry->e);
    // records behind the position stay for redo
    undoList.insert(undoList.begin() + undoPos, std::move(r));
    ++undoPos;
    checkUndo();
}

void FicoWidget::undoStep(const undoTyp &r, bool undo)
{
    elemintTyp *entry = r.entry;
    if (!entry || !entry->e)
        return;
    if (r.type == 3) {
        if (r.copy) {
            elemTausch(entry->e.get(), r.copy.get());
            builtElemPath(entry);
        }
    } else if ((r.type == 2) == undo) {
        eliInsert(entry, false);
    } else {
        elemDelete(entry, true, false);
    }
}

void FicoWidget::elemUndo()
{
    revertBeforeCopy();   // an uncommitted change is not in the list: it goes first
    if (undoPos > 0) {
        --undoPos;
        undoStep(undoList[size_t(undoPos)], true);
        showAll();
    }
    checkUndo();
}

void FicoWidget::elemRedo()
{
    revertBeforeCopy();
    if (undoPos < int(undoList.size())) {
        undoStep(undoList[size_t(undoPos)], false);
        ++undoPos;
        showAll();
    }
    checkUndo();
}

void FicoWidget::checkUndo()
{
    if (!editor)
        return;
    if (Gknopf *k = editor->redoButton())
        k->setStatus(undoPos < int(undoList.size()) ? 2 : 0);
    if (Gknopf *k = editor->undoButton())
        k->setStatus(undoPos > 0 ? 2 : 0);
}

void FicoWidget::elemTausch(elemTyp *a, elemTyp *b)
{
    if (!a || !b || a == b)
        return;
    // whole values: an image element's record and its copy may differ in length
    std::swap(a->rec, b->rec);
    std::swap(a->image, b->image);
    for (const std::unique_ptr<elemintTyp> &entry : elems)
        if (entry->e.get() == a) {
            setListRow(entry->row, entry.get());
            break;
        }
}
