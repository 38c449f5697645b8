// fedit_vlist_pending.cpp: the completion entry points the key commands call, until
// the completion lists are built; each only logs once.
#include "editor/fedit.h"

void Fedit::builtVlistBlank() { notYet("the completion for the word at the cursor"); }
void Fedit::checkVlist() { notYet("the completion after a point"); }
void Fedit::buildVlist(int, QString *, WscVar *) { notYet("the completion lists"); }
