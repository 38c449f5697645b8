// register_creators.cpp: the creators this test executable registers, as main does:
// the layouts (windows and their title bars), the lists and the source editors.
#include "editor/fedit.h"
#include "fields/dialogmaker.h"
#include "functions/flist.h"
#include "graphics/layoutcreator.h"

void registerCreators()
{
    registerLayoutCreator();
    registerFlistCreator();
    registerDialogCreator();
    registerFeditCreator();
}
