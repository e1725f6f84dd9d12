#include "game/machine.h"

#include <cstring>

CMachine::CMachine()
{
    x = y = z = 0.0f;
    halfWidth = 15.0f;
    halfHeight = 1.4f;
    std::memset(materials, 0, sizeof(materials));
    std::memset(&sideLineMaterial, 0, sizeof(sideLineMaterial));
    std::memset(&glowMaterial, 0, sizeof(glowMaterial));
    sideLineDirection = 1.0f;
    glowDirection = 1.0f;
    shakeDirection = 1.0f;
    shakeValue = 0.0f;
    superWeaponCountdown = 0;
    shots = new CPtrList;
}

CMachine::~CMachine()
{
    shots->DeleteAll();
    delete shots;
}

// Declared until the bat's movement, weapons and drawing are built.
void CMachine::Update(float) {}
void CMachine::Render(IDirect3DDevice9*) {}
void CMachine::UpdateBreakApart(float) {}
void CMachine::DrawBreakApart(IDirect3DDevice9*) {}
void CMachine::DrawSideLines(IDirect3DDevice9*) {}

void CMachine::Release()
{
    shots->DeleteAll();
    models.DestroyAll();
}
