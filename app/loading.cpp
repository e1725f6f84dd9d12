// The loading sequence.
#include "app/gameapp.h"

// Until there is anything to load, only its closing step: frames run from now on, and the
// display choices in use are recorded.
HRESULT CGameApp::LoadAll()
{
    active = true;
    appliedModeIndex = modeIndex;
    appliedWindowed = windowed;
    appliedHas32Bit = has32Bit;
    return 0;
}
