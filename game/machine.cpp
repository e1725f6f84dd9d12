/*
 * Gives the bat its starting state and frees what it owns. The constructor first puts fixed values
 * in the fields, then takes height, widths and width speed from the settings file, and last
 * creates the empty shot list. Release empties the shots, effects and models but keeps the list
 * object, so the machine still has a list to add to afterwards; the destructor deletes it.
 */
#include "game/machine.h"

#include "fx/dataini.h"
#include "platform/win32/win32.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float PI = 3.14159265358979f;

// "rockets.ini" [config] in the data folder, each integer times 0.1; without the file every
// value keeps its default.
float ReadConfig(const CDataIni& ini, const char* key, int defaultValue)
{
    // The default is in tenths too, so that a missing key and a written one scale alike:
    // base_width 150 gives 15.0, height 14 gives 1.4.
    return float(ini.Int("config", key, UINT(defaultValue))) * 0.1f;
}
} // namespace

CMachine::CMachine() : effects()
{
    x = y = z = 0.0f;
    // An all-zero material is black with alpha 0, so these need their colours before anything is
    // drawn with them.
    std::memset(materials, 0, sizeof(materials));
    superWeaponClock = 0.0f;
    shieldTime = 0.0f;
    std::memset(&sideLineMaterial, 0, sizeof(sideLineMaterial));
    sideLineDirection = 1.0f;
    std::memset(&glowMaterial, 0, sizeof(glowMaterial));
    glowDirection = 1.0f;
    wobbleDirection = 1.0f;
    wobbleBound = 0.06f * PI;
    wobbleSpeed = 0.2f;
    wobbleValue = 0.0f;
    hoverValue = 0.0f;
    hoverDirection = 1.0f;
    widthScale = 1.0f;
    pendingScale = 0.0f;
    stepDisplacement = 0.0f;
    widthLevel = 0;
    dipValue = 0.0f;
    dipDirection = 0;
    magnet = 0;
    magnetTime = 0.0f;
    weapon = WEAPON_NONE;
    ammunition = 0;
    recoilValue = 0.0f;
    recoilDirection = 0;
    recoilSpeed = 0.0f;
    shakeDirection = 1.0f;
    shakeValue = 0.0f;
    superWeaponCountdown = 0;
    layerClearPending = 0;
    superParts = 0;
    partsGauge = 20.0f;
    ringAlpha = 1.0f;
    intervalResetPending = 0;
    sparkClock = 0.0f;
    sparksEmitted = 0;
    sparkPending = 0;
    firingPoint = D3DXVECTOR3(0, 0, 0);
    // The same pair of values that AddBatteryPart sets when the third part charges the super
    // weapon; Render feeds the value to the pad lights.
    chargePulseDirection = -1.0f;
    chargePulseValue = 1.0f;
    breakTiming = 15.0f;
    breakAlpha = 255.0f;
    breakFadeSpeed = 350.0f;
    breakSign = 1.0f;
    breakSpeedFactor = 1.0f;
    breakApart = 0;
    partDirections[0] = D3DXVECTOR3(1, 0.4f, -2);
    partDirections[1] = D3DXVECTOR3(6, 50, -30);
    partDirections[2] = D3DXVECTOR3(2, -0.75f, -2);
    partDirections[3] = D3DXVECTOR3(-2, -1, -3);
    for (D3DXVECTOR3& o : partOffsets)
        o = D3DXVECTOR3(0, 0, 0);
    partSpins[0] = partSpins[1] = partSpins[2] = 0.0f;
    tiltLimit = PI / 20.0f;
    tilt = 0.0f;
    flapLimit = PI / 20.0f;
    leftFlap = rightFlap = 0.0f;
    leftFlapDirection = rightFlapDirection = 0;
    gunBaseAngle = gunSwingAngle = 0.0f;
    gunSwingSpeed = 10.0f;
    gunSwingDirection = 0;
    swayValue = 0.0f;
    swayDirection = 1.0f;
    machineClock = titleClock = 0.0f;
    airplaneInFlight = rocketInFlight = beamInFlight = 0;
    ionTargetHeight = 1000.0f; // no block to aim at until the drawing finds one
    keySpeed = 200.0f;
    keySpeedSlider = 50;
    mouseSensitivity = 0.5f;
    mouseSlider = 37;

    const CDataIni ini("rockets.ini");
    halfHeight = ReadConfig(ini, "height", 14);
    baseWidth = ReadConfig(ini, "base_width", 150);
    deltaWidth = ReadConfig(ini, "delta_width", 20);
    maxWidth = ReadConfig(ini, "max_width", 200);
    minWidth = ReadConfig(ini, "min_width", 40);
    changeSpeed = ReadConfig(ini, "change_speed", 200);
    ReadConfig(ini, "delta_time", 100); // read, nothing depends on it
    // Must follow the reading of base_width. It agrees with widthLevel 0 and widthScale 1 above:
    // the bat starts unstretched.
    halfWidth = baseWidth;

    shots = new CPtrList;
}

CMachine::~CMachine()
{
    if (shots)
    {
        shots->DeleteAll();
        delete shots;
    }
}

void CMachine::Release()
{
    // The pointer stays valid here, so the destructor can empty the list a second time.
    if (shots)
        shots->DeleteAll();
    effects.Release();
    models.DestroyAll();
}
