/*
 * Runs the D3DX-style texture, mesh and sprite calls against a null device and checks their
 * results, output pointers and recorded draws. The fixture creates a fresh device for each test,
 * and its helpers load a picture with a colour key and read a mip level back as ARGB. Mesh and
 * sprite tests switch on a recorder, draw, then take the recorded list, since a null device leaves
 * no picture to inspect. Larger meshes and random pictures are generated in the test, so expected
 * values can be worked out beside them.
 */
#include "platform/d3d9/ondemand.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/image.h"
#include "support/device.h"
#include "xencode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

std::string FixturePath(const char* name)
{
    return std::string(QV_FIXTURES) + "/d3dx9/" + name;
}

// Owns one device per test. Textures, meshes and sprites made from it are released by the test
// body, before TearDown lets the device go.
class D3dx : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(qv::test::CreateNullDevice(&d3d, &dev, 320, 240), D3D_OK); }
    void TearDown() override
    {
        // The recorders are switched through free functions and not through the device, so they
        // are turned off here. TearDown also runs after a failed ASSERT, which keeps recording
        // from leaking into the next test.
        qv::test::RecordMeshDraws(false);
        qv::test::RecordSpriteDraws(false);
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }

    // Copies one level into a tightly packed vector and returns its size through w and h. It
    // assumes 4 bytes per texel. The checks are EXPECT because a gtest ASSERT cannot be used in a
    // function that returns a value.
    std::vector<uint32_t> Level(IDirect3DTexture9* tex, UINT level, UINT& w, UINT& h)
    {
        D3DSURFACE_DESC desc;
        EXPECT_EQ(tex->GetLevelDesc(level, &desc), D3D_OK);
        w = desc.Width;
        h = desc.Height;
        D3DLOCKED_RECT lr;
        EXPECT_EQ(tex->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint32_t> out(size_t(w) * h);
        // Row by row, because Pitch is the distance between rows in bytes and may be larger than w
        // * 4.
        for (UINT y = 0; y < h; ++y)
            memcpy(&out[size_t(y) * w], static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, w * 4);
        tex->UnlockRect(level);
        return out;
    }

    // Loads a fixture at its own size with a full mip chain. The key is a whole ARGB value, and 0
    // turns keying off. On success the caller owns the reference in tex.
    HRESULT LoadKeyed(const char* name, D3DCOLOR key, IDirect3DTexture9** tex,
                      D3DXIMAGE_INFO* info = nullptr)
    {
        return D3DXCreateTextureFromFileExA(dev, FixturePath(name).c_str(), D3DX_DEFAULT,
                                            D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                            D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, key,
                                            info, nullptr, tex);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
};

} // namespace

TEST_F(D3dx, TextureKeepsTheFileSizeAndBuildsTheMipChain)
{
    IDirect3DTexture9* tex = nullptr;
    D3DXIMAGE_INFO info = {};
    ASSERT_EQ(LoadKeyed("pattern.png", 0, &tex, &info), D3D_OK);
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(info.Height, 8u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    ASSERT_EQ(tex->GetLevelCount(), 4u); // 8, 4, 2, 1
    UINT w, h;
    const auto top = Level(tex, 0, w, h);
    EXPECT_EQ(w, 8u);
    // Column 3 of row 2. Red is 3 * 32 = 0x60, the same ramp that gives the mean below: (0 + 32 +
    // ... + 224) / 8 = 112.
    EXPECT_EQ(top[8 * 2 + 3], 0xFF604068u);
    const auto last = Level(tex, 3, w, h);
    ASSERT_EQ(w, 1u);
    // The 1x1 level is the mean of the picture: red (x * 32) averages 112.
    EXPECT_NEAR(int((last[0] >> 16) & 0xFF), 112, 1);
    // The pointer is reused by the next load, so this reference has to go first.
    tex->Release();

    // Odd sizes keep halving down to 1.
    ASSERT_EQ(LoadKeyed("palette_trns.png", 0, &tex), D3D_OK);
    EXPECT_EQ(tex->GetLevelCount(), 3u); // 4x2, 2x1, 1x1
    tex->Release();
}

TEST_F(D3dx, ColourKeyClearsExactlyTheMatchingTexels)
{
    // grey4.png holds 0xFF000000, 0xFF888888, 0xFFFFFFFF, 0xFFFFFFFF.
    IDirect3DTexture9* tex = nullptr;
    // A matching texel becomes 0x00000000: its colour is cleared along with its alpha. The opaque
    // 0xFF888888 beside it must stay as it is.
    ASSERT_EQ(LoadKeyed("grey4.png", 0xFF000000, &tex), D3D_OK);
    UINT w, h;
    EXPECT_EQ(Level(tex, 0, w, h),
              (std::vector<uint32_t>{0x00000000, 0xFF888888, 0xFFFFFFFF, 0xFFFFFFFF}));
    tex->Release();
    ASSERT_EQ(LoadKeyed("grey4.png", 0xFF888888, &tex), D3D_OK);
    EXPECT_EQ(Level(tex, 0, w, h),
              (std::vector<uint32_t>{0xFF000000, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF}));
    tex->Release();
    // A key whose alpha differs matches nothing.
    ASSERT_EQ(LoadKeyed("grey4.png", 0x00000000, &tex), D3D_OK);
    EXPECT_EQ(Level(tex, 0, w, h)[0], 0xFF000000u);
    tex->Release();
}

TEST_F(D3dx, TextureFailuresLeaveNoTexture)
{
    // The pointer starts as a non-null dummy that is never dereferenced. Finding null afterwards
    // proves that the failing call wrote the output itself.
    IDirect3DTexture9* tex = reinterpret_cast<IDirect3DTexture9*>(this);
    EXPECT_EQ(D3DXCreateTextureFromFileA(dev, FixturePath("absent.png").c_str(), &tex),
              D3DERR_NOTFOUND);
    EXPECT_EQ(tex, nullptr);
    tex = reinterpret_cast<IDirect3DTexture9*>(this);
    // The file exists but gives no usable picture, so the result is INVALIDDATA; NOTFOUND is kept
    // for a missing file. The mesh file below falls under the same rule.
    EXPECT_EQ(LoadKeyed("cmyk.jpg", 0, &tex), D3DXERR_INVALIDDATA);
    EXPECT_EQ(tex, nullptr);
    EXPECT_EQ(LoadKeyed("two_materials.x", 0, &tex), D3DXERR_INVALIDDATA);
    EXPECT_EQ(tex, nullptr);

    D3DXIMAGE_INFO info = {};
    // Reading the picture's information takes no device. A greyscale JPEG is reported as L8, not
    // as a 32-bit format.
    ASSERT_EQ(D3DXGetImageInfoFromFileA(FixturePath("grey.jpg").c_str(), &info), D3D_OK);
    EXPECT_EQ(info.Width, 16u);
    EXPECT_EQ(info.Format, D3DFMT_L8);
    EXPECT_EQ(D3DXGetImageInfoFromFileA(FixturePath("absent.jpg").c_str(), &info), D3DERR_NOTFOUND);
}

TEST_F(D3dx, DamagedFilesFailAtTheirOwnCall)
{
    // The header reads but the texels do not: the call itself fails and makes no texture.
    for (const char* file :
         {"pattern.png", "pattern_interlaced.png", "baseline.jpg", "progressive.jpg"})
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(qv::ReadWholeFile(FixturePath(file).c_str(), bytes));
        std::vector<uint8_t> flipped = bytes;
        // When a PNG's last data chunk is followed directly by IEND, its final 12 bytes are IEND
        // and the 4 before them a checksum. The 20th byte from the end then still belongs to the
        // compressed data, which is what has to be damaged.
        flipped[flipped.size() - 20] ^= 0x55;
        // Eight bytes cover the type and checksum of a PNG's closing chunk, and more than the
        // two-byte end marker of a JPEG.
        std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 8);
        for (const std::vector<uint8_t>* damaged : {&flipped, &cut})
        {
            SCOPED_TRACE(testing::Message() << file << (damaged == &cut ? " cut" : " flipped"));
            qv::ImageHeader header;
            // The damage has to leave the header readable; otherwise the failure below would only
            // show that a bad header is refused.
            ASSERT_TRUE(qv::ReadImageHeader(damaged->data(), damaged->size(), header));
            IDirect3DTexture9* tex = reinterpret_cast<IDirect3DTexture9*>(this);
            // Texels are written only on first use, as the next test shows. Damage must still be
            // reported here, because a later draw or lock would be too late for the caller to
            // handle it as a failed load.
            EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                          dev, damaged->data(), UINT(damaged->size()), D3DX_DEFAULT, D3DX_DEFAULT,
                          D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                          D3DX_DEFAULT, 0xFF000000, nullptr, nullptr, &tex),
                      D3DXERR_INVALIDDATA);
            EXPECT_EQ(tex, nullptr);
        }
    }
}

TEST_F(D3dx, TexelsWaitForTheirFirstUseAndComeOutTheSameByDrawOrLock)
{
    // Two loads of one file: one drawn before it is read back, one only read back. Both hold the
    // file's keyed texels in every level; until then neither has written any.
    for (const char* file : {"pattern.png", "progressive.jpg"})
    {
        SCOPED_TRACE(file);
        IDirect3DTexture9 *drawn = nullptr, *locked = nullptr;
        ASSERT_EQ(LoadKeyed(file, 0xFF000000, &drawn), D3D_OK);
        ASSERT_EQ(LoadKeyed(file, 0xFF000000, &locked), D3D_OK);
        // Creation succeeds with the texels still unwritten, so both textures begin in the same
        // pending state.
        EXPECT_TRUE(qv::d3d9::TexelsPending(drawn));
        EXPECT_TRUE(qv::d3d9::TexelsPending(locked));
        dev->SetTexture(0, drawn);
        // All three corners are at the origin, so the triangle covers no pixels. The draw call
        // with the texture bound is enough to bring the texels in. The stride of 12 is three
        // floats, matching D3DFVF_XYZ.
        const float tri[9] = {};
        dev->SetFVF(D3DFVF_XYZ);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, 12), D3D_OK);
        // Unbinds the texture so that the device no longer refers to it when the test releases it.
        dev->SetTexture(0, nullptr);
        EXPECT_FALSE(qv::d3d9::TexelsPending(drawn));
        // Drawing with one texture must not fill another that merely came from the same file.
        EXPECT_TRUE(qv::d3d9::TexelsPending(locked));

        std::vector<uint8_t> bytes;
        ASSERT_TRUE(qv::ReadWholeFile(FixturePath(file).c_str(), bytes));
        qv::Image image;
        // Decodes the file separately, so the expected texels do not come from either texture.
        ASSERT_TRUE(qv::DecodeImage(bytes.data(), bytes.size(), image));
        for (uint32_t& texel : image.argb) // the key, by hand
            texel = texel == 0xFF000000 ? 0 : texel;
        ASSERT_EQ(drawn->GetLevelCount(), locked->GetLevelCount());
        for (UINT level = 0; level < drawn->GetLevelCount(); ++level)
        {
            UINT w, h;
            const auto fromDraw = Level(drawn, level, w, h);
            // At level 0 this lock is the first use of the second texture, so it takes the lock
            // path while the other was filled by the draw.
            EXPECT_EQ(fromDraw, Level(locked, level, w, h)) << "level " << level;
            // The decoded picture has only the full size. Smaller levels are compared between the
            // two textures here, and their values are checked by the mip test at the end.
            if (level == 0)
            {
                EXPECT_EQ(fromDraw, image.argb);
            }
        }
        drawn->Release();
        locked->Release();
    }
}

namespace
{

// Holds the outputs of one mesh load and releases them on scope exit, including when an ASSERT
// leaves the test early. The members must be null or owned references by then, because
// SAFE_RELEASE skips only null.
struct Loaded
{
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    HRESULT hr = E_FAIL;
    ~Loaded()
    {
        SAFE_RELEASE(mesh);
        SAFE_RELEASE(adjacency);
        SAFE_RELEASE(materials);
    }
};

} // namespace

TEST_F(D3dx, MeshSubsetsAfterOptimiseInEveryEncoding)
{
    std::vector<uint8_t> text;
    ASSERT_TRUE(qv::ReadWholeFile(FixturePath("two_materials.x").c_str(), text));
    const std::string s(text.begin(), text.end());
    // The same mesh as text, binary, compressed text and compressed binary. The checks in the loop
    // are shared, so the encoding must not affect the result.
    const std::vector<std::vector<uint8_t>> files = {
        text, xenc::TextToBinary(s), xenc::Compress(text), xenc::Compress(xenc::TextToBinary(s))};
    for (size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE(i);
        Loaded l;
        l.hr =
            D3DXLoadMeshFromXInMemory(files[i].data(), DWORD(files[i].size()), D3DXMESH_SYSTEMMEM,
                                      dev, &l.adjacency, &l.materials, nullptr, &l.count, &l.mesh);
        ASSERT_EQ(l.hr, D3D_OK);
        ASSERT_EQ(l.count, 4u);
        EXPECT_EQ(l.mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
        // Position 12 + normal 12 + one pair of texture coordinates 8 = 32 bytes.
        EXPECT_EQ(l.mesh->GetNumBytesPerVertex(), 32u);
        EXPECT_EQ(l.mesh->GetNumFaces(), 6u);
        EXPECT_EQ(l.mesh->GetNumVertices(), 14u);
        // One DWORD for each of the three edges of a face: 6 * 3 * 4 = 72 bytes.
        EXPECT_EQ(l.adjacency->GetBufferSize(), 6u * 3 * 4);

        // The buffer is read as an array of D3DXMATERIAL, one per material in the file. The names
        // are pointers inside it, so the buffer must stay alive while they are used.
        auto* mats = static_cast<D3DXMATERIAL*>(l.materials->GetBufferPointer());
        EXPECT_FLOAT_EQ(mats[0].MatD3D.Diffuse.b, 1.0f);
        EXPECT_FLOAT_EQ(mats[0].MatD3D.Diffuse.a, 0.5f);
        // A material in an .x file has no ambient colour, so the field is expected to be zero and
        // not a copy of the diffuse colour.
        EXPECT_FLOAT_EQ(mats[0].MatD3D.Ambient.r, 0.0f);
        // A material without a texture gives a null name, not an empty string, so callers have to
        // test the pointer first.
        EXPECT_EQ(mats[0].pTextureFilename, nullptr);
        EXPECT_FLOAT_EQ(mats[1].MatD3D.Power, 20.0f);
        ASSERT_NE(mats[1].pTextureFilename, nullptr);
        EXPECT_STREQ(mats[1].pTextureFilename, "missing_texture.png");

        // The attribute sort puts faces of one material next to each other, which the ranges
        // checked below depend on. The adjacency from the load is passed in because the optimiser
        // works from it.
        ASSERT_EQ(l.mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT |
                                              D3DXMESHOPT_VERTEXCACHE,
                                          static_cast<DWORD*>(l.adjacency->GetBufferPointer()),
                                          nullptr, nullptr, nullptr),
                  D3D_OK);
        DWORD n = 0;
        // A null table asks only for the number of ranges; the second call fills a vector of that
        // size.
        ASSERT_EQ(l.mesh->GetAttributeTable(nullptr, &n), D3D_OK);
        ASSERT_EQ(n, 3u); // the material without faces has no range
        std::vector<D3DXATTRIBUTERANGE> table(n);
        l.mesh->GetAttributeTable(table.data(), &n);
        // The ranges follow on without gaps: 0 + 2 = 2, 2 + 3 = 5, and 5 + 1 = 6, the full face
        // count. Id 2 is skipped.
        const DWORD want[3][3] = {{0, 0, 2}, {1, 2, 3}, {3, 5, 1}}; // id, first face, faces
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(table[k].AttribId, want[k][0]);
            EXPECT_EQ(table[k].FaceStart, want[k][1]);
            EXPECT_EQ(table[k].FaceCount, want[k][2]);
        }
        EXPECT_EQ(table[0].VertexCount, 4u); // quad B alone

        // The device copy draws subset s as the faces of material s.
        ID3DXMesh* device = nullptr;
        ASSERT_EQ(l.mesh->CloneMeshFVF(0, l.mesh->GetFVF(), dev, &device), D3D_OK);
        qv::test::RecordMeshDraws(true);
        // Goes past the four materials on purpose. Subset 2 has no faces and 4 and 5 do not exist,
        // yet these calls return D3D_OK and add no draw, which leaves the three records expected
        // below.
        for (DWORD subset = 0; subset < 6; ++subset)
            EXPECT_EQ(device->DrawSubset(subset), D3D_OK);
        const auto draws = qv::test::TakeMeshDraws();
        ASSERT_EQ(draws.size(), 3u);
        EXPECT_EQ(draws[0].subset, 0u);
        EXPECT_EQ(draws[0].faces, 2u);
        EXPECT_EQ(draws[1].subset, 1u);
        EXPECT_EQ(draws[1].faces, 3u);
        EXPECT_EQ(draws[2].subset, 3u);
        EXPECT_EQ(draws[2].faces, 1u);
        EXPECT_EQ(draws[0].mesh, device);
        device->Release();
    }
}

TEST_F(D3dx, MeshVertexDataAndClones)
{
    Loaded l;
    // Adjacency, materials and effects are optional outputs: passing null still loads the mesh and
    // reports the material count.
    ASSERT_EQ(D3DXLoadMeshFromXA(FixturePath("two_materials.x").c_str(), D3DXMESH_SYSTEMMEM, dev,
                                 nullptr, nullptr, nullptr, &l.count, &l.mesh),
              D3D_OK);
    EXPECT_EQ(l.count, 4u);
    float* v = nullptr;
    // Each vertex is 8 floats here: position in 0 to 2, normal in 3 to 5, texture coordinates in 6
    // and 7.
    ASSERT_EQ(l.mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v)), D3D_OK);
    EXPECT_FLOAT_EQ(v[0], 10.0f); // first vertex after the frames' transforms
    EXPECT_FLOAT_EQ(v[1], 20.0f);
    EXPECT_FLOAT_EQ(v[2], 30.0f);
    EXPECT_FLOAT_EQ(v[5], -1.0f); // its normal's z
    l.mesh->UnlockVertexBuffer();
    // Indices are 16-bit, since the mesh was loaded without D3DXMESH_32BIT.
    WORD* idx = nullptr;
    ASSERT_EQ(l.mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&idx)), D3D_OK);
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[2], 2);
    l.mesh->UnlockIndexBuffer();

    // A clone to position and normal only keeps them and drops the coordinates.
    ID3DXMesh* slim = nullptr;
    ASSERT_EQ(l.mesh->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL, dev, &slim),
              D3D_OK);
    // 12 + 12 bytes, or 6 floats, so the second vertex starts at v[6] and not at v[8] as in the
    // source mesh.
    EXPECT_EQ(slim->GetNumBytesPerVertex(), 24u);
    ASSERT_EQ(slim->LockVertexBuffer(0, reinterpret_cast<void**>(&v)), D3D_OK);
    EXPECT_FLOAT_EQ(v[6], 12.0f); // second vertex x
    EXPECT_FLOAT_EQ(v[5], -1.0f);
    slim->UnlockVertexBuffer();
    slim->Release();
    // Again a dummy that the failing call must replace with null. Positions that are already
    // transformed (XYZRHW) are not accepted as a mesh format.
    ID3DXMesh* bad = reinterpret_cast<ID3DXMesh*>(this);
    EXPECT_EQ(l.mesh->CloneMeshFVF(0, D3DFVF_XYZRHW, dev, &bad), D3DERR_INVALIDCALL);
    EXPECT_EQ(bad, nullptr);
}

TEST_F(D3dx, MeshLoadFailures)
{
    Loaded l;
    // Only the mesh pointer starts as a dummy. It must come back null, also because the destructor
    // of Loaded releases whatever is left in it.
    l.mesh = reinterpret_cast<ID3DXMesh*>(this);
    EXPECT_EQ(D3DXLoadMeshFromXA(FixturePath("absent.x").c_str(), D3DXMESH_SYSTEMMEM, dev,
                                 &l.adjacency, &l.materials, nullptr, &l.count, &l.mesh),
              D3DERR_NOTFOUND);
    EXPECT_EQ(l.mesh, nullptr);
    EXPECT_EQ(l.adjacency, nullptr);
    EXPECT_EQ(l.materials, nullptr);
    // The mesh announces three vertices but lists two, so the data ends too early. The load must
    // fail as a whole, with no mesh and a material count of 0.
    const std::string broken = "xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;; }";
    EXPECT_EQ(D3DXLoadMeshFromXInMemory(broken.data(), DWORD(broken.size()), D3DXMESH_SYSTEMMEM,
                                        dev, &l.adjacency, &l.materials, nullptr, &l.count,
                                        &l.mesh),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(l.mesh, nullptr);
    EXPECT_EQ(l.count, 0u);
}

TEST_F(D3dx, SpriteQuadsBatchesAndTransforms)
{
    IDirect3DTexture9* a = nullptr;
    IDirect3DTexture9* b = nullptr;
    ASSERT_EQ(LoadKeyed("pattern.png", 0, &a), D3D_OK);      // 8x8
    ASSERT_EQ(LoadKeyed("palette_trns.png", 0, &b), D3D_OK); // 4x2
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(dev, &sprite), D3D_OK);
    qv::test::RecordSpriteDraws(true);

    // Drawing is valid only between Begin and End. This refused call must not show up among the
    // recorded quads either.
    EXPECT_EQ(sprite->Draw(a, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    ASSERT_EQ(sprite->Begin(0), D3D_OK);
    const D3DXVECTOR3 pos(10, 20, 0), centre(4, 4, 0);
    EXPECT_EQ(sprite->Draw(a, nullptr, nullptr, &pos, 0xFFFFFFFF), D3D_OK);
    RECT cell = {2, 0, 4, 2};
    // The cell is 2 x 2 texels. Its centre (4, 4) is placed at (10, 20), so the quad runs from (10
    // - 4, 20 - 4) = (6, 16) to (8, 18).
    EXPECT_EQ(sprite->Draw(a, &cell, &centre, &pos, 0x80FFFFFF), D3D_OK);
    // This overload takes scale, rotation centre, angle and translation. The 4x2 picture becomes 8
    // x 6 at (100, 50), which puts its far corner at (108, 56).
    const D3DXVECTOR2 scale(2, 3), at(100, 50);
    EXPECT_EQ(sprite->Draw(b, nullptr, &scale, nullptr, 0, &at, 0xFF00FF00), D3D_OK);
    // A quarter turn about the centre of the scaled 4x2 picture (4, 3).
    const D3DXVECTOR2 rc(4, 3);
    EXPECT_EQ(sprite->Draw(b, nullptr, &scale, &rc, D3DX_PI / 2, &at, 0xFFFFFFFF), D3D_OK);
    // Returns to the first texture after the second, so it must open a third batch: draws keep
    // their order and are not regrouped by texture.
    EXPECT_EQ(sprite->Draw(a, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3D_OK);
    EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->End(), D3D_OK);

    const auto d = qv::test::TakeSpriteDraws();
    // Seven Draw calls were made and the two refused ones left no quad. The size is asserted
    // because the checks below index into the list.
    ASSERT_EQ(d.size(), 5u);
    // Corner 0 is the top left of an unturned quad and corner 2 the bottom right. The tolerance
    // absorbs the rounding of the turn by D3DX_PI / 2.
    auto corner = [&](size_t i, int k, float x, float y)
    {
        EXPECT_NEAR(d[i].x[k], x, 1e-4) << "quad " << i << " corner " << k;
        EXPECT_NEAR(d[i].y[k], y, 1e-4) << "quad " << i << " corner " << k;
    };
    corner(0, 0, 10, 20);
    corner(0, 2, 18, 28);
    corner(1, 0, 6, 16); // the rectangle's point (4, 4) sits at the position
    corner(1, 2, 8, 18);
    EXPECT_EQ(d[1].source.left, 2);
    EXPECT_EQ(d[1].color, 0x80FFFFFFu);
    corner(2, 0, 100, 50);
    corner(2, 2, 108, 56);
    // Turned: the top-left corner (0, 0) goes to centre + R(-4, -3) = (4 + 3, 3 - 4).
    corner(3, 0, 107, 49);
    // The far corner (8, 6) is (4, 3) from the centre. Turned, that is (-3, 4), so it lands on
    // (100 + 4 - 3, 50 + 3 + 4) = (101, 57).
    corner(3, 2, 101, 57);
    // Runs of one texture share a draw: a a | b b | a.
    EXPECT_EQ(d[0].batch, 0);
    EXPECT_EQ(d[1].batch, 0);
    EXPECT_EQ(d[2].batch, 1);
    EXPECT_EQ(d[3].batch, 1);
    EXPECT_EQ(d[4].batch, 2);

    // The sprite transform applies on top, and the batch leaves the device's state as it was.
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 5, 6, 0);
    sprite->SetTransform(&m);
    sprite->Begin(0);
    sprite->Draw(a, nullptr, nullptr, nullptr, 0xFFFFFFFF);
    sprite->End();
    const auto moved = qv::test::TakeSpriteDraws();
    // Just the new quad: taking the earlier five has emptied the record.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FLOAT_EQ(moved[0].x[0], 5);
    // Corner 2 of the 8x8 picture is at y = 8, and the translation adds 6.
    EXPECT_FLOAT_EQ(moved[0].y[2], 14);
    DWORD v = 0;
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, DWORD(FALSE));
    dev->GetRenderState(D3DRS_DESTBLEND, &v);
    EXPECT_EQ(v, DWORD(D3DBLEND_ONE));

    sprite->Release();
    a->Release();
    b->Release();
}

namespace
{

// Cache misses per face for a first-in, first-out cache of 16 vertices.
double MissesPerFace(ID3DXMesh* mesh)
{
    WORD* idx = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&idx));
    std::vector<WORD> cache;
    size_t misses = 0;
    for (DWORD i = 0; i < mesh->GetNumFaces() * 3; ++i)
    {
        // A hit leaves the order alone. Moving the vertex to the back would model a
        // least-recently-used cache and give other figures.
        if (std::find(cache.begin(), cache.end(), idx[i]) != cache.end())
            continue;
        ++misses;
        cache.push_back(idx[i]);
        // The oldest entry is at the front, so a 17th vertex pushes that one out.
        if (cache.size() > 16)
            cache.erase(cache.begin());
    }
    mesh->UnlockIndexBuffer();
    // With no reuse at all the result is 3.0, one miss per corner. The mesh must have at least one
    // face.
    return double(misses) / mesh->GetNumFaces();
}

} // namespace

TEST_F(D3dx, VertexCacheOrderReusesVerticesWithinEachSubset)
{
    // A 30 x 30 grid whose faces come in a scrambled order, two materials in stripes.
    const int n = 30;
    // A grid of 30 x 30 quads has 31 x 31 = 961 vertices, which fits 16-bit indices.
    std::string s = "xof 0303txt 0032\nMesh {\n" + std::to_string((n + 1) * (n + 1)) + ";\n";
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            s += std::to_string(x) + ";" + std::to_string(y) + ";0;" +
                 ((x == n && y == n) ? ";\n" : ",\n");
    std::vector<int> order(n * n);
    for (int i = 0; i < n * n; ++i)
        order[size_t(i)] = (i * 389) % (n * n); // 389 is prime to 900: a permutation
    s += std::to_string(n * n) + ";\n";
    for (int i = 0; i < n * n; ++i)
    {
        // q is the quad's place in the grid and a its first corner, in rows of 31 vertices. For i
        // = 3, q = 1167 % 900 = 267, which is row 8, column 27, so a = 8 * 31 + 27 = 275 and the
        // corners are 275, 276, 307 and 306.
        const int q = order[size_t(i)], a = (q / n) * (n + 1) + q % n;
        s += "4;" + std::to_string(a) + "," + std::to_string(a + 1) + "," +
             std::to_string(a + n + 2) + "," + std::to_string(a + n + 1) + ";" +
             (i == n * n - 1 ? ";\n" : ",\n");
    }
    // The material list sits inside the Mesh block, whose closing brace is added last. It has one
    // entry per quad, in the same scrambled order as the faces.
    s += "MeshMaterialList { 2; " + std::to_string(n * n) + ";\n";
    for (int i = 0; i < n * n; ++i)
        s += std::to_string((order[size_t(i)] / n / 10) % 2) + (i == n * n - 1 ? ";;\n" : ",\n");
    s += "Material { 1;0;0;1;; 1; 0;0;0;; 0;0;0;; }\nMaterial { 0;0;1;1;; 1; 0;0;0;; 0;0;0;; }\n";
    s += "}\n}\n";

    Loaded l;
    ASSERT_EQ(D3DXLoadMeshFromXInMemory(s.data(), DWORD(s.size()), D3DXMESH_SYSTEMMEM, dev,
                                        &l.adjacency, &l.materials, nullptr, &l.count, &l.mesh),
              D3D_OK);
    // Each quad is split into two triangles: 2 * 900 = 1800 faces.
    ASSERT_EQ(l.mesh->GetNumFaces(), DWORD(2 * n * n));
    // Has to be measured first, because the optimiser reorders the mesh in place.
    const double before = MissesPerFace(l.mesh);
    ASSERT_EQ(l.mesh->OptimizeInplace(
                  D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                  static_cast<DWORD*>(l.adjacency->GetBufferPointer()), nullptr, nullptr, nullptr),
              D3D_OK);
    const double after = MissesPerFace(l.mesh);
    // A quad that shares no corner with those just before it costs 4 misses for 2 faces, or 2.0
    // per face. The two limits leave room on either side but demand a clear gain from the new
    // order.
    EXPECT_GT(before, 1.2) << before;
    EXPECT_LT(after, 0.8) << after;
    // Subsets stay whole: rows 0..9 and 20..29 are material 0, rows 10..19 material 1.
    DWORD runs = 0;
    l.mesh->GetAttributeTable(nullptr, &runs);
    // Asserted before the next call, because the table has room for exactly two ranges.
    ASSERT_EQ(runs, 2u);
    D3DXATTRIBUTERANGE table[2];
    l.mesh->GetAttributeTable(table, &runs);
    // Twenty rows of 30 quads with 2 triangles each make 1200 faces; the middle ten rows make 600.
    EXPECT_EQ(table[0].FaceCount, 1200u);
    EXPECT_EQ(table[1].FaceStart, 1200u);
    EXPECT_EQ(table[1].FaceCount, 600u);
    // One DWORD per face. These ids must agree with the table, so the change from 0 to 1 comes at
    // face 1200.
    DWORD* attr = nullptr;
    l.mesh->LockAttributeBuffer(0, &attr);
    for (DWORD f = 0; f < 1800; ++f)
        ASSERT_EQ(attr[f], f < 1200 ? 0u : 1u);
    l.mesh->UnlockAttributeBuffer();
}

TEST_F(D3dx, MipLevelsAreTheRoundedMeanOfEachTwoByTwoBlock)
{
    // Random texels of every alpha, odd and even sides, down to 1x1; checked against the plain
    // per-channel mean (sum + 2) / 4 with the last row or column repeated on odd sides.
    const struct
    {
        // The last two sizes start with one side at 1, so only the other side can still be halved.
        int w, h;
    } sizes[] = {{16, 16}, {7, 5}, {6, 1}, {1, 9}};
    // A fixed seed gives the same texels on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    uint32_t seed = 12345;
    for (const auto& s : sizes)
    {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        std::vector<uint32_t> argb(size_t(s.w) * s.h);
        for (auto& v : argb)
            v = (seed = seed * 1664525u + 1013904223u);
        argb[0] = 0xFFFFFFFF; // the largest sums
        const std::string path = ::testing::TempDir() + "mips.png";
        ASSERT_TRUE(qv::test::SavePng(path.c_str(), argb, s.w, s.h));
        IDirect3DTexture9* tex = nullptr;
        // Called directly because LoadKeyed looks in the fixture directory, while this picture is
        // in the temporary one. The key of 0 keeps random texels from being cleared.
        ASSERT_EQ(D3DXCreateTextureFromFileExA(dev, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                               D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                               D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr,
                                               &tex),
                  D3D_OK);
        // The expected level. Each next one is computed from this and not from the texture, so an
        // error in one level is not carried into the expectation.
        std::vector<uint32_t> want = argb;
        int w = s.w, h = s.h;
        for (UINT level = 0; level < tex->GetLevelCount(); ++level)
        {
            UINT gw, gh;
            const auto got = Level(tex, level, gw, gh);
            ASSERT_EQ(int(gw), w);
            ASSERT_EQ(int(gh), h);
            EXPECT_EQ(got, want) << "level " << level;
            // Sides halve rounding down and stop at 1, so 7x5 gives 3x2 and then 1x1.
            const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
            std::vector<uint32_t> next(size_t(nw) * nh);
            for (int y = 0; y < nh; ++y)
                for (int x = 0; x < nw; ++x)
                {
                    // For width 7 the last x is 2, which reads columns 4 and 5. The clamp changes
                    // an index only when the side is 1: both entries are then 0 and the texel
                    // counts twice.
                    const int xs[2] = {std::min(2 * x, w - 1), std::min(2 * x + 1, w - 1)};
                    const int ys[2] = {std::min(2 * y, h - 1), std::min(2 * y + 1, h - 1)};
                    uint32_t v = 0;
                    for (int shift = 0; shift < 32; shift += 8)
                    {
                        // Starting at 2 rounds halves up: values 1, 1, 0, 0 give (2 + 2) / 4 = 1.
                        // The largest sum is 4 * 255 + 2 = 1022, which gives 255, so a channel
                        // does not spill into the next.
                        uint32_t sum = 2;
                        for (int yy : ys)
                            for (int xx : xs)
                                sum += (want[size_t(yy) * w + xx] >> shift) & 255;
                        v |= (sum / 4) << shift;
                    }
                    next[size_t(y) * nw + x] = v;
                }
            want = std::move(next);
            w = nw;
            h = nh;
        }
        tex->Release();
        std::remove(path.c_str());
    }
}
