// The effects the game starts, held by their owners and looked at there: the explosions of
// g_explosions, the splinter bursts and the floating messages. A suite without a started game
// lends the effects a null device of their own, so that their buffers can be made.
#pragma once

#include "engine/appstate.h"
#include "fx/emitter.h"
#include "fx/explosions.h"
#include "fx/messages.h"
#include "fx/splinters.h"
#include "support/device.h"

#include <gtest/gtest.h>

namespace qv::test
{

// Every effect gone, and the next failed creation says so again.
inline void ClearEffects()
{
    g_explosions.Clear();
    g_splinters.Clear();
    g_messages.Clear();
    g_failedEffectReported = false;
}

inline int Splinters()
{
    return g_splinters.Count();
}

inline int Messages()
{
    return g_messages.Count();
}

inline int MessagesOfGroup(int group)
{
    int n = 0;
    for (const SPtrListNode* node = g_messages.list ? g_messages.list->head : nullptr; node;
         node = node->next)
        n += static_cast<const SMessage*>(node->item)->group == group;
    return n;
}

// The i-th item (from 0) of an owner's list, in list order; a test failure and null past the end.
template <typename T> const T* ItemOf(const CPtrList* list, int i)
{
    for (const SPtrListNode* n = list ? list->head : nullptr; n; n = n->next)
        if (i-- == 0)
            return static_cast<const T*>(n->item);
    ADD_FAILURE() << "no such item";
    return nullptr;
}

inline const CExplosion* Explosion(int i)
{
    return ItemOf<CExplosion>(g_explosions.list, i);
}
inline const SSplinterBurst* SplinterBurst(int i)
{
    return ItemOf<SSplinterBurst>(g_splinters.list, i);
}
inline const SMessage* Message(int i)
{
    return ItemOf<SMessage>(g_messages.list, i);
}

// A null device for the application while it lives, the effects cleared at both ends.
class CEffectsDevice
{
public:
    CEffectsDevice()
    {
        saved = g_app.device;
        if (CreateNullDevice(&d3d, &device) == D3D_OK)
            g_app.device = device;
        else
            ADD_FAILURE() << "no null device";
        ClearEffects();
    }
    ~CEffectsDevice()
    {
        ClearEffects();
        g_app.device = saved;
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }
    CEffectsDevice(const CEffectsDevice&) = delete;
    CEffectsDevice& operator=(const CEffectsDevice&) = delete;

private:
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DDevice9* saved = nullptr;
};

} // namespace qv::test
