// creators.cpp: the registry of the controller's creators.
#include "program/creators.h"

namespace {
FieldCreator *fieldCreator = nullptr;
LayoutCreator *layoutCreator = nullptr;
WindowCreator *windowCreator = nullptr;
}

void Creators::setFields(FieldCreator *creator) { fieldCreator = creator; }

FieldCreator *Creators::fields() { return fieldCreator; }

void Creators::setLayouts(LayoutCreator *creator) { layoutCreator = creator; }

LayoutCreator *Creators::layouts() { return layoutCreator; }

void Creators::setWindows(WindowCreator *creator) { windowCreator = creator; }

WindowCreator *Creators::windows() { return windowCreator; }
