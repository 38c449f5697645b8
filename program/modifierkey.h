// modifierkey.h: keys that only modify other keys.
#pragma once

// Shift, Control, Meta, Alt and the three lock keys: pressed alone they mean nothing to
// a program or a button.
bool isModifierKey(int key);
