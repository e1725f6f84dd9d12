// Loading a 5,000-face .x model (text, binary and compressed) and decoding 1024x1024 PNG and
// JPEG pictures, as the start-up loading does for every model and texture.
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/image.h"
#include "platform/d3dx9/xfile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

#include <zlib.h>

namespace
{

// A 50 x 50 grid of quads with normals, coordinates and two materials: 5,000 triangles.
std::string GridModel()
{
    // One n sizes the whole mesh: 50 quads a side give 51 x 51 = 2,601 vertices and 2,500
    // four-cornered faces, which the parser must split in two to reach the 5,000 that
    // BM_ParseModelOnly checks for. Changing n means changing that check too.
    const int n = 50;
    std::string s = "xof 0303txt 0032\nMesh Grid {\n";
    char buf[128];
    s += std::to_string((n + 1) * (n + 1)) + ";\n";
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
        {
            // Each element ends in its own semicolon, then a comma if another follows or a second
            // semicolon to close the array. The height cycles through 0.0 to 0.6, so the grid is
            // not flat.
            snprintf(buf, sizeof buf, "%.6f;%.6f;%.6f;%s\n", x * 0.5, y * 0.5, (x * y % 7) * 0.1,
                     (y == n && x == n) ? ";" : ",");
            s += buf;
        }
    s += std::to_string(n * n) + ";\n";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            // Vertices are stored row by row, n + 1 to a row, so a + n + 1 is the vertex one row
            // further on. For x = 1, y = 1, a is 52 and the face is 52, 53, 104, 103, going round
            // the quad rather than across it.
            const int a = y * (n + 1) + x;
            snprintf(buf, sizeof buf, "4;%d,%d,%d,%d;%s\n", a, a + 1, a + n + 2, a + n + 1,
                     (y == n - 1 && x == n - 1) ? ";" : ",");
            s += buf;
        }
    // A single normal is shared: the face list that follows must still have one entry per mesh
    // face, but every corner in it points at index 0.
    s += "MeshNormals {\n1;\n0.0;0.0;-1.0;;\n" + std::to_string(n * n) + ";\n";
    for (int f = 0; f < n * n; ++f)
        s += std::string("4;0,0,0,0;") + (f == n * n - 1 ? ";\n" : ",\n");
    s += "}\nMeshTextureCoords {\n" + std::to_string((n + 1) * (n + 1)) + ";\n";
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
        {
            snprintf(buf, sizeof buf, "%.6f;%.6f;%s\n", x / double(n), y / double(n),
                     (y == n && x == n) ? ";" : ",");
            s += buf;
        }
    s += "}\nMeshMaterialList {\n2;\n" + std::to_string(n * n) + ";\n";
    // Materials alternate from face to face, and as n is even this makes stripes by column.
    // Neighbouring faces in file order never share a material within a row, which leaves the
    // attribute sort in LoadModel real work to do.
    for (int f = 0; f < n * n; ++f)
        s += std::to_string(f % 2) + (f == n * n - 1 ? ";;\n" : ",\n");
    s += "Material { 1.0;0.0;0.0;1.0;; 10.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; }\n";
    s += "Material { 0.0;0.0;1.0;1.0;; 10.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; "
         "TextureFilename { \"grid.png\"; } }\n";
    s += "}\n}\n";
    return s;
}

// Appends the low 16 bits of v, low byte first; higher bits are dropped, so callers must keep v
// below 65,536.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// The compressed encoding of a text file: 32 KB blocks, each inflated with the one before as
// its history.
std::vector<uint8_t> Compress(const std::string& text)
{
    // The first 16 bytes are the file header, which stays uncompressed. Only its format field at
    // offset 8 changes, from "txt " to "tzip".
    std::vector<uint8_t> out(text.begin(), text.begin() + 16);
    memcpy(out.data() + 8, "tzip", 4);
    // The stored size is that of the whole text, the 16 header bytes included, written low byte
    // first.
    const uint32_t total = uint32_t(text.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(total >> (8 * i)));
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t pos = 16; pos < text.size(); pos += 32768)
    {
        const size_t n = std::min<size_t>(32768, text.size() - pos);
        z_stream zs{};
        // Negative window bits select raw deflate, with no zlib header or checksum around the
        // block.
        deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // The first block has no history. Each later one starts after full blocks only, so it gets
        // exactly the 32,768 bytes before it, and the reader must supply the same bytes when
        // inflating. The dictionary has to be set before the first deflate call.
        const size_t history = std::min<size_t>(pos - 16, 32768);
        if (history)
            deflateSetDictionary(&zs, data + pos - history, uInt(history));
        // With room for the worst case, the single Z_FINISH call below can finish the block
        // without a loop for more output.
        std::vector<uint8_t> packed(deflateBound(&zs, uLong(n)) + 16);
        zs.next_in = const_cast<Bytef*>(data + pos);
        zs.avail_in = uInt(n);
        zs.next_out = packed.data();
        zs.avail_out = uInt(packed.size());
        deflate(&zs, Z_FINISH);
        packed.resize(zs.total_out);
        deflateEnd(&zs);
        Put16(out, uint32_t(n));
        // The packed length also counts the two bytes "CK" that precede the data, hence the + 2.
        Put16(out, uint32_t(packed.size() + 2));
        out.push_back('C');
        out.push_back('K');
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

// A picture with gradients and fine detail, so neither encoder has an easy time.
std::vector<uint8_t> Picture(int size)
{
    std::vector<uint8_t> rgb(size_t(size) * size * 3);
    // The fixed seed makes the picture the same in every run, so timings and file sizes can be
    // compared.
    uint32_t seed = 12345;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            seed = seed * 1103515245u + 12345u;
            uint8_t* p = &rgb[(size_t(y) * size + x) * 3];
            // Red is a slow ramp plus noise of 0 to 15, and it wraps at 256: at x = 1023 a noise
            // value of 15 gives 255 + 15 = 270, stored as 14.
            p[0] = uint8_t(x / 4 + ((seed >> 16) & 15));
            p[1] = uint8_t(y / 4);
            p[2] = uint8_t((x ^ y) & 0xFF);
        }
    return rgb;
}

// Packs 8-bit RGB rows, size x size with no padding between them, into a PNG held in memory. The
// write callback captures nothing, as libpng takes a plain function pointer, so it reaches the
// output vector through the io pointer.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb, int size)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n)
        {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgb[size_t(y) * size * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Packs the same RGB layout as EncodePng into a JPEG of quality 90, baseline or progressive. The
// error manager must be in place before jpeg_create_compress, and the input colour space before
// jpeg_set_defaults, which derives the other settings from it.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb, int size, bool progressive)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&c, &mem, &memSize);
    c.image_width = JDIMENSION(size);
    c.image_height = JDIMENSION(size);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter of its own.
    while (c.next_scanline < c.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(c.next_scanline) * size * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // mem and memSize hold the final buffer only after jpeg_finish_compress. The library allocates
    // that buffer but leaves it to the caller, so it is copied here and freed separately from the
    // compressor.
    std::vector<uint8_t> out(mem, mem + memSize);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

// Owns a Direct3D object and a small windowed device for the length of one benchmark. The null
// device has to be chosen before Direct3DCreate9 is called, and the destructor releases the device
// before the object that made it.
struct Device
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    Device()
    {
        qv::test::UseNullDevice(true);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp = {};
        pp.Windowed = TRUE;
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &dev);
    }
    ~Device()
    {
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }
};

// Load and optimise as a model object does, then the device copy.
void LoadModel(benchmark::State& state, const std::vector<uint8_t>& file)
{
    // The device is made before the loop, so its creation is not part of the measured time.
    Device d;
    for (auto _ : state)
    {
        ID3DXMesh* mesh = nullptr;
        ID3DXBuffer* adjacency = nullptr;
        ID3DXBuffer* materials = nullptr;
        DWORD count = 0;
        if (FAILED(D3DXLoadMeshFromXInMemory(file.data(), DWORD(file.size()), D3DXMESH_SYSTEMMEM,
                                             d.dev, &adjacency, &materials, nullptr, &count,
                                             &mesh)))
        {
            state.SkipWithError("load failed");
            break;
        }
        // The adjacency from the load is input to the optimiser, so its buffer is released only
        // afterwards. The null arguments decline the new adjacency and the remap tables.
        mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                              static_cast<DWORD*>(adjacency->GetBufferPointer()), nullptr, nullptr,
                              nullptr);
        ID3DXMesh* deviceMesh = nullptr;
        mesh->CloneMeshFVF(0, mesh->GetFVF(), d.dev, &deviceMesh);
        benchmark::DoNotOptimize(deviceMesh);
        SAFE_RELEASE(deviceMesh);
        SAFE_RELEASE(adjacency);
        SAFE_RELEASE(materials);
        SAFE_RELEASE(mesh);
    }
    // Throughput is counted in bytes of the file as given, so the compressed run reports packed
    // bytes and its rate does not compare directly with the text run; the times do.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void BM_LoadModelText(benchmark::State& state)
{
    const std::string text = GridModel();
    LoadModel(state, std::vector<uint8_t>(text.begin(), text.end()));
}
BENCHMARK(BM_LoadModelText)->Unit(benchmark::kMillisecond);

void BM_LoadModelCompressed(benchmark::State& state)
{
    LoadModel(state, Compress(GridModel()));
}
BENCHMARK(BM_LoadModelCompressed)->Unit(benchmark::kMillisecond);

// Times the parser alone, without a device, optimisation or clone; set beside BM_LoadModelText it
// shows how much of a load is parsing.
void BM_ParseModelOnly(benchmark::State& state)
{
    const std::string text = GridModel();
    for (auto _ : state)
    {
        qv::XMeshData mesh;
        qv::ParseXFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), mesh);
        if (mesh.FaceCount() != 5000)
            state.SkipWithError("unexpected face count");
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(BM_ParseModelOnly)->Unit(benchmark::kMillisecond);

// Shared by the three decode benchmarks. The image is constructed anew on each pass, so allocating
// its pixels is timed with the decoding, while the encoding was done by the caller before the
// loop.
void Decode(benchmark::State& state, const std::vector<uint8_t>& file)
{
    for (auto _ : state)
    {
        qv::Image image;
        if (!qv::DecodeImage(file.data(), file.size(), image))
        {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(image.argb.data());
    }
    state.counters["file_kB"] = double(file.size()) / 1024;
}

void BM_DecodePng1024(benchmark::State& state)
{
    Decode(state, EncodePng(Picture(1024), 1024));
}
BENCHMARK(BM_DecodePng1024)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg1024(benchmark::State& state)
{
    Decode(state, EncodeJpeg(Picture(1024), 1024, false));
}
BENCHMARK(BM_DecodeJpeg1024)->Unit(benchmark::kMillisecond);

void BM_DecodeProgressiveJpeg1024(benchmark::State& state)
{
    Decode(state, EncodeJpeg(Picture(1024), 1024, true));
}
BENCHMARK(BM_DecodeProgressiveJpeg1024)->Unit(benchmark::kMillisecond);

// The texture path for a 1024x1024 JPEG: the load checks the file; the first lock decodes it
// again, keys it and builds the full mip chain (state.range(0) = 1) or not (0).
void BM_TextureFromJpeg1024(benchmark::State& state)
{
    const auto file = EncodeJpeg(Picture(1024), 1024, false);
    Device d;
    for (auto _ : state)
    {
        IDirect3DTexture9* tex = nullptr;
        D3DXCreateTextureFromFileInMemoryEx(d.dev, file.data(), UINT(file.size()), D3DX_DEFAULT,
                                            D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                            D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT,
                                            0xFF000000, nullptr, nullptr, &tex);
        D3DLOCKED_RECT lr;
        // Nothing is read through lr: the lock is taken only to set off the deferred work. With
        // argument 0 the condition stops before LockRect, so the gap between the two runs is the
        // cost of that work, for 1024 x 1024 a chain of 11 levels.
        if (tex && state.range(0) && SUCCEEDED(tex->LockRect(0, &lr, nullptr, D3DLOCK_READONLY)))
            tex->UnlockRect(0);
        SAFE_RELEASE(tex);
    }
}
BENCHMARK(BM_TextureFromJpeg1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
