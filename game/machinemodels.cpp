// The machine's model set in load order, and its colour materials.
#include "engine/appstate.h"
#include "engine/material.h"
#include "game/machine.h"

#include <iterator>
#include <string>
#include <vector>

// Loads the bat's models from a fixed list and gives the material slots their starting colours.
// LoadModels prefetches the whole list, then loads file by file in the order written here, so a
// name inserted in the middle moves every later model one place on. Only when all have loaded does
// it restore them for the device, create the effects' buffer and call InitMaterials.
const char* const g_machineModelFiles[MACHINE_MODEL_COUNT] = {
    "graphics\\models\\machine\\rocket.x",
    "graphics\\models\\machine\\pad.x",
    "graphics\\models\\machine\\upgrade_launcher.x",
    "graphics\\models\\machine\\upgrade_gun.x",
    "graphics\\models\\machine\\upgrade_machine_gun.x",
    "graphics\\models\\machine\\upgrade_ion_cannon.x",
    "graphics\\models\\machine\\blade.x",
    "graphics\\models\\scene\\ball_1.x",
    "graphics\\models\\scene\\ball_2.x",
    "graphics\\models\\scene\\skybox_cube.x",
    "graphics\\models\\scene\\skybox_sphere.x",
    "graphics\\models\\scene\\plane.x",
    "graphics\\models\\scene\\ball_3.x",
    "graphics\\models\\scene\\dot.x",
    "graphics\\models\\scene\\tower.x",
    "graphics\\models\\scene\\tower_base.x",
    "graphics\\models\\scene\\single_missile.x",
    "graphics\\models\\scene\\shell.x",
    "graphics\\models\\scene\\bullet.x",
    "graphics\\models\\scene\\mill.x",
    "graphics\\models\\scene\\airplane.x",
    "graphics\\models\\scene\\bomb.x",
    "graphics\\models\\scene\\line.x",
    "graphics\\models\\scene\\airplane_1.x",
    "graphics\\models\\scene\\parachute.x",
    "graphics\\models\\scene\\splinter_1.x",
    "graphics\\models\\scene\\splinter_2.x",
    "graphics\\models\\scene\\splinter_3.x",
    "graphics\\models\\scene\\splinter_4.x",
    "graphics\\models\\scene\\target_line.x",
    "graphics\\models\\scene\\beam.x",
    "graphics\\models\\scene\\rings.x",
};

namespace
{

// Colours of the material slots; the slots nothing draws with are white.
const D3DCOLOR SLOT_COLOURS[MACHINE_MATERIAL_COUNT] = {
    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF0044FF, 0xFF00BB00, 0xFFFFFFFF, 0xFFFF2200,
    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFF00, 0xFFDDDDDD, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFF00FF00, 0xFF888888, 0xFFFFFFFF, 0xFFBBBBFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000,
    0xFF00FFFF, 0xFFFFDD00, 0xFF222222, 0x88FFFFFF, 0xFFFFFFFF, 0xFFFFFF00, 0xFF0000FF,
    0xFF111111, 0xFFFFFFFF, 0x0000FFFF, 0xFF00FFFF, 0xFFFFFFFF, 0xFFBBFFFF,
};

// Only the red of this colour lasts: UpdateShield rewrites the alpha, UpdateSideLines the green
// and blue.
constexpr D3DCOLOR SIDE_LINE_COLOUR = 0x44000000;
// UpdateGlow rewrites the green and alpha each step; the full red and zero blue stay.
constexpr D3DCOLOR GLOW_COLOUR = 0x88FF0000;

} // namespace

bool CMachine::LoadModels()
{
    // Held in a named local so that it lives through the loading loop; a discarded temporary would
    // be destroyed before the first Load.
    const auto prefetch = CMeshList::Prefetch(
        std::vector<std::string>(std::begin(g_machineModelFiles), std::end(g_machineModelFiles)));
    for (const char* file : g_machineModelFiles)
    {
        if (!models.Load(file))
        {
            // The first failure ends loading: the models already loaded stay in the list, and the
            // device restore, effects' buffer and materials are skipped.
            MessageBoxA(nullptr, "Could't load the machine models", "Quorvex 2", MB_ICONERROR);
            return false;
        }
    }
    models.RestoreDevice();
    effects.CreateBuffer(g_app.device);
    InitMaterials();
    return true;
}

void CMachine::InitMaterials()
{
    // The drawing and play code later changes some slots in place, so calling this again discards
    // those changes and brings back the table's colours.
    for (int i = 0; i < MACHINE_MATERIAL_COUNT; i++)
        MaterialFromColor(&materials[i], SLOT_COLOURS[i]);
    MaterialFromColor(&sideLineMaterial, SIDE_LINE_COLOUR);
    MaterialFromColor(&glowMaterial, GLOW_COLOUR);
}
