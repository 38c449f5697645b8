// creators.h: the seam by which the controller makes objects of the folders above it.
// Each upper folder implements its interface; main (and a test executable that needs
// them) registers the implementations once at start-up, before the first controller.
#pragma once

#include "program/opaqueptr.h"

class QWidget;
class R4prog;
class CheckEdit;
class LineEdit;
class TextEdit;

// fields/: the program's three in-place field editors, made on first use.
class FieldCreator {
public:
    virtual ~FieldCreator() = default;
    virtual OpaquePtr<LineEdit> newLineEdit(R4prog *prog, QWidget *parent) = 0;
    virtual OpaquePtr<TextEdit> newTextEdit(R4prog *prog, QWidget *parent) = 0;
    virtual OpaquePtr<CheckEdit> newCheckEdit(R4prog *prog, QWidget *parent) = 0;
};

// The registered implementations, null until registered. Written and read in the
// GUI thread; not owned: a registered creator lives as long as the process.
namespace Creators {
void setFields(FieldCreator *creator);
FieldCreator *fields();
}
