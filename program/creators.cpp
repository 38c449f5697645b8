// creators.cpp: the registry of the controller's creators.
#include "program/creators.h"

namespace {
FieldCreator *fieldCreator = nullptr;
}

void Creators::setFields(FieldCreator *creator) { fieldCreator = creator; }

FieldCreator *Creators::fields() { return fieldCreator; }
