#include "game/machine.h"

#include "platform/win32/win32.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float PI = 3.14159265358979f;

// "rockets.ini" [config] in the data folder, each integer times 0.1; the current folder is the
// data folder while reading. Without the folder every value keeps its default.
float ReadConfig(bool inData, const char* key, int defaultValue)
{
    const UINT v = inData ? GetPrivateProfileIntA("config", key, defaultValue, ".\\rockets.ini")
                          : UINT(defaultValue);
    return float(v) * 0.1f;
}
} // namespace

CMachine::CMachine() : effects()
{
    x = y = z = 0.0f;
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

    char previous[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof(previous), previous);
    const bool inData = SetCurrentDirectoryA("data") != FALSE;
    halfHeight = ReadConfig(inData, "height", 14);
    baseWidth = ReadConfig(inData, "base_width", 150);
    deltaWidth = ReadConfig(inData, "delta_width", 20);
    maxWidth = ReadConfig(inData, "max_width", 200);
    minWidth = ReadConfig(inData, "min_width", 40);
    changeSpeed = ReadConfig(inData, "change_speed", 200);
    ReadConfig(inData, "delta_time", 100); // read, nothing depends on it
    if (inData)
        SetCurrentDirectoryA(previous);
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
    if (shots)
        shots->DeleteAll();
    effects.Release();
    models.DestroyAll();
}
