// Drawing of the bonuses: each kind's model in parts that turn, swing, bob and pulse, every
// subset in one of the manager's colour materials on a cell of the shared atlas.
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/bonuses.h"
#include "game/machine_render.h"

#include <algorithm>
#include <numbers>
#include <vector>

using namespace machine_render;

namespace
{

// Angles below are in radians written as parts of PI, so 0.31f * PI is about 56 degrees.
constexpr float PI = std::numbers::pi_v<float>;
// A cell is an eighth of the texture's width and height, so atlas columns and rows run from 0 to
// 7.
constexpr float ATLAS_CELL = 0.125f;

// The animation values a part's transform is built from.
struct SPose
{
    // Goes into the scale factor alone. A part's shift comes after the scale and keeps its full
    // length: at s = 0.5 the Missile's second part is half as large but still 1 unit deep.
    float s;    // appear scale
    // Parts multiply this one angle by their own factors, such as 1.5 or -0.75, to turn at
    // different speeds. If it were wrapped at 2 pi, a part at factor 1.5 would jump by 3 pi, half
    // a turn.
    float t;    // spin angle
    float w;    // swing
    float b;    // bob
    float p;    // pulse
    bool still; // speed exactly 0: shown on a help page or in the heads-up display
};

// An atlas cell, the whole airplane picture, or the cell in use kept.
struct SCell
{
    // Signed, because the two special values below are negative; SelectCell tells them apart by
    // the column alone.
    signed char column, row;
};
constexpr SCell KEEP = {-1, -1};
constexpr SCell AIRPLANE = {-2, -2};

// One draw call of a part. The order in the list matters, because a cell chosen for one subset
// stays in use for those after it until another is chosen or the next part begins.
struct SSubset
{
    BYTE subset;
    // An index into the manager's materials, so it must stay below BONUS_MATERIAL_COUNT.
    BYTE material;
    SCell cell = KEEP; // chosen before this subset
};

using LocalFn = D3DXMATRIX (*)(const SPose&);

// Subsets that move together. A model is split into several parts only where some of its subsets
// need another transform or start on another cell.
struct SPart
{
    // A plain function pointer, so the lambdas in the tables can capture nothing and must take all
    // they need from SPose. The factors act from left to right, as Direct3D multiplies row
    // vectors: size first, then turns about the model's own origin, then the shift.
    LocalFn local;
    SCell cell;
    std::vector<SSubset> subsets;
};

// Where a still bonus gets its pose: the common tilt after the lift, the score medal's own turn
// before it, or a factor inside the part's own transform.
enum EStillPose
{
    POSE_TILT,
    POSE_SCORE,
    // DrawModel adds no turn of its own for these; a part that needs another pose when still tests
    // SPose::still itself.
    POSE_OWN,
};

struct SModel
{
    // Not the same number as the kind: kinds 0, 1 and 2 use meshes 1, 2 and 0, kinds 3 to 19 use
    // their own number, and from kind 20 on it is one higher, because mesh 20 is the shadow blob.
    int mesh;
    EStillPose pose;
    std::vector<SPart> parts;
};

// A kind's model, as its group lists it.
struct SKindModel
{
    int kind;
    SModel model;
};

// S(1) also serves as the identity matrix where a branch has no turn to add.
D3DXMATRIX S(float a)
{
    return Scaling(a, a, a);
}
D3DXMATRIX S(float a, float b, float c)
{
    return Scaling(a, b, c);
}
D3DXMATRIX T(float x, float y, float z)
{
    return Translation(x, y, z);
}
// The angles are about y, x and z in that order: R(q.w, -PI / 2, 0) swings about y and pitches a
// quarter turn about x.
D3DXMATRIX R(float yaw, float pitch, float roll)
{
    return Turn(yaw, pitch, roll);
}
D3DXMATRIX Rx(float a)
{
    return PitchX(a);
}
D3DXMATRIX Ry(float a)
{
    return YawY(a);
}
D3DXMATRIX Rz(float a)
{
    return RollZ(a);
}

// The weapons.
std::vector<SKindModel> WeaponModels()
{
    // In the Missile and the Machine Gun both parts share the quarter pitch but not the rest of
    // the motion. The Missile's second part leaves out the swing, and the Machine Gun's first part
    // leaves out the spin, so one part stays steady while the other moves.
    return {
        {BONUS_MISSILE,
         {1,
          POSE_TILT,
          {{[](const SPose& q) { return S(q.s) * R(q.w, -PI / 2, 0) * Rz(-q.t); },
            {0, 1},
            {{0, 1},
             {2, 1},
             {7, 1},
             {1, 13},
             {5, 3},
             {6, 2},
             {8, 5},
             {9, 10},
             {10, 15},
             {11, 3},
             {12, 3}}},
           {[](const SPose& q) { return S(q.s) * Rx(-PI / 2) * Rz(-q.t) * T(0, 0, 1); },
            {0, 1},
            {{3, 14}, {4, 12}}}}}},
        {BONUS_MACHINE_GUN,
         {4,
          POSE_TILT,
          {{[](const SPose& q) { return S(q.s) * Rx(-PI / 2) * T(0, 0, 2.25f); },
            {0, 1},
            {{0, 10}, {1, 15}}},
           {[](const SPose& q) { return S(0.85f * q.s) * Rx(-PI / 2) * Rz(-q.t) * T(0, 0, 1.75f); },
            {0, 1},
            {{2, 1}, {3, 9}, {4, 15}, {5, 3}, {6, 5}}}}}},
        {BONUS_GUN,
         {5,
          POSE_TILT,
          {{[](const SPose& q) {
                return S(0.85f * q.s, q.s, 0.85f * q.s) * Rx(-PI / 2) * Rz(PI / 2) * T(0, 0, 2.25f);
            },
            {0, 1},
            {{0, 14}, {1, 10}, {2, 15}}},
           {[](const SPose& q) {
                // The rest angle PI / 2 is that of the first part, so the two line up whenever the
                // swing passes 0. Change one and the other must follow.
                return S(0.85f * q.s, q.s, 0.85f * q.s) * Rx(-PI / 2) * Rz(6 * q.w + PI / 2) *
                       T(0, 0, 2.25f);
            },
            {0, 1},
            {{3, 9}, {4, 9}, {5, 3}}}}}},
        {BONUS_ION_CANNON,
         {28,
          POSE_OWN,
          {{[](const SPose& q)
            {
                // Falling, the model only rolls. Still, the same roll comes with a pitch of 81
                // degrees, which stands in for the common tilt that POSE_OWN leaves out.
                const D3DXMATRIX pose = q.still ? R(0, 0.45f * PI, 1.5f * q.t) : Rz(1.5f * q.t);
                return S(0.9f * q.s) * Rx(-0.15f * PI) * pose * T(0, 0, -2.5f);
            },
            {1, 0},
            {{0, 4}, {1, 15}, {2, 3}, {3, 10}, {4, 4}, {5, 15}}}}}},
    };
}

// What gives more or stronger balls.
std::vector<SKindModel> BallBoostModels()
{
    return {
        {BONUS_TRIPLE,
         {2,
          POSE_TILT,
          {{[](const SPose& q) { return S(q.s) * R(q.w, -PI / 2, 0) * Rz(q.t); },
            {0, 1},
            {{0, 1},
             {2, 1},
             {8, 1},
             {1, 13},
             {3, 4},
             {6, 3},
             {7, 2},
             {9, 5},
             {10, 15},
             {12, 15},
             {14, 15},
             {11, 4},
             {13, 10},
             {15, 3}}},
           {[](const SPose& q) { return S(q.s) * Rx(-PI / 2) * Rz(q.t) * T(0, 0, 1); },
            {0, 1},
            {{4, 14}, {5, 12}}}}}},
        {BONUS_FIRE_BALL,
         {3,
          POSE_TILT,
          {{[](const SPose& q)
            {
                // The scale comes before the quarter pitch, so its middle factor works on the
                // model's own y axis, which then lies along the depth. Subset 3 is listed last
                // because it moves on to cell {1, 7}, which would otherwise carry over to the
                // others.
                return S(0.75f * q.s, 0.6f * q.s, 0.75f * q.s) * R(1.5f * q.w, -PI / 2, 0) *
                       Rz(1.5f * q.t - PI / 2) * T(0, 0, -2.1f);
            },
            {0, 1},
            {{0, 3}, {1, 1}, {2, 9}, {3, 15, {1, 7}}}}}}},
        {BONUS_LARGE_BALL,
         {7,
          POSE_TILT,
          {{[](const SPose& q) { return S(0.935f * q.s) * T(0, 0, -1.5f); },
            {0, 0},
            {{0, 1}, {1, 10}, {4, 3}}},
           {[](const SPose& q) { return S(q.s) * Rz(-1.5f * q.t) * T(0, 0, -1.5f); },
            {0, 0},
            {{2, 4}, {3, 15}}}}}},
        {BONUS_LIFE,
         {13,
          POSE_TILT,
          {{[](const SPose& q)
            { return S(0.9f * q.s, q.s, q.s) * Rx(-PI / 2) * Rx(-2 * q.t) * T(0, 0, -0.75f); },
            {0, 0},
            {{0, 9}, {1, 1}, {2, 4}, {3, 3}}}}}},
        {BONUS_DOUBLE_BALL,
         {26,
          POSE_OWN,
          {{[](const SPose& q)
            {
                // The turn about y comes before this pose, so the model spins about its own axis
                // and the pose tilts that axis as a whole. In the other order the axis would stay
                // upright and the tilt would go round with the spin.
                const D3DXMATRIX pose = q.still ? R(0, -0.18f * PI, 0.005f * PI) : Rx(-PI / 2);
                return S(1.1f * q.s) * Ry(-2 * q.t) * pose * T(0, 0, -3.5f);
            },
            {1, 0},
            {{0, 15}, {1, 10}, {2, 2}, {3, 3}, {4, 1}, {5, 4}, {6, 15}, {7, 3}}}}}},
    };
}

// What changes the balls.
std::vector<SKindModel> BallChangeModels()
{
    // In the Small Ball the middle part pulses while the two side parts slide as mirror images: a
    // bob of 1 puts them at x = 0.25 and x = -0.25. The Random's inner part has a lower limit: a
    // pulse of 0.8 gives 0.52, which is raised to 0.55, while a pulse of 1 gives 0.65, the size
    // factor of the outer part.
    return {
        {BONUS_SMALL_BALL,
         {6,
          POSE_TILT,
          {{[](const SPose& q) { return S(0.9f * q.p * q.s) * Rx(-q.t) * T(0, 0, -2); },
            {0, 0},
            {{2, 1}, {3, 4}, {4, 15}}},
           {[](const SPose& q) { return S(0.75f * q.s) * Rx(-q.t) * T(q.b - 0.75f, 0, -2); },
            {0, 0},
            {{0, 3}}},
           {[](const SPose& q) { return S(0.75f * q.s) * Rx(-q.t) * T(0.75f - q.b, 0, -2); },
            {0, 0},
            {{1, 3}}}}}},
        // The inner part breathes, never below 0.55 of the size
        {BONUS_RANDOM,
         {16,
          POSE_TILT,
          {{[](const SPose& q) { return S(0.65f * q.s) * Rz(0.75f * q.t) * T(0, 0, -1.75f); },
            {0, 0},
            {{0, 15}, {1, 1}, {2, 3}}},
           {[](const SPose& q)
            { return S(std::max(0.65f * q.p, 0.55f) * q.s) * Rz(0.75f * q.t) * T(0, 0, -1.75f); },
            {0, 1},
            {{3, 9}}}}}},
        {BONUS_NORMAL_BALL,
         {21,
          POSE_TILT,
          {{[](const SPose& q)
            {
                // The same starting quarter turn as the Fire Ball, but spinning the other way.
                // Subset 1 is drawn last, out of number order, because it changes the cell.
                return S(0.75f * q.s, 0.65f * q.s, 0.75f * q.s) * Rx(-PI / 2) *
                       Rz(-1.5f * q.t - PI / 2) * T(0, 0, -2.1f);
            },
            {0, 1},
            {{3, 7}, {0, 1}, {2, 8}, {1, 15, {0, 7}}}}}}},
        {BONUS_CRAZY_BALL,
         {22,
          POSE_OWN,
          {{[](const SPose& q)
            {
                const D3DXMATRIX still = q.still ? Rx(0.32f * PI) : S(1);
                // The 13.5 degree lean stands between two equal rolls: the first spins the model
                // about its own axis, the second carries the leaning axis round, which makes it
                // wobble. Merging the two rolls would lose the wobble.
                return S(1.1f * q.s, 1.1f * q.s, q.s) * Rz(-1.5f * q.t) * Ry(0.075f * PI) *
                       Rz(-1.5f * q.t) * still * T(0, 0, -2);
            },
            {0, 0},
            {{0, 3}, {1, 4}, {2, 1}, {3, 10}}}}}},
        {BONUS_HEXAGON,
         {27,
          POSE_OWN,
          {{[](const SPose& q)
            {
                // Spin about the model's own y axis first, then the pose: a quarter pitch when
                // falling, a slighter one of about 32 degrees when still.
                const D3DXMATRIX pose = q.still ? R(0, -0.18f * PI, 0.0125f * PI) : Rx(-PI / 2);
                return S(0.725f * q.s) * Ry(1.75f * q.t) * pose * T(0, 0, -3);
            },
            {1, 0},
            {{0, 15}, {1, 4}, {2, 3}}}}}},
    };
}

// What changes the bat and its speed, and the scores.
std::vector<SKindModel> BatAndScoreModels()
{
    // Increase and Decrease move their halves by the bob with opposite signs, so the two stay
    // mirror images. In Decrease the bob is taken from 1.5: a bob of 0.5 puts the side parts at x
    // = -1 and x = 1. The Magnet's two parts share one centre and turn against each other.
    return {
        {BONUS_MAGNET,
         {0,
          POSE_TILT,
          {{[](const SPose& q) { return S(q.s) * Rz(1.5f * q.t) * T(0, 0, -3.5f); },
            {0, 0},
            {{0, 15}, {1, 3}, {2, 4}, {3, 1}, {6, 9}}},
           {[](const SPose& q) { return S(q.s) * Rz(-1.5f * q.t) * T(0, 0, -3.5f); },
            {0, 0},
            {{4, 3}, {5, 4}}}}}},
        {BONUS_INCREASE,
         {8,
          POSE_TILT,
          {{[](const SPose& q)
            { return S(0.85f * q.s, q.s, q.s) * Rx(-PI / 2) * Rx(-q.t) * T(q.b, 0, -2); },
            {0, 0},
            {{0, 1}, {1, 10}, {4, 4}}},
           {[](const SPose& q)
            { return S(0.85f * q.s, q.s, q.s) * Rx(-PI / 2) * Rx(-q.t) * T(-q.b, 0, -2); },
            {0, 0},
            {{3, 1}, {2, 10}, {5, 4}}}}}},
        {BONUS_DECREASE,
         {9,
          POSE_TILT,
          {{[](const SPose& q)
            { return S(0.8f * q.s, q.s, q.s) * Rx(-PI / 2) * Rx(q.t) * T(0, 0, -2); },
            {0, 0},
            {{0, 15}, {1, 4}}},
           {[](const SPose& q)
            { return S(0.8f * q.s, q.s, q.s) * Rx(-PI / 2) * Rx(q.t) * T(q.b - 1.5f, 0, -2); },
            {0, 0},
            {{2, 3}, {3, 1}}},
           {[](const SPose& q)
            { return S(0.8f * q.s, q.s, q.s) * Rx(-PI / 2) * Rx(q.t) * T(1.5f - q.b, 0, -2); },
            {0, 0},
            {{4, 3}, {5, 1}}}}}},
        // Two boots circling the centre, leaning apart
        {BONUS_SPEED_UP,
         {10,
          POSE_TILT,
          {{[](const SPose& q) {
                // The shift comes before the roll here, unlike in the other models, so the part is
                // carried round a circle of radius 2.1 instead of turning on the spot. The depth
                // of -3 is not touched by a roll about z.
                return S(0.9f * q.s) * Rx(5 * q.w - PI / 2) * T(-2.1f, 0, -3) *
                       Rz(1.1f * q.t - PI / 4);
            },
            {3, 7},
            {{3, 15}, {0, 0, {0, 0}}, {1, 3}, {2, 14}}},
           {[](const SPose& q) {
                // The same roll as the first part with the opposite shift keeps the two facing
                // each other across the centre, 4.2 apart. The swing has the opposite sign, and
                // the part's own cell {3, 7} is chosen again because the first part ended on {0,
                // 0}.
                return S(0.9f * q.s) * Rx(-PI / 2 - 5 * q.w) * T(2.1f, 0, -3) *
                       Rz(1.1f * q.t - PI / 4);
            },
            {3, 7},
            {{3, 15}, {0, 0, {0, 0}}, {1, 3}, {2, 14}}}}}},
        {BONUS_SPEED_DOWN,
         {11,
          POSE_TILT,
          {{[](const SPose& q)
            {
                // Subset 0 uses the part's cell {2, 7}; subset 1 moves to {0, 0}, and subsets 2
                // and 3 stay there.
                return S(0.85f * q.s, 0.85f * q.s, 0.95f * q.s) * Rx(2 * q.w - PI / 2) *
                       Rz(PI - q.t) * T(0, 0, -2.75f);
            },
            {2, 7},
            {{0, 12}, {1, 10, {0, 0}}, {2, 1}, {3, 1}}}}}},
        {BONUS_SCORE_1000,
         {18,
          POSE_SCORE,
          {{[](const SPose& q) { return S(q.s) * Rx(-2 * q.t); },
            {0, 1},
            {{0, 10}, {3, 3}, {1, 15}, {2, 4}, {4, 1}}}}}},
        {BONUS_SHIELD,
         {23,
          POSE_OWN,
          {{[](const SPose& q)
            {
                // Falling takes a quarter pitch, still about 32 degrees with a slight roll. The
                // turn about y runs before either, so it follows the model's own axis.
                const D3DXMATRIX pose = q.still ? R(0, -0.18f * PI, -0.0125f * PI) : Rx(-PI / 2);
                return S(0.8f * q.s, 0.8f * q.s, 0.75f * q.s) * Ry(PI / 2 - 1.5f * q.t) * pose *
                       T(0, 0, -2.25f);
            },
            {0, 0},
            {{0, 15}, {1, 4}, {2, 10}, {3, 7}}}}}},
        {BONUS_SCORE_2000,
         {24,
          POSE_OWN,
          {{[](const SPose& q)
            {
                // Both turns are about x and simply add up, to -0.1 pi at spin angle 0. The still
                // flag is not read, so this score tumbles the same way when falling and when
                // shown.
                return S(0.85f * q.s, 0.85f * q.s, 0.8f * q.s) * Rx(0.4f * PI - 2 * q.t) *
                       Rx(-PI / 2) * T(0, 0, -1.5f);
            },
            {0, 0},
            {{0, 2}, {1, 1, {1, 0}}, {2, 3}}}}}},
        {BONUS_SCORE_3000,
         {25,
          POSE_OWN,
          {{[](const SPose& q)
            {
                // The same motion as the 2000 score; the two differ in their mesh and in the
                // material of subset 2, red there and blue here.
                return S(0.85f * q.s, 0.85f * q.s, 0.8f * q.s) * Rx(0.4f * PI - 2 * q.t) *
                       Rx(-PI / 2) * T(0, 0, -1.5f);
            },
            {0, 0},
            {{0, 2}, {1, 1, {1, 0}}, {2, 4}}}}}},
    };
}

// The specials, and the next-level bonus.
std::vector<SKindModel> SpecialModels()
{
    // The Bomber starts on the airplane picture, so the four subsets that need it come first.
    // Subset 2 then moves to atlas cell {1, 0}, and subsets 5 and 6 stay on it; in plain number
    // order, 3 and 4 would be drawn on the wrong texture.
    return {
        {BONUS_BOMBER,
         {12,
          POSE_TILT,
          {{[](const SPose& q)
            { return S(0.24f * q.s, 0.24f * q.s, 0.28f * q.s) * Ry(2 * q.w) * T(0, 0, -0.25f); },
            AIRPLANE,
            {{0, 15}, {1, 15}, {3, 15}, {4, 15}, {2, 5, {1, 0}}, {5, 3}, {6, 1}}}}}},
        {BONUS_WAVE,
         {14,
          POSE_TILT,
          {{[](const SPose& q)
            { return S(0.9f * q.s, q.s, q.s) * Rx(-PI / 2) * Rx(-2 * q.t) * T(0, 0, -3); },
            {0, 0},
            {{0, 15}, {1, 1}, {2, 4}, {3, 3}, {4, 9}, {5, 5}}}}}},
        {BONUS_DOT_CON,
         {15,
          POSE_TILT,
          {{[](const SPose& q)
            { return S(1.25f * q.s) * Rx(-PI / 2) * Rz(2 * q.t) * T(0, 0, -0.75f); },
            {0, 0},
            {{0, 3}, {1, 1}, {2, 9}}},
           {[](const SPose& q)
            { return S(1.25f * q.s) * Rx(-PI / 2) * Rz(-0.75f * q.t) * T(0, 0, -0.75f); },
            {0, 0},
            {{3, 4}, {4, 15}, {5, 10}}}}}},
        {BONUS_MILLS,
         {17,
          POSE_TILT,
          {{[](const SPose& q) {
                // Subset 0 adds a roll of its own at -4 times the spin angle to the pulse and turn
                // that both parts share, so it whirls inside the rest and still keeps its size and
                // place with them.
                return S(1.05f * q.p * q.s) * R(0, -PI / 2, -4 * q.t) * Rz(1.5f * q.t) *
                       T(0, 0, -3);
            },
            {0, 0},
            {{0, 15}}},
           {[](const SPose& q)
            { return S(1.05f * q.p * q.s) * Rx(-PI / 2) * Rz(1.5f * q.t) * T(0, 0, -3); },
            {0, 0},
            {{1, 1}, {2, 4}, {3, 3}}}}}},
        {BONUS_NEXT,
         {19,
          POSE_TILT,
          {{[](const SPose& q)
            {
                return S(0.9f * q.s, 0.65f * q.s, 0.9f * q.s) * R(q.w, -PI / 2, 0) *
                       Rz(-1.5f * q.t) * T(0, 0, -2.5f);
            },
            {0, 0},
            {{0, 1}, {1, 0}, {2, 9}}}}}},
        {BONUS_BATTERY,
         {29,
          POSE_OWN,
          {{[](const SPose& q)
            {
                // Falling needs no extra pose, so the identity stands in; still, the model is
                // pitched by 54 degrees after its roll.
                const D3DXMATRIX pose = q.still ? R(0, 0.3f * PI, 0.0125f * PI) : S(1);
                return S(0.85f * q.s) * Rz(1.5f * q.t) * pose * T(0, 0, -0.5f);
            },
            {1, 0},
            {{0, 3}, {3, 3}, {1, 4}, {4, 4}, {2, 15}, {5, 15}}}}}},
    };
}

// The kinds' parts, in drawing order; a kind's subsets in the order listed.
const std::vector<SModel>& Models()
{
    // Built at the first call and kept until exit, so drawing allocates nothing and the references
    // returned stay valid.
    static const std::vector<SModel> models = []
    {
        // Indexed by kind, so the order of the groups has no effect. A kind missing from all of
        // them would keep an empty part list and draw nothing, without an error.
        std::vector<SModel> table(BONUS_KIND_COUNT);
        for (const auto& group : {WeaponModels(), BallBoostModels(), BallChangeModels(),
                                  BatAndScoreModels(), SpecialModels()})
            for (const SKindModel& row : group)
                table[row.kind] = row.model;
        return table;
    }();
    return models;
}

// The texture and cell a subset is drawn on; nothing for a kept cell.
void SelectCell(IDirect3DDevice9* device, SCell cell)
{
    if (cell.column == KEEP.column)
        return;
    if (cell.column == AIRPLANE.column)
    {
        // The airplane picture is a texture of its own, not an atlas cell, so it is used whole
        // with a cell size of 1.
        device->SetTexture(0, g_font.airplane);
        SetTextureCell(1, 0, 0);
        return;
    }
    // The texture is set along with the cell because the airplane picture may be the one in use,
    // as within the Bomber.
    device->SetTexture(0, g_font.buttons[0]);
    SetTextureCell(ATLAS_CELL, cell.column, cell.row);
}

// Render states shared by the play drawing and the help drawing.
void SetBonusStates(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Blending is off, so these two factors do nothing here, but they stay set for later drawing
    // that turns it on.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVDESTALPHA);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
    // The parts are scaled in the world matrix, the Bomber down to 0.24, and normals scaled with
    // them would spoil the lighting.
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // The lit material colour is multiplied into the texture, which is how one atlas cell serves
    // subsets of many colours. Alpha comes from the material alone.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // Lets the stage's texture matrix act on both coordinates. Both callers turn it off again when
    // they finish, or later drawing would have its coordinates moved as well.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
}

} // namespace

void CBonuses::DrawModel(IDirect3DDevice9* device, const CBonus& bonus, const D3DXMATRIX& scene)
{
    // The kind is an unsigned byte, so a stored -1 reads as 255 and is turned away here too.
    if (bonus.drawnKind >= BONUS_KIND_COUNT)
        return;
    const SModel& model = Models()[bonus.drawnKind];
    // The tilt and the score's turn go by the state, while the poses inside the parts go by a
    // speed of exactly 0. A shown bonus needs both to be drawn fully in its still pose.
    const bool shown = bonus.state == BONUS_STATE_SHOWN;
    // Filled by position, so the order must match SPose; five of the values are floats, and a swap
    // would compile without a warning.
    const SPose q = {bonus.appearScale, bonus.spinAngle,  bonus.swingValue,
                     bonus.bobValue,    bonus.pulseValue, bonus.speed == 0};
    D3DXMATRIX tilt = S(1), before = S(1);
    if (shown && model.pose == POSE_TILT)
        tilt = Rx(0.31f * PI);
    if (shown && model.pose == POSE_SCORE)
        before = Ry(-0.0125f * PI);
    // The tilt stands before the move to the bonus's place, so it turns the model about its own
    // centre, hop included. A falling bonus at (12, 30, 0) with a hop of 5 has its centre at (12,
    // 30, -5) before the scene rotation. A shown one ignores that rotation and faces the viewer.
    const D3DXMATRIX after =
        T(0, 0, -bonus.hopHeight) * tilt * T(bonus.x, bonus.y, bonus.z) * (shown ? S(1) : scene);
    device->SetTexture(0, g_font.buttons[0]);
    for (const SPart& part : model.parts)
    {
        const D3DXMATRIX world = part.local(q) * before * after;
        device->SetTransform(D3DTS_WORLD, &world);
        SelectCell(device, part.cell);
        for (const SSubset& s : part.subsets)
        {
            SelectCell(device, s.cell);
            device->SetMaterial(&materials[s.material]);
            meshes.DrawSubset(model.mesh, s.subset);
        }
    }
}

void CBonuses::Render(IDirect3DDevice9* device)
{
    if (!device || !list)
        return;
    SetBonusStates(device);
    D3DXMATRIX scene;
    SceneRotation(&scene);
    // The list is only read, and no state is tested: whatever is still linked is drawn.
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        DrawModel(device, *static_cast<const CBonus*>(n->item), scene);
        device->SetTexture(0, nullptr);
    }
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void CBonuses::DrawKindAt(IDirect3DDevice9* device, float x, float y, float z, int kind,
                          float scale)
{
    if (!device || !list)
        return;
    SetBonusStates(device);
    const D3DXMATRIX identity = S(1);
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        CBonus& b = *static_cast<CBonus*>(n->item);
        // The match is on the effect, while DrawModel picks the model by drawnKind, so a Random
        // already resolved is found under its new kind.
        if (b.kind != kind)
            continue;
        // The place and scale are written into the bonus and stay there after the call, so this
        // suits a list whose bonuses need not keep a position of their own.
        b.x = x;
        b.y = y;
        b.z = z;
        b.appearScale = scale;
        DrawModel(device, b, identity);
        device->SetTexture(0, nullptr);
    }
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
}
