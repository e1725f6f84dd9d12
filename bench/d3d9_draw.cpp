// The device's draw path: 2,000 indexed draws the size of a mesh subset per frame, with the
// state changes the game makes between them (world matrix, material, texture, blending,
// specular, texture transform), against the same draws without state changes, and on the null
// device (the device's own bookkeeping without GL).
#include "platform/d3d9/d3d9.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Measures how long a frame of many small indexed draws takes. Run builds an SScene on the chosen
// device, draws one untimed frame, times further frames and releases everything. Create uploads
// one grid mesh and two textures and sets camera, light and stream bindings once; Frame relies on
// those bindings and changes only per-draw state. The benchmarks differ just in the two flags they
// pass to Run.
constexpr int kDraws = 2000;
constexpr int kGrid = 12; // 144 vertices, 242 triangles: a block or bonus subset

// The field order must match the vertex format given to SetFVF: position, normal, then one texture
// coordinate pair, 32 bytes in all.
struct SVertex
{
    float x, y, z, nx, ny, nz, u, v;
};

D3DMATRIX Identity()
{
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Holds the raw interfaces it creates. All pointers start null, so Destroy also works after a
// Create that stopped halfway.
struct SScene
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    IDirect3DTexture9* tex[2] = {};
    UINT vertices = 0, triangles = 0;

    bool Create(bool nullDevice)
    {
        qv::test::UseNullDevice(nullDevice);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp = {};
        pp.Windowed = TRUE;
        pp.BackBufferWidth = 1024;
        pp.BackBufferHeight = 768;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        // Present does not wait for the screen's refresh, which would otherwise hide the cost of
        // the draws.
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (!d3d || FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                             D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &dev)))
            return false;
        std::vector<SVertex> v;
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i)
            {
                // Both run from 0 to 1 inclusive, since index 11 divides by 11. The mesh therefore
                // spans -3 to 3 by -1.5 to 1.5, with a slight wave in z and normals towards the
                // camera.
                float a = i / (kGrid - 1.0f), b = j / (kGrid - 1.0f);
                v.push_back({a * 6 - 3, b * 3 - 1.5f, std::sin(a * 3.0f) * 0.5f, 0, 0, -1, a, b});
            }
        std::vector<uint16_t> idx;
        for (int j = 0; j + 1 < kGrid; ++j)
            for (int i = 0; i + 1 < kGrid; ++i)
            {
                uint16_t k = (uint16_t)(j * kGrid + i);
                // Two triangles share the cell's diagonal: cell 0 gives 0, 1, 12 and 1, 13, 12.
                // The 11 x 11 cells make 726 indices, and the highest, 143, fits 16 bits.
                uint16_t q[6] = {k,
                                 (uint16_t)(k + 1),
                                 (uint16_t)(k + kGrid),
                                 (uint16_t)(k + 1),
                                 (uint16_t)(k + kGrid + 1),
                                 (uint16_t)(k + kGrid)};
                idx.insert(idx.end(), q, q + 6);
            }
        vertices = (UINT)v.size();
        triangles = (UINT)idx.size() / 3;
        void* p = nullptr;
        dev->CreateVertexBuffer((UINT)(v.size() * sizeof(SVertex)), D3DUSAGE_WRITEONLY,
                                D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, D3DPOOL_MANAGED, &vb,
                                nullptr);
        vb->Lock(0, 0, &p, 0);
        std::memcpy(p, v.data(), v.size() * sizeof(SVertex));
        vb->Unlock();
        dev->CreateIndexBuffer((UINT)(idx.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                               D3DPOOL_MANAGED, &ib, nullptr);
        ib->Lock(0, 0, &p, 0);
        std::memcpy(p, idx.data(), idx.size() * 2);
        ib->Unlock();
        for (int t = 0; t < 2; ++t)
        {
            // Zero levels asks for the full mip chain, seven for 64x64, and the loop below must
            // fill each of them because nothing generates the smaller ones.
            dev->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex[t], nullptr);
            for (DWORD l = 0; l < tex[t]->GetLevelCount(); ++l)
            {
                D3DLOCKED_RECT lr;
                D3DSURFACE_DESC d;
                tex[t]->GetLevelDesc(l, &d);
                tex[t]->LockRect(l, &lr, nullptr, 0);
                for (UINT y = 0; y < d.Height; ++y)
                    for (UINT x = 0; x < d.Width; ++x)
                        static_cast<uint32_t*>(lr.pBits)[y * lr.Pitch / 4 + x] =
                            ((x ^ y) & 8) ? 0xFFE0C080 : (t ? 0xFF4080C0 : 0xFF80C040);
                tex[t]->UnlockRect(l);
            }
        }
        // The scene's camera and light.
        D3DMATRIX view = Identity();
        // Moves the world 200 units ahead of the eye, between the near plane at 50 and the far
        // plane at 5000.
        view._43 = 200;
        D3DMATRIX proj = {};
        // The vertical view angle is 45 degrees, so f is about 2.414. The depth terms map z = 50
        // to 0 and z = 5000 to 1 after the division by w.
        float f = 1.0f / std::tan(3.14159265f / 8), zn = 50, zf = 5000;
        proj._11 = f / (1024.0f / 768.0f);
        proj._22 = f;
        proj._33 = zf / (zf - zn);
        proj._34 = 1;
        proj._43 = -zn * zf / (zf - zn);
        dev->SetTransform(D3DTS_VIEW, &view);
        dev->SetTransform(D3DTS_PROJECTION, &proj);
        D3DLIGHT9 light = {};
        light.Type = D3DLIGHT_POINT;
        light.Diffuse = light.Specular = {1, 1, 1, 1};
        light.Ambient = {0, 0, 0, 1};
        light.Position = {0, 0, -300};
        // The farthest mesh lies about 366 units from the light, so all of them are within range,
        // and the constant attenuation keeps the light from weakening with distance.
        light.Range = 1000;
        light.Attenuation0 = 1;
        dev->SetLight(0, &light);
        dev->LightEnable(0, TRUE);
        dev->SetRenderState(D3DRS_AMBIENT, 0x00484848);
        dev->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        dev->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        dev->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
        dev->SetStreamSource(0, vb, 0, sizeof(SVertex));
        dev->SetIndices(ib);
        return true;
    }

    void Destroy()
    {
        // The device holds references to bound resources, so they are unbound before their own
        // references are released.
        if (dev)
        {
            dev->SetStreamSource(0, nullptr, 0, 0);
            dev->SetIndices(nullptr);
            dev->SetTexture(0, nullptr);
        }
        SAFE_RELEASE(tex[0]);
        SAFE_RELEASE(tex[1]);
        SAFE_RELEASE(vb);
        SAFE_RELEASE(ib);
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }

    void Frame(bool stateChanges)
    {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        dev->BeginScene();
        // Without state changes this material and texture serve all draws of the frame.
        D3DMATERIAL9 mat = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0}, {0, 0, 0, 0}, 100};
        dev->SetMaterial(&mat);
        dev->SetTexture(0, tex[0]);
        for (int i = 0; i < kDraws; ++i)
        {
            // The world matrix changes for each draw in both variants. The draws form 50 columns
            // and 40 rows, from (-200, -80) for the first to (192, 76) for the last.
            D3DMATRIX world = Identity();
            world._41 = (float)(i % 50) * 8 - 200;
            world._42 = (float)(i / 50) * 4 - 80;
            dev->SetTransform(D3DTS_WORLD, &world);
            if (stateChanges)
            {
                // The different periods mix the states, so neighbouring draws rarely agree:
                // blending is on for every fourth draw, specular for every third, and the texture
                // alternates. The whole pattern repeats after 420 draws.
                mat.Diffuse = {(i % 7) / 7.0f, (i % 5) / 5.0f, (i % 3) / 3.0f, 1};
                mat.Ambient = mat.Diffuse;
                dev->SetMaterial(&mat);
                dev->SetTexture(0, tex[i & 1]);
                dev->SetRenderState(D3DRS_ALPHABLENDENABLE, (i % 4) == 0);
                dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                dev->SetRenderState(D3DRS_SPECULARENABLE, (i % 3) == 0);
                dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS,
                                          (i % 5) == 0 ? D3DTTFF_COUNT2 : D3DTTFF_DISABLE);
            }
            dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices, 0, triangles);
        }
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
};

void Run(benchmark::State& state, bool nullDevice, bool stateChanges)
{
    SScene scene;
    if (!scene.Create(nullDevice))
    {
        state.SkipWithError("no device");
        // Create may have made some of its objects before failing; these are released here.
        scene.Destroy();
        return;
    }
    scene.Frame(stateChanges); // programs compiled, textures uploaded
    for (auto _ : state)
        scene.Frame(stateChanges);
    // The rate counter divides the total by the elapsed time: 10 iterations count as 20,000 draws.
    state.counters["draws/s"] =
        benchmark::Counter((double)kDraws * state.iterations(), benchmark::Counter::kIsRate);
    scene.Destroy();
}

void BM_GlDrawsWithStateChanges(benchmark::State& s)
{
    Run(s, false, true);
}
void BM_GlDrawsWithoutStateChanges(benchmark::State& s)
{
    Run(s, false, false);
}
void BM_NullDrawsWithStateChanges(benchmark::State& s)
{
    Run(s, true, true);
}
} // namespace

BENCHMARK(BM_GlDrawsWithStateChanges)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GlDrawsWithoutStateChanges)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NullDrawsWithStateChanges)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
