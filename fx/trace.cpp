/*
 * Keeps a chain of points trailing a ball, stored as offsets from the place where the ball stood
 * when the chain was made. LoadSettings picks the number, spacing, sizes and colours; Create then
 * builds the points from them, so a new style shows in full only after both calls. Update walks
 * from the ball outward, each point following the one just moved, and Render shifts the whole
 * chain by origin.
 */
#include "fx/trace.h"

#include "engine/scene.h"
#include "fx/dataini.h"
#include "game/balls.h"

#include <cmath>

namespace
{

const char* const TRACE_SECTIONS[] = {"trace", "trace_1", "trace_2", "trace_3"};
constexpr float BIG_LIFT = 0.75f; // big balls' tails are drawn this much toward the viewer
constexpr float CREEP = 0.5f;     // a point closer than the spacing creeps at this speed

D3DXVECTOR3 At(const SParticle& p)
{
    return D3DXVECTOR3(p.x, p.y, p.z);
}

void Place(SParticle& p, const D3DXVECTOR3& at)
{
    p.x = at.x;
    p.y = at.y;
    p.z = at.z;
}

// The unit vector; a zero vector stays zero.
D3DXVECTOR3 Unit(const D3DXVECTOR3& v)
{
    const float length = D3DXVec3Length(&v);
    return length > 0 ? v / length : D3DXVECTOR3(0, 0, 0);
}

} // namespace

CTrace::CTrace()
    : origin(0, 0, 0), spacing(1), startSize(12), endSize(18), startColour(0xFFFFFF00),
      endColour(0xFFFF0000)
{
    LoadSettings(TRACE_NORMAL);
}

void CTrace::LoadSettings(int style)
{
    const char* section = TRACE_SECTIONS[style >= 0 && style < 4 ? style : 0];
    CDataIni ini("balls.ini");
    const UINT number = ini.Int(section, "number", 10);
    // The unsigned compare also catches a negative number: -1 becomes 4294967295, is over the
    // limit and gives a count of 0.
    count = number > UINT(TRACE_POINTS_MAX) ? 0 : int(number);
    spacing = float(ini.Int(section, "distance", 1));
    startSize = float(ini.Int(section, "start_size", 12));
    endSize = float(ini.Int(section, "end_size", 18));
    startColour = D3DXCOLOR(D3DCOLOR(ini.Int(section, "start_color", 0xFFFFFF00)));
    endColour = D3DXCOLOR(D3DCOLOR(ini.Int(section, "end_color", 0xFFFF0000)));
}

bool CTrace::Create(IDirect3DDevice9* device, const D3DXVECTOR3& ballPosition)
{
    FreePoints();
    if (!CreateVertexBuffer(device, count))
    {
        count = 0;
        return false;
    }
    for (int i = 0; i < count; i++)
    {
        // t stops short of 1: with 10 points and sizes 12 to 18 the last point has t = 0.9 and
        // size 17.4.
        const float t = float(i) / float(count);
        SParticle p = {};
        p.colour = GradeColour(startColour, endColour, t);
        p.size = startSize + t * (endSize - startSize);
        if (!AddPoint(p))
        {
            ReleaseAll();
            return false;
        }
    }
    origin = ballPosition;
    return true;
}

void CTrace::Update(float step, const D3DXVECTOR3& ball)
{
    const D3DXVECTOR3 ballOffset = ball - origin;
    const SParticle* before = nullptr;
    for (SPtrListNode* n = points.head; n; n = n->next)
    {
        SParticle& p = *static_cast<SParticle*>(n->item);
        // The point before has already moved in this step, so a pull on the first one can reach
        // the end of the chain at once.
        const D3DXVECTOR3 leader = before ? At(*before) : ballOffset;
        const D3DXVECTOR3 d = leader - At(p);
        const float length = D3DXVec3Length(&d);
        // With spacing 1, a point 5 from its leader jumps 4 along the line between them.
        if (length > spacing)
            Place(p, leader - spacing * (d / length));
        else
        {
            // Aimed at the ball, not the leader; a point already there gets a zero vector and
            // stays put.
            const D3DXVECTOR3 u = Unit(ballOffset - At(p));
            p.dx = CREEP * u.x;
            p.dy = CREEP * u.y;
            p.dz = CREEP * u.z;
            Place(p, At(p) + step * CREEP * u);
        }
        before = &p;
    }
}

bool CTrace::Render(IDirect3DDevice9* device)
{
    const float lift = g_balls.HasMode(BALL_MODE_BIG) ? BIG_LIFT : 0.0f;
    D3DXMATRIX translation, scene;
    D3DXMatrixTranslation(&translation, origin.x, origin.y, origin.z - lift);
    SceneRotation(&scene);
    const D3DXMATRIX world = translation * scene;
    return DrawPoints(device, world);
}

bool CTrace::Release()
{
    ReleaseAll();
    return true;
}
