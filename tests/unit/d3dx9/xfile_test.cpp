/*
 * Checks the .x reader `qv::ParseXFile` without a device: bytes go in, and the vertices, indices,
 * attributes and materials it puts in a `qv::XMeshData` are compared with known values. One
 * fixture goes through the `xenc` helpers to give text, binary and compressed forms, which must
 * all parse to the same mesh. Many of the failing cases are that same text changed in one place or
 * cut short. The remaining tests build their own small or random text, so the expected numbers
 * follow from the input beside them.
 */
#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/xfile.h"
#include "xencode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <random>
#include <string>

namespace
{

// A read that fails is recorded with EXPECT, because the ASSERT macros can only be used in
// functions that return void; the caller then goes on with whatever bytes there are.
std::string FixtureText(const char* name)
{
    std::vector<uint8_t> bytes;
    const std::string path = std::string(QV_FIXTURES) + "/d3dx9/" + name;
    EXPECT_TRUE(qv::ReadWholeFile(path.c_str(), bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

struct Encoding
{
    // Shown in failure messages, but also compared with "text" in the malformed-file test, so a
    // renamed entry has to be changed there too.
    const char* name;
    std::vector<uint8_t> bytes;
};

// The same model in every encoding the reader knows.
std::vector<Encoding> AllEncodings(const std::string& text)
{
    const auto plain = xenc::Bytes(text);
    const auto binary = xenc::TextToBinary(text);
    // Blocks of 97 and 64 bytes spread the body over many deflate streams that may refer back to
    // earlier blocks, so the reader must carry its history from one block to the next.
    return {
        {"text", plain},
        {"binary", binary},
        {"binary with doubles", xenc::TextToBinary(text, true)},
        {"compressed text", xenc::Compress(plain)},
        {"compressed text, small blocks", xenc::Compress(plain, 97)},
        {"compressed binary, small blocks", xenc::Compress(binary, 64)},
    };
}

// `attributes` holds one material number per triangle; each comparison adds 0 or 1.
size_t FacesWith(const qv::XMeshData& mesh, uint32_t attribute)
{
    size_t n = 0;
    for (uint32_t a : mesh.attributes)
        n += a == attribute;
    return n;
}

void ExpectVec(const float* got, float x, float y, float z, const std::string& what)
{
    EXPECT_NEAR(got[0], x, 1e-5) << what;
    EXPECT_NEAR(got[1], y, 1e-5) << what;
    EXPECT_NEAR(got[2], z, 1e-5) << what;
}

} // namespace

TEST(XFile, MaterialsFramesAndMergedMeshesInEveryEncoding)
{
    const std::string text = FixtureText("two_materials.x");
    for (const Encoding& e : AllEncodings(text))
    {
        SCOPED_TRACE(e.name);
        qv::XMeshData mesh;
        std::string error;
        // An ASSERT leaves the whole test, so encodings after a failing one are not tried; the
        // trace names the one that failed.
        ASSERT_TRUE(qv::ParseXFile(e.bytes.data(), e.bytes.size(), mesh, &error)) << error;

        // Materials: the referenced two in list order, the inline one without faces, then the
        // second mesh's own.
        ASSERT_EQ(mesh.materials.size(), 4u);
        const qv::XMaterial& blue = mesh.materials[0];
        EXPECT_FLOAT_EQ(blue.diffuse[2], 1.0f);
        EXPECT_FLOAT_EQ(blue.diffuse[3], 0.5f);
        EXPECT_FLOAT_EQ(blue.power, 5.0f);
        EXPECT_FLOAT_EQ(blue.emissive[1], 0.2f);
        EXPECT_TRUE(blue.textureFile.empty());
        const qv::XMaterial& red = mesh.materials[1];
        EXPECT_FLOAT_EQ(red.diffuse[0], 1.0f);
        EXPECT_FLOAT_EQ(red.diffuse[2], 0.0f);
        EXPECT_FLOAT_EQ(red.specular[0], 0.5f);
        EXPECT_EQ(red.textureFile, "missing_texture.png");
        EXPECT_FLOAT_EQ(mesh.materials[2].diffuse[1], 1.0f);
        EXPECT_FLOAT_EQ(mesh.materials[3].power, 8.0f);

        // Faces: quads split in two; per-face materials as listed.
        ASSERT_EQ(mesh.FaceCount(), 6u);
        EXPECT_EQ(FacesWith(mesh, 0), 2u);
        EXPECT_EQ(FacesWith(mesh, 1), 3u);
        EXPECT_EQ(FacesWith(mesh, 2), 0u);
        // The second mesh's material comes after the three of the first mesh, so its face must
        // carry 3, its place in the merged list.
        EXPECT_EQ(FacesWith(mesh, 3), 1u);
        EXPECT_EQ(mesh.indices.size(), 18u);

        // Vertices: one per position and normal pair (4 + 4 + 3), plus the second mesh's 3.
        ASSERT_EQ(mesh.VertexCount(), 14u);
        ASSERT_TRUE(mesh.hasNormals);
        ASSERT_TRUE(mesh.hasTexCoords);
        // Normals take three floats per vertex and texture coordinates two, hence the steps of 3
        // and 2 in the offsets below.
        ASSERT_EQ(mesh.normals.size(), 14u * 3);
        ASSERT_EQ(mesh.texCoords.size(), 14u * 2);
        // Child scale 2 then the root's move by (10, 20, 30).
        ExpectVec(&mesh.positions[0], 10, 20, 30, "first vertex");
        // Float 6 starts vertex 2. Its local (1, 1, 0) doubles to (2, 2, 0) and moves to (12, 22,
        // 30); moving before scaling would give (22, 42, 60).
        ExpectVec(&mesh.positions[6], 12, 22, 30, "third vertex");
        ExpectVec(&mesh.positions[10 * 3], 8, 18, 28, "last vertex of the triangle");
        ExpectVec(&mesh.normals[10 * 3], 0, -1, 0, "triangle normal, normalised");
        EXPECT_FLOAT_EQ(mesh.texCoords[10 * 2 + 1], 0.75f);
        // The second mesh sits in the root frame only and has no normals of its own.
        ExpectVec(&mesh.positions[11 * 3], 11, 21, 31, "second mesh");
        // Once one mesh has normals the merged array covers all vertices, and those without a
        // normal get zeros.
        ExpectVec(&mesh.normals[11 * 3], 0, 0, 0, "second mesh normal");
        // Its face 0, 2, 1 keeps its winding.
        EXPECT_EQ(mesh.indices[15], 11u);
        EXPECT_EQ(mesh.indices[16], 12u);
        EXPECT_EQ(mesh.indices[17], 13u);
        // Vertices are numbered in the order the faces first use them, so number 12 is the face's
        // second corner, which the file lists as vertex 2.
        ExpectVec(&mesh.positions[12 * 3], 11, 22, 31, "second mesh, second corner");
    }
}

// Each input must be refused with a reason and leave no faces in the mesh.
TEST(XFile, MalformedFilesFailWithAReason)
{
    const std::string good = FixtureText("two_materials.x");
    // Changes the first match in a copy of the good text. The pattern must match the fixture
    // exactly, spaces and line breaks included, so an edit to the fixture may need one here.
    auto replaced = [&](const char* from, const char* to)
    {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, strlen(from), to);
    };
    const std::string cases[] = {
        "",
        "xof 0303txt 0016",         // unknown float size
        "xof 0303abc 0032 Mesh {}", // unknown encoding
        "not a model file at all",
        replaced("4;4,5,6,7;", "4;4,5,6,9;"), // index past the vertices
        replaced("1, 0, 1;;", "1, 0, 3;;"),   // material index past the list
        replaced("{ Blue }", "{ Purple }"),   // unknown reference
        replaced("9;\n   0.0;0.0;0.0;, 1.0;", "99;\n   0.0;0.0;0.0;, 1.0;"), // short vertex list
        replaced("    3;\n    4;0,0,0,0;", "    2;\n    4;0,0,0,0;"),   // normal faces mismatch
        replaced("\"missing_texture.png\";", "\"missing_texture.png;"), // unterminated string
        good.substr(0, good.size() / 2),                                // truncated
        good + "\n Mesh Tail { 1; 0.0;0.0;0.0;; 1; 3;0,0,0;; ",         // unterminated object
    };
    for (const std::string& text : cases)
    {
        qv::XMeshData mesh;
        std::string error;
        EXPECT_FALSE(qv::ParseXFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                    mesh, &error))
            << text.substr(0, 40);
        EXPECT_FALSE(error.empty());
        // The last case has the whole good model before its broken tail, so this also shows that
        // meshes read before the failure are not handed out.
        EXPECT_EQ(mesh.FaceCount(), 0u);
    }
    // Truncated binary and compressed encodings fail too.
    for (const Encoding& e : AllEncodings(good))
    {
        // The text form was already cut in half above.
        if (std::string(e.name) == "text")
            continue;
        // A cut at 17 leaves the 16-byte header and one byte more; the last cut takes only three
        // bytes, so the reader has to notice a final token or deflate stream that stops early.
        for (size_t cut : {size_t(17), e.bytes.size() / 2, e.bytes.size() - 3})
        {
            qv::XMeshData mesh;
            EXPECT_FALSE(qv::ParseXFile(e.bytes.data(), cut, mesh)) << e.name << " cut " << cut;
        }
    }
}

TEST(XFile, FileWithoutMaterialsOrNormals)
{
    const std::string text = "xof 0303txt 0032\n"
                             "Mesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 1; 4;3,2,1,0;; }\n";
    qv::XMeshData mesh;
    ASSERT_TRUE(qv::ParseXFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), mesh));
    EXPECT_TRUE(mesh.materials.empty());
    EXPECT_FALSE(mesh.hasNormals);
    EXPECT_FALSE(mesh.hasTexCoords);
    EXPECT_EQ(mesh.VertexCount(), 4u);
    // With no material list both triangles get attribute 0.
    EXPECT_EQ(mesh.attributes, (std::vector<uint32_t>{0, 0}));
    // The quad 3, 2, 1, 0 is renumbered by first use to 0, 1, 2, 3, then split as a fan from its
    // first corner: (0, 1, 2) and (0, 2, 3).
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));

    // Normals without face lists, one per vertex, belong to the vertices of the same number.
    const std::string perVertex = "xof 0303txt 0032\n"
                                  "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
                                  "MeshNormals { 3; 1;0;0;, 0;1;0;, 0;0;1;; 0; } }\n";
    ASSERT_TRUE(
        qv::ParseXFile(reinterpret_cast<const uint8_t*>(perVertex.data()), perVertex.size(), mesh));
    ASSERT_TRUE(mesh.hasNormals);
    // `mesh` still held the quad before this parse; 3 rather than 7 vertices shows that a parse
    // replaces the old contents.
    EXPECT_EQ(mesh.VertexCount(), 3u);
    EXPECT_EQ(mesh.normals, (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

// Writes the numbers as vertex positions of one big mesh and compares each parsed float with
// `std::from_chars` on the same spelling.
TEST(XFile, TextNumbersConvertAsTheFullConversionDoes)
{
    // Spellings at the edges of the quick conversion, then random decimals of every length.
    std::vector<std::string> numbers = {
        "0",
        "-0",
        "5.",
        "-.5",
        ".25",
        "+1.5",
        "1e3",
        "-2.5E-2",
        "0.70415",
        "-5.30000",
        "9007199254740992",
        "9007199254740993",
        "123456789012345678",
        "1234567890123456789",
        "12345678901234567890",
        "0.1234567890123456789",
        "0.0000000000000000000001",
        "0.00000000000000000000001",
        "-3.14159265358979323846",
        "16777217",
        "0.1",
        "2.675",
    };
    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Three numbers make a vertex, so the count must be a multiple of three; the loop ends at
    // exactly 3000.
    while (numbers.size() % 3 != 0 || numbers.size() < 3000)
    {
        std::string s = rng() % 2 ? "-" : "";
        // Up to 8 digits before the point and 13 after it, 21 in all, which is more than a 64-bit
        // integer can hold.
        const int whole = int(rng() % 9), fraction = int(rng() % 14);
        for (int i = 0; i < whole; ++i)
            s += char('0' + rng() % 10);
        if (fraction > 0 || whole == 0)
            s += '.';
        // With no whole part at least one digit follows the point, so a bare "." or "-." never
        // comes out.
        for (int i = 0; i < std::max(fraction, whole == 0 ? 1 : 0); ++i)
            s += char('0' + rng() % 10);
        if (rng() % 16 == 0)
            s += "e" + std::to_string(int(rng() % 21) - 10);
        numbers.push_back(s);
    }
    const size_t n = numbers.size() / 3;
    std::string text = "xof 0303txt 0032\nMesh {\n" + std::to_string(n) + ";\n";
    for (size_t v = 0; v < n; ++v)
        text += numbers[v * 3] + ";" + numbers[v * 3 + 1] + ";" + numbers[v * 3 + 2] +
                (v + 1 < n ? ";,\n" : ";;\n");
    text += std::to_string(n / 3) + ";\n";
    // Face f uses vertices 3f to 3f + 2 and none is shared, so numbering by first use keeps the
    // file's order and position i still belongs to `numbers[i]`.
    for (size_t f = 0; f < n / 3; ++f)
        text += "3;" + std::to_string(f * 3) + "," + std::to_string(f * 3 + 1) + "," +
                std::to_string(f * 3 + 2) + (f + 1 < n / 3 ? ";,\n" : ";;\n");
    text += "}\n";
    qv::XMeshData mesh;
    std::string error;
    ASSERT_TRUE(
        qv::ParseXFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), mesh, &error))
        << error;
    // 3000 numbers make 1000 vertices but only 333 faces, so 2997 floats are expected; the last
    // vertex is in no face and is not kept.
    ASSERT_EQ(mesh.positions.size(), n / 3 * 9);
    for (size_t i = 0; i < mesh.positions.size(); ++i)
    {
        const std::string& s = numbers[i];
        double want = 0;
        // `std::from_chars` takes no leading plus sign, so it is stepped over.
        const char* first = s.c_str() + (s[0] == '+');
        std::from_chars(first, s.c_str() + s.size(), want);
        // Compared exactly, with the value rounded to double first and then to float: "16777217"
        // fits a double but becomes 16777216 as a float. Zero and minus zero count as equal here.
        EXPECT_EQ(mesh.positions[i], float(want)) << s;
    }
}
