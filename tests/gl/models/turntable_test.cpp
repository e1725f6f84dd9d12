// Turntable sheet of every model of the game, loaded and drawn through the game's mesh objects
// on the GL device with the play lighting and
// the colours the drawing code gives each subset: saved as build/models.png. Each model must
// show up lit in its cell.
#include "engine/meshlist.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"
#include "platform/d3dx9/xfile.h"
#include "support/device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Draws 168 game models into a 14 by 12 grid on the GL device, saves the picture and counts pixels
// to prove that each model is visible and lit. Models() builds the list of file, pose and subset
// colours, and a model's place in that list decides its cell. The test parses each file itself to
// find the bounds of the posed model, fits camera and light to them, then loads the same file
// through CMeshObject and draws it subset by subset. Pixels are checked only after the whole sheet
// has been presented and read back, and models that failed to load are left out.
constexpr float kPi = 3.14159265f;
// The list must hold exactly kColumns * kRows entries, 14 * 12 = 168, so adding or removing a
// model means changing the grid too.
constexpr int kWidth = 1280, kHeight = 1024, kColumns = 14, kRows = 12;

// A subset's colour is looked up in colours first. If it is not there, the file's own material is
// used when useFileMaterials is set, otherwise fallback.
struct SModel
{
    std::string file;
    D3DXMATRIX pose;                 // the fixed turn its drawing code gives it
    std::map<int, uint32_t> colours; // subset -> ARGB; missing subsets use fallback
    uint32_t fallback = 0xFFDDDDDD;
    bool useFileMaterials = false;
};

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}
D3DXMATRIX RotX(float a)
{
    D3DXMATRIX m;
    D3DXMatrixRotationX(&m, a);
    return m;
}
D3DXMATRIX RotY(float a)
{
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, a);
    return m;
}
D3DXMATRIX RotZ(float a)
{
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, a);
    return m;
}
// Direct3D multiplies row vectors from the left, so the result applies a first and then b.
// Swapping the arguments changes the pose.
D3DXMATRIX Mul(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, &a, &b);
    return r;
}

// Maps a block id from 0 to 99 to its model file. The ids run through alternating stretches of
// blocks and panels, and each subtraction carries on the file numbering where the last stretch of
// that kind stopped: id 31 gives panel_6, id 35 gives panel_7. The tests depend on their order,
// since each covers only what the earlier ones let through.
std::string BlockFile(int id)
{
    auto n = [](const char* stem, int k)
    { return std::string("blocks/") + stem + std::to_string(k) + ".x"; };
    if (id <= 25)
        return n("block_", id + 1);
    if (id <= 31)
        return n("panel_", id - 25);
    if (id <= 34)
        return n("block_", id - 5);
    if (id <= 56)
        return n("panel_", id - 28);
    if (id <= 60)
        return n("block_", id - 27);
    if (id <= 81)
        return n("panel_", id - 32);
    if (id == 82)
        return "blocks/block_34.x";
    if (id == 83)
        return "blocks/box.x";
    if (id <= 98)
        return n("panel_", id - 34);
    return "blocks/block_35.x";
}

// Turns a list of subset:index pairs into subset colours, so "0:15,1:3" gives subset 0 palette[15]
// and subset 1 palette[3]. Items that do not read as two numbers are skipped, and a repeated
// subset keeps its last colour. The palette's length is not known here, so each index in a table
// must fit the palette passed with it.
std::map<int, uint32_t> Parse(const char* table, const uint32_t* palette)
{
    std::map<int, uint32_t> r;
    std::stringstream ss(table);
    std::string item;
    while (std::getline(ss, item, ','))
    {
        int s = 0, m = 0;
        if (std::sscanf(item.c_str(), "%d:%d", &s, &m) == 2)
            r[s] = palette[m];
    }
    return r;
}

// Lists 100 blocks, 30 bonuses, 6 mixers and 32 machine and scene models, in that order. The order
// fixes the cells: the first bonus is entry 100, in column 2 of row 7, counting from 0.
std::vector<SModel> Models()
{
    std::vector<SModel> all;
    const uint32_t hues[8] = {0xFFE04040, 0xFF40A0FF, 0xFF50D050, 0xFFFFC030,
                              0xFFC060FF, 0xFF30D0D0, 0xFFFF8030, 0xFFE0E0E0};
    for (int id = 0; id < 100; ++id)
    {
        // Subset 0 gets no entry in colours, so it shows the hue through fallback, as do subsets
        // from 3 up. The hues repeat every eight ids.
        SModel m{BlockFile(id), Identity(), {}, hues[id % 8]};
        m.colours[1] = (id == 45 || id == 65)
                           ? 0xFFFFFF00
                           : (id == 34 ? 0xFFFF0000 : (id == 32 ? 0xFFDDDDDD : 0xFFBBBBFF));
        // Replaces the pale blue just chosen: 15 % 8 is 7, the light grey hue, so subsets 0 and 1
        // of this block match.
        if (id == 15)
            m.colours[1] = hues[id % 8];
        m.colours[2] = 0xFF00FF00;
        all.push_back(m);
    }
    const uint32_t bonus[16] = {0xFFFFFFBB, 0xFFFFFF00, 0xFFFFBB00, 0xFFFF0000,
                                0xFF0000FF, 0xFF00FFFF, 0xFF00DDFF, 0xFF0066FF,
                                0xFF00BBFF, 0xFF00FF00, 0xFF00BB00, 0xFF00DD00,
                                0xFFBBBBBB, 0xFF888888, 0xFF444444, 0xFFFFFFFF};
    // A quarter turn that carries the model's z axis onto y, so models built lying down stand
    // upright. Poses that multiply up by RotZ stand the model first and then turn it in the
    // picture plane.
    const D3DXMATRIX up = RotX(-kPi / 2);
    struct B
    {
        const char* file;
        D3DXMATRIX pose;
        const char* table;
    };
    const B bonuses[30] = {
        {"bonuses/magnet.x", Identity(), "0:15,1:3,2:4,3:1,6:9,4:3,5:4"},
        {"bonuses/rocket_launcher.x", up,
         "0:1,2:1,7:1,1:13,5:3,6:2,8:5,9:10,10:15,11:3,12:3,3:14,4:12"},
        {"bonuses/triple.x", up,
         "0:1,2:1,8:1,1:13,3:4,6:3,7:2,9:5,10:15,12:15,14:15,11:4,13:10,15:3,4:14,5:12"},
        {"bonuses/lamp.x", Mul(up, RotZ(-kPi / 2)), "0:3,1:1,2:9,3:15"},
        {"bonuses/machine_gun.x", up, "0:10,1:15,2:1,3:9,4:15,5:3,6:5"},
        {"bonuses/bak.x", Mul(up, RotZ(kPi / 2)), "0:14,1:10,2:15,3:9,4:9,5:3"},
        {"bonuses/normal.x", Identity(), "2:1,3:4,4:15,0:3,1:3"},
        {"bonuses/large_ball.x", Identity(), "0:1,1:10,4:3,2:4,3:15"},
        {"bonuses/increase.x", up, "0:1,1:10,4:4,3:1,2:10,5:4"},
        {"bonuses/decrease.x", up, "0:15,1:4,2:3,3:1,4:3,5:1"},
        {"bonuses/boots.x", up, "3:15,0:0,1:3,2:14"},
        {"bonuses/snail.x", Mul(up, RotZ(kPi)), "0:12,1:10,2:1,3:1"},
        {"bonuses/bomber.x", Identity(), "0:15,1:15,3:15,4:15,2:5,5:3,6:1"},
        {"bonuses/life.x", up, "0:9,1:1,2:4,3:3"},
        {"bonuses/wave.x", up, "0:15,1:1,2:4,3:3,4:9,5:5"},
        {"bonuses/radar.x", up, "0:3,1:1,2:9,3:4,4:15,5:10"},
        {"bonuses/randomize.x", Identity(), "0:15,1:1,2:3,3:9"},
        {"bonuses/mill.x", up, "0:15,1:1,2:4,3:3"},
        {"bonuses/score.x", Identity(), "0:10,3:3,1:15,2:4,4:1"},
        {"bonuses/cup.x", up, "0:1,1:0,2:9"},
        {"scene/shadow.x", Identity(), "0:13"},
        {"bonuses/cold_lamp.x", Mul(up, RotZ(-kPi / 2)), "3:7,0:1,2:8,1:15"},
        {"bonuses/top.x", Identity(), "0:3,1:4,2:1,3:10"},
        {"bonuses/shield.x", Mul(RotY(kPi / 2), up), "0:15,1:4,2:10,3:7"},
        {"bonuses/coin.x", RotX(-0.1f * kPi), "0:2,1:1,2:3"},
        {"bonuses/coin_euro.x", RotX(-0.1f * kPi), "0:2,1:1,2:4"},
        {"bonuses/double_ball.x", up, "0:15,1:10,2:2,3:3,4:1,5:4,6:15,7:3"},
        {"bonuses/polyhedron.x", up, "0:15,1:4,2:3"},
        {"bonuses/satellite.x", RotX(-0.15f * kPi), "0:4,1:15,2:3,3:10,4:4,5:15"},
        {"bonuses/battery.x", Identity(), "0:3,3:3,1:4,4:4,2:15,5:15"},
    };
    for (const B& b : bonuses)
        all.push_back({b.file, b.pose, Parse(b.table, bonus)});
    const uint32_t mix[4] = {0xFF0000FF, 0xFFFF0000, 0xFFFFFF00,
                             0xFF00FF00}; // blue red yellow green
    const char* mixers[6] = {
        "0:0,1:1,2:2,3:3", "0:2,1:2,2:1,3:0", "0:0,1:3,2:2,3:2,4:1,5:1,6:1,7:1,8:1,9:1",
        "0:2,1:1",         "0:3,1:1,2:0",     "0:2,1:1,2:0"};
    for (int i = 0; i < 6; ++i)
        all.push_back(
            {"mixers/m_" + std::to_string(i + 1) + ".x", Identity(), Parse(mixers[i], mix)});
    // machine set: slot colours as its drawing code uses them
    const uint32_t slot[34] = {
        0,          0,          0,          0xFF0044FF, 0xFF00BB00, 0,          0xFFFF2200,
        0,          0,          0,          0xFFFFFF00, 0xFFDDDDDD, 0,          0,
        0xFF00FF00, 0xFF888888, 0,          0xFFBBBBFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000,
        0xFF00FFFF, 0xFFFFDD00, 0xFF222222, 0x88FFFFFF, 0,          0xFFFFFF00, 0xFF0000FF,
        0xFF111111, 0,          0xFF00FFFF, 0xFF00FFFF, 0xFFFFFFFF, 0xFFBBFFFF};
    // Slot numbers index the table above, where several entries are 0, which is fully transparent
    // black. The tables below avoid those entries, and a new table must do so too.
    struct M
    {
        const char* file;
        const char* table; // subset:slot; nullptr = the file's own materials
    };
    const M machine[32] = {
        {"machine/rocket.x", nullptr},
        {"machine/pad.x", "3:11,11:33,4:32,0:11,6:11,1:32,5:11,2:3,9:11,7:11,10:11,8:6"},
        {"machine/upgrade_launcher.x", nullptr},
        {"machine/upgrade_gun.x", "0:11,1:11,5:11,9:11,10:11,3:3"},
        {"machine/upgrade_machine_gun.x", "1:11,5:11,6:11"},
        {"machine/upgrade_ion_cannon.x", "0:11,1:6,2:3,3:11,4:4"},
        {"machine/blade.x", "0:21"},
        {"scene/ball_1.x", "0:18"},
        {"scene/ball_2.x", "0:27,1:10,2:20"},
        {"scene/skybox_cube.x", "0:17,1:33,2:17,3:17,4:15,5:17"},
        {"scene/skybox_sphere.x", "0:17"},
        {"scene/plane.x", "0:15,1:11,2:17"},
        {"scene/ball_3.x", "0:27,1:21"},
        {"scene/dot.x", "0:11,1:6,2:11,3:15"},
        {"scene/tower.x", "0:11,1:6"},
        {"scene/tower_base.x", "0:11"},
        {"scene/single_missile.x", "0:6,1:6,2:18"},
        {"scene/shell.x", "0:18"},
        {"scene/bullet.x", "0:10"},
        {"scene/mill.x", "0:18,1:10,2:27,3:20"},
        {"scene/airplane.x", "0:19,1:19,2:21,3:20,4:22"},
        {"scene/bomb.x", "0:23,1:20"},
        {"scene/line.x", "0:33"},
        {"scene/airplane_1.x", "0:19,1:19,2:19,3:22,4:19,5:20,6:19,7:19,8:21,9:19,10:19"},
        {"scene/parachute.x", "0:19,3:19,1:20,2:27,4:28"},
        {"scene/splinter_1.x", "0:6"},
        {"scene/splinter_2.x", "0:10"},
        {"scene/splinter_3.x", "0:14"},
        {"scene/splinter_4.x", "0:3"},
        {"scene/target_line.x", "0:20"},
        {"scene/beam.x", "0:21,1:21"},
        {"scene/rings.x", "0:31"},
    };
    for (const M& m : machine)
    {
        SModel s{m.file, Identity(), {}, 0xFFDDDDDD, m.table == nullptr};
        // Without a table colours stays empty, so the file's materials show. The launcher test
        // singles out the rocket, whose subset 1 gets a fixed colour while its other subsets keep
        // the file's.
        if (m.table)
            s.colours = Parse(m.table, slot);
        else if (std::string(m.file).find("launcher") == std::string::npos)
            s.colours[1] = 0xFFD8DEE8; // body: the magnet look only while the magnet is on
        all.push_back(s);
    }
    return all;
}

// Splits the colour into channels from 0 to 1, so 0xE0 becomes 224 / 255, about 0.88. Ambient
// equals diffuse, so parts turned away from the light keep their hue, only darker.
D3DMATERIAL9 Material(uint32_t argb)
{
    float a = ((argb >> 24) & 255) / 255.0f, r = ((argb >> 16) & 255) / 255.0f,
          g = ((argb >> 8) & 255) / 255.0f, b = (argb & 255) / 255.0f;
    D3DMATERIAL9 m = {};
    m.Diffuse = {r, g, b, a};
    m.Ambient = {r, g, b, a};
    m.Specular = {0.4f, 0.4f, 0.4f, 0};
    m.Power = 30;
    return m;
}

TEST(ModelSheet, EveryModelShowsLitInItsCell)
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(qv::test::CreateGlDevice(&d3d, &dev, kWidth, kHeight), D3D_OK);

    const std::vector<SModel> models = Models();
    // Also guards the viewport arithmetic below, which would place a 169th model under the bottom
    // row.
    ASSERT_EQ(models.size(), static_cast<size_t>(kColumns * kRows));
    const D3DCOLOR background = 0xFF20242C;
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Ambient alone gives a channel at most 0x48, or 72, well under the brightness of 150 that the
    // check at the end asks for.
    dev->SetRenderState(D3DRS_AMBIENT, 0x00484848);
    dev->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    dev->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    dev->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    // Whole-number division gives cells of 91 by 85 pixels. The 6 columns at the right and 4 rows
    // at the bottom stay background.
    const int cw = kWidth / kColumns, ch = kHeight / kRows;
    char cwd[4096];
    // Mesh objects are loaded by paths relative to the game folder, so the test moves there and
    // keeps the old directory to return to.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(QV_GAME_DIR), 0);
    // Remembers which models were drawn, so one that failed to load is reported once and not again
    // for an empty cell.
    std::vector<bool> loaded(models.size(), false);
    for (size_t k = 0; k < models.size(); ++k)
    {
        const SModel& model = models[k];
        // This separate parse only supplies vertex positions for framing; the drawing uses the
        // mesh object. The path is opened after the chdir, so QV_GAME_DIR has to be absolute.
        std::ifstream in(std::string(QV_GAME_DIR) + "/graphics/models/" + model.file,
                         std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        qv::XMeshData mesh;
        std::string error;
        if (!qv::ParseXFile(bytes.data(), bytes.size(), mesh, &error) || mesh.FaceCount() == 0)
        {
            ADD_FAILURE() << model.file << ": " << error;
            continue;
        }
        loaded[k] = true;
        // turntable view: the model's own pose, then a three-quarter turn
        D3DXMATRIX world = Mul(Mul(model.pose, RotY(0.55f)), RotX(0.35f));
        // The box starts inside out, so the first vertex sets both corners. It is measured after
        // the pose and turn, which makes the camera fit the model as it is seen.
        D3DXVECTOR3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (size_t i = 0; i < mesh.VertexCount(); ++i)
        {
            D3DXVECTOR3 p(mesh.positions[3 * i], mesh.positions[3 * i + 1],
                          mesh.positions[3 * i + 2]),
                q;
            D3DXVec3TransformCoord(&q, &p, &world);
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
        }
        D3DXVECTOR3 c = (lo + hi) * 0.5f, d = hi - lo;
        // Half the box's diagonal is the radius of a sphere around the model: a box of 2 by 2 by 1
        // has diagonal 3 and r 1.5. The floor of 0.01 keeps the camera off its target when the box
        // has no size.
        float r = std::max(0.5f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.01f);
        // With a 45 degree view a sphere just fits at r / sin(22.5 degrees), about 2.61 r, so 2.7
        // leaves a narrow margin. The cell is wider than tall, so height is the tighter limit.
        float dist = r * 2.7f;
        D3DXVECTOR3 eye(c.x, c.y, c.z - dist), up(0, 1, 0);
        D3DXMATRIX view, proj;
        D3DXMatrixLookAtLH(&view, &eye, &c, &up);
        // The planes enclose the sphere with room to spare: for r 1.5 and dist 4.05 they lie at
        // 1.05 and 7.05. The dist * 0.05f floor keeps the near plane positive if the distance
        // factor is ever lowered below 2.
        D3DXMatrixPerspectiveFovLH(&proj, kPi / 4, static_cast<float>(cw) / ch,
                                   std::max(dist - 2 * r, dist * 0.05f), dist + 2 * r);
        // Model 17 falls in column 3 of row 1, so its viewport starts at x 273, y 85.
        D3DVIEWPORT9 vp = {static_cast<DWORD>((k % kColumns) * cw),
                           static_cast<DWORD>((k / kColumns) * ch),
                           static_cast<DWORD>(cw),
                           static_cast<DWORD>(ch),
                           0,
                           1};
        dev->SetViewport(&vp);
        dev->SetTransform(D3DTS_VIEW, &view);
        dev->SetTransform(D3DTS_PROJECTION, &proj);
        // the play light: a point light well in front, toward the camera
        D3DLIGHT9 light = {};
        light.Type = D3DLIGHT_POINT;
        light.Diffuse = {1, 1, 1, 1};
        light.Specular = {1, 1, 1, 1};
        // The offsets scale with dist, so small and large models are lit from the same direction:
        // left, above and behind the eye. With only Attenuation0 set the light does not fade with
        // distance.
        light.Position = {c.x - dist * 0.6f, c.y + dist * 0.9f, c.z - dist * 2.2f};
        light.Range = 1e6f;
        light.Attenuation0 = 1;
        dev->SetLight(0, &light);
        dev->LightEnable(0, TRUE);
        dev->SetTransform(D3DTS_WORLD, &world);
        std::string path = "graphics\\models\\" + model.file;
        for (char& ch2 : path)
            if (ch2 == '/')
                ch2 = '\\';
        CMeshObject object;
        if (FAILED(object.Load(dev, path.c_str())) || FAILED(object.RestoreDevice(dev)))
        {
            ADD_FAILURE() << path << " does not load as a mesh object";
            loaded[k] = false;
            continue;
        }
        // one draw per subset with the colour its drawing code gives it
        for (DWORD s = 0; s < object.materialCount; ++s)
        {
            uint32_t colour = model.fallback;
            if (auto it = model.colours.find(static_cast<int>(s)); it != model.colours.end())
                colour = it->second;
            D3DMATERIAL9 mat = Material(colour);
            if (model.useFileMaterials && !model.colours.count(static_cast<int>(s)))
            {
                // The file's diffuse and specular stay, while ambient and power follow the same
                // rule as Material(), so these models match the rest of the sheet.
                mat = object.materials[s];
                mat.Ambient = mat.Diffuse;
                mat.Power = 30;
            }
            dev->SetMaterial(&mat);
            EXPECT_EQ(object.DrawSubset(dev, s), D3D_OK) << path;
        }
        object.Destroy();
    }
    ASSERT_EQ(chdir(cwd), 0);
    dev->EndScene();
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(qv::test::ReadLastFrame(frame, w, h));
    // The pixel lookup below steps by w and relies on the frame having exactly the size the cells
    // were computed from.
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    // Saved before the pixel checks, so the sheet is there to look at when a model fails them.
    EXPECT_TRUE(
        qv::test::SavePng((std::string(QV_BUILD_DIR) + "/models.png").c_str(), frame, w, h));

    // every model covers part of its cell, and some of it is lit well above the ambient level
    for (size_t k = 0; k < models.size(); ++k)
    {
        if (!loaded[k])
            continue;
        int covered = 0, bright = 0;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
            {
                // The cell's corner plus the offset inside it, in a frame stored row by row: model
                // 17 at x 5, y 2 is row 87, column 278, index 111638.
                uint32_t p = frame[static_cast<size_t>((k / kColumns) * ch + y) * w +
                                   (k % kColumns) * cw + x];
                if ((p & 0xFFFFFF) != (background & 0xFFFFFF))
                    ++covered;
                // The strongest channel is taken rather than an average, so a pure blue or red
                // surface can count as bright. The background peaks at 0x2C, or 44, and never
                // does.
                int top = std::max({(p >> 16) & 255, (p >> 8) & 255, p & 255});
                if (top > 150)
                    ++bright;
            }
        // (lines and poles are thin by design: a few dozen pixels)
        EXPECT_GT(covered, 40) << models[k].file;
        EXPECT_GT(bright, 8) << models[k].file;
    }
    dev->Release();
    d3d->Release();
}

} // namespace
