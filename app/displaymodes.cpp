// The list of display modes the player can choose from.
#include "app/appbase.h"

#include <cstdio>

HRESULT CAppBase::EnumerateDisplayModes()
{
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d)
    {
        ReportNoDirect3D(mainWindow);
        return E_FAIL;
    }
    IDirect3D9* object = d3d;
    SAdapterModes adapter;
    adapter.supportsFullScreen = [object](D3DFORMAT format)
    {
        return SUCCEEDED(
            object->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, format, format, FALSE));
    };
    adapter.modeCount = [object](D3DFORMAT format)
    { return object->GetAdapterModeCount(D3DADAPTER_DEFAULT, format); };
    adapter.modeAt = [object](D3DFORMAT format, UINT number, D3DDISPLAYMODE* mode)
    { return SUCCEEDED(object->EnumAdapterModes(D3DADAPTER_DEFAULT, format, number, mode)); };
    return ListDisplayModes(adapter);
}

HRESULT CAppBase::ListDisplayModes(const SAdapterModes& adapter)
{
    if (!adapter.supportsFullScreen(D3DFMT_X8R8G8B8))
    {
        if (!adapter.supportsFullScreen(D3DFMT_R5G6B5))
        {
            ReportMinimumRequirements(mainWindow);
            return E_FAIL;
        }
        has32Bit = false;
    }

    const D3DFORMAT formats[2] = {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8};
    const int formatCount = has32Bit ? 2 : 1;
    modeCount = modeCount16 = modeCount32 = 0;
    const int storedIndex = modeIndex;
    int first1024x768 = -1; // first 16-bit 1024x768 entry

    for (int f = 0; f < formatCount; ++f)
    {
        const D3DFORMAT format = formats[f];
        const UINT n = adapter.modeCount(format);
        // The first mode primes the last-listed size, so it is never listed itself; stored
        // mode indexes of settings files depend on this.
        D3DDISPLAYMODE mode = {};
        adapter.modeAt(format, 0, &mode);
        UINT lastWidth = mode.Width, lastHeight = mode.Height;

        for (UINT k = 0; k < n; ++k)
        {
            adapter.modeAt(format, k, &displayMode);
            const D3DDISPLAYMODE& m = displayMode;
            if (m.Width < minWidth || m.Height < minHeight ||
                ColorBitsOfFormat(m.Format) < minColorBits ||
                (m.Width == lastWidth && m.Height == lastHeight) || modeCount >= MAX_DISPLAY_MODES)
                continue;

            const int i = modeCount;
            lastWidth = m.Width;
            lastHeight = m.Height;
            modeNumbers[i] = k;
            std::snprintf(modeNames[i], MODE_NAME_LENGTH, "%ix%i", (int)m.Width, (int)m.Height);
            if (m.Width == 1024 && m.Height == 768 && ColorBitsOfFormat(m.Format) == 5)
            {
                // Without a settings file the choice starts at 1024x768; a file's index 0 is
                // the first entry, as the player chose it.
                if (modeIndex == 0 && !settingsLoaded)
                    modeIndex = i;
                if (first1024x768 < 0)
                    first1024x768 = i;
            }
            ++modeCount;
            if (f == 0)
                ++modeCount16;
            else
                ++modeCount32;
        }
    }

    // A stored index beyond this list (a settings file from another machine) falls back to the
    // 1024x768 16-bit entry, else to the first entry.
    if (storedIndex < 0 || storedIndex >= modeCount)
        modeIndex = first1024x768 >= 0 ? first1024x768 : 0;
    return 0;
}
