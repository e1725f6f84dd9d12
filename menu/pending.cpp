// Callbacks of the editor: declared until it is built.
#include "engine/pending.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"

void OnStartEditor()
{
    Pending("OnStartEditor");
}
