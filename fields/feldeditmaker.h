// feldeditmaker.h: how the controller makes the program's three field editors.
#pragma once

#include "program/creators.h"

class FeldEditMaker : public FieldCreator {
public:
    OpaquePtr<LineEdit> newLineEdit(R4prog *prog, QWidget *parent) override;
    OpaquePtr<TextEdit> newTextEdit(R4prog *prog, QWidget *parent) override;
    OpaquePtr<CheckEdit> newCheckEdit(R4prog *prog, QWidget *parent) override;
    FeldEdit *feldEdit(LineEdit *editor) override;
    FeldEdit *feldEdit(TextEdit *editor) override;
    FeldEdit *feldEdit(CheckEdit *editor) override;
    void showVlist(LineEdit *editor, KcfvlistClass *list) override;
};

// Registers the field editors with the controller; once, at start-up.
void registerFieldCreator();
// The veils over the program's widgets (focus flash, presentation); registerFieldCreator calls it.
void registerOverlayMaker();
