// The editor's keys: a scripted session building a field, the cursor's keys, Enter, the shifts
// and field sizes, the fills, the files and level sets, and what the editor's removals leave of
// the game.
#include "editor_fixture.h"

#include "game/bonuses.h"
#include "game/field.h"

#include <functional>

namespace
{

// Adds nothing to EditorTest; it gives these tests their own suite name. GoogleTest makes a new
// fixture object for each test, while the cursor g_editor and the blocks in g_editorField are
// globals that the keys act on.
class EditorKeys : public EditorTest
{
};

// Flattens each block to its cell, type and colour and sorts the result, so a comparison doesn't
// depend on the order in which blocks were added. Duplicates stay in the list, so a block placed
// twice shows up. Texture and hit points are left out.
std::vector<std::tuple<int, int, int, int, D3DCOLOR>> Cells()
{
    std::vector<std::tuple<int, int, int, int, D3DCOLOR>> all;
    for (const SBlockView& b : Views(g_editorField))
        all.emplace_back(b.column, b.row, b.layer, b.type, b.colour);
    std::sort(all.begin(), all.end());
    return all;
}

TEST_F(EditorKeys, AScriptedSessionGivesItsField)
{
    Press({DIK_RETURN});   // (0, 0, 0)
    Press({DIK_RIGHT}, 9); // column 9
    Press({DIK_W}, 74);    // two columns wide: the cursor steps back to column 8
    EXPECT_EQ(g_editor.column, 8);
    Press({DIK_RETURN});  // (8, 0, 0)
    Press({DIK_HOME}, 3); // layer 3
    Press({DIK_DOWN}, 2); // row 2
    Press({DIK_RETURN});  // (8, 2, 3)
    // The block at (8, 2, 3) covers columns 8 and 9 with three free layers below it, which gives 2
    // * 3 = 6 hidden blocks. With the three placed by hand that makes 9.
    Press({DIK_F9});      // hidden blocks under both of its columns
    EXPECT_EQ(g_editor.blockCount, 9);
    Press({DIK_2});     // nothing: the wide blocks reach the last column
    Press({DIK_1});     // nothing: a block stands in column 0
    Press({DIK_4});     // everything one row down
    Press({DIK_0});     // the hidden ones go
    Press({DIK_F10});   // transparent ones in their place
    Press({DIK_DOWN});  // onto the block now at (8, 3, 3)
    Press({DIK_SPACE}); // the cursor takes it
    EXPECT_EQ(g_editor.type, 74);
    Press({DIK_LEFT}, 8);
    Press({DIK_END}, 3);
    Press({DIK_UP}, 2);
    Press({DIK_Z});      // transparent
    // The shift by key 4 took the first block from row 0 to row 1. Enter on an occupied cell only
    // removes, so it takes a second press to place the new block.
    Press({DIK_RETURN}); // (0, 1, 0): removes the first block, which moved there
    Press({DIK_RETURN}); // and places a transparent wide one
    using C = std::tuple<int, int, int, int, D3DCOLOR>;
    std::vector<C> expected = {
        {0, 1, 0, 74, 0x78FFFFFF}, {8, 1, 0, 74, 0xFFFFFFFF}, {8, 3, 3, 74, 0xFFFFFFFF}};
    // The six transparent blocks under the one at (8, 3, 3), in layers 0 to 2. They are one cell
    // each and of type 0, though the cursor was of type 74 when they were filled in.
    for (int l = 0; l < 3; l++)
        for (int c : {8, 9})
            expected.emplace_back(c, 3, l, 0, 0x78FFFFFF);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Cells(), expected);
    EXPECT_EQ(g_editor.blockCount, 9);
    ExpectGridMatchesBlocks();
    EXPECT_EQ(std::tie(g_editor.column, g_editor.row, g_editor.layer),
              std::make_tuple(0.0f, 1.0f, 0.0f));
}

// Each case starts from a fresh level, prepares one state, presses one key and checks the result.
// The colour cases show steps of 4 that wrap within 8 bits: red 2 - 4 gives 254, 254 + 4 gives 2,
// blue 0 - 4 gives 252. The colour comes from the shown value and the alpha from the saved one.
TEST_F(EditorKeys, TheCursorKeysChangeTheCursor)
{
    struct
    {
        const char* what;
        // Runs after the reset, so it holds only what differs from a fresh level. It may press
        // keys itself, as the field size cases do.
        std::function<void()> before;
        int key;
        // Gives a single bool, so a failure doesn't tell which part was wrong; the trace names the
        // case.
        std::function<bool()> after;
    } cases[] = {
        {"X at red 2 gives 254 with the saved alpha",
         [] { g_editor.colour = 0xFF02FFFF, g_editor.savedColour = 0x78000000; }, DIK_X,
         [] { return g_editor.colour == 0x78FEFFFF && g_editor.savedColour == 0x78FEFFFF; }},
        {"S at 254 gives 2", [] { g_editor.colour = g_editor.savedColour = 0xFFFEFFFF; }, DIK_S,
         [] { return g_editor.colour == 0xFF02FFFF; }},
        {"V at blue 0 gives 252", [] { g_editor.colour = g_editor.savedColour = 0xFFFFFF00; },
         DIK_V, [] { return g_editor.colour == 0xFFFFFFFC; }},
        {"C and D on green", [] { g_editor.colour = g_editor.savedColour = 0xFF001000; }, DIK_D,
         [] { return g_editor.colour == 0xFF001400; }},
        {"Z on opaque gives 0x78", [] {}, DIK_Z,
         [] { return g_editor.colour == 0x78FFFFFF && g_editor.savedColour == 0x78FFFFFF; }},
        {"Z on transparent hides, shown with 0x40",
         [] { g_editor.colour = g_editor.savedColour = 0x78FFFFFF; }, DIK_Z,
         []
         {
             // A hidden cursor has a shown alpha of 0, but 0x40 is what is saved and what the
             // material uses, so the cursor itself can still be seen at about a quarter of full
             // opacity.
             return g_editor.colour == 0x00FFFFFF && g_editor.savedColour == 0x40FFFFFF &&
                    g_editor.colorMaterial.Diffuse.a == 0x40 / 255.0f;
         }},
        {"A on hidden gives 0x78",
         [] { g_editor.colour = 0x00FFFFFF, g_editor.savedColour = 0x40FFFFFF; }, DIK_A,
         [] { return g_editor.colour == 0x78FFFFFF && g_editor.savedColour == 0x78FFFFFF; }},
        {"A on transparent gives 0xFF", [] { g_editor.colour = g_editor.savedColour = 0x78FFFFFF; },
         DIK_A, [] { return g_editor.colour == 0xFFFFFFFF; }},
        {"Z leaves a block of several hit points", [] { g_editor.type = 59; }, DIK_Z,
         [] { return g_editor.colour == 0xFFFFFFFF; }},
        {"Q at 0 gives 311", [] {}, DIK_Q, [] { return g_editor.type == 311; }},
        {"W at 311 gives 0", [] { g_editor.type = 311; }, DIK_W, [] { return g_editor.type == 0; }},
        {"W makes the cursor opaque, sized and of its parts",
         [] { g_editor.type = 87, g_editor.colour = g_editor.savedColour = 0x78FFFFFF; }, DIK_W,
         []
         {
             // The type is set without its sizes before the key, so the half sizes and the part
             // count found here must come from W itself. The alpha of 0x78 has to be gone as well.
             return g_editor.type == 88 && g_editor.colour == 0xFFFFFFFF &&
                    g_editor.halfHeight == 6 && g_editor.halfDepth == 6 &&
                    g_editor.subsetCount == 2;
         }},
        {"a ram cursor shows both parts", [] { g_editor.type = 82; }, DIK_W,
         [] { return g_editor.subsetCount == 2 && g_editor.hitPoints == 1; }},
        {"the cursor's hit points follow its type", [] { g_editor.type = 5; }, DIK_W,
         [] { return g_editor.hitPoints == 2; }},
        {"numpad 6 at column 7 gives 0", [] { g_editor.textureColumn = 7; }, DIK_NUMPAD6,
         [] { return g_editor.textureColumn == 0; }},
        {"numpad 4 at 0 gives 7", [] {}, DIK_NUMPAD4, [] { return g_editor.textureColumn == 7; }},
        {"numpad 8 at row 7 gives 0", [] { g_editor.textureRow = 7; }, DIK_NUMPAD8,
         [] { return g_editor.textureRow == 0; }},
        {"numpad 2 at row 0 gives 7", [] {}, DIK_NUMPAD2, [] { return g_editor.textureRow == 7; }},
        {"numpad 0 takes the second sheet", [] {}, DIK_NUMPAD0,
         [] { return g_editor.secondAtlas == 1; }},
        {"Y turns the water on", [] {}, DIK_Y, [] { return g_editor.water == 1; }},
        {"numpad 5 makes it white", [] { g_editor.colour = g_editor.savedColour = 0x12345678; },
         DIK_NUMPAD5,
         [] { return g_editor.colour == 0xFFFFFFFF && g_editor.savedColour == 0xFFFFFFFF; }},
        {"Tab at 10 gives 0", [] { g_field.backgroundIndex = 10; }, DIK_TAB,
         [] { return g_field.backgroundIndex == 0; }},
        {"T at 15 gives 0", [] { g_field.basePlaneIndex = 15; }, DIK_T,
         [] { return g_field.basePlaneIndex == 0; }},
        {"left at column 0 stays", [] {}, DIK_LEFT, [] { return g_editor.column == 0; }},
        {"end at layer 0 stays", [] {}, DIK_END, [] { return g_editor.layer == 0; }},
        {"up at row 0 stays", [] {}, DIK_UP, [] { return g_editor.row == 0; }},
        {"J at width 10 does nothing, the cursor stays", [] { Press({DIK_RIGHT}); }, DIK_J,
         [] { return g_editor.fieldWidth == 10 && g_editor.column == 1; }},
        {"U at width 20 does nothing",
         [] { g_editor.fieldWidth = 20, g_editor.ApplyFieldSize(), Press({DIK_RIGHT}); }, DIK_U,
         [] { return g_editor.fieldWidth == 20 && g_editor.column == 1; }},
        {"a file's width of 5: J keeps it, U grows it",
         [] { g_editor.fieldWidth = 5, g_editor.ApplyFieldSize(), Press({DIK_J}); }, DIK_U,
         [] { return g_editor.fieldWidth == 6; }},
        {"K and I, L and O within 10..20", [] { Press({DIK_I}, 12); }, DIK_O,
         [] { return g_editor.fieldHeight == 20 && g_editor.fieldDepth == 11; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_editor.NewLevel(true);
        // Both indices belong to g_field, not to the cursor, and are set to 0 here so that the Tab
        // and T cases can't affect the cases after them.
        g_field.backgroundIndex = g_field.basePlaneIndex = 0;
        c.before();
        Press({c.key});
        EXPECT_TRUE(c.after());
    }
}

TEST_F(EditorKeys, TheCursorStaysInsideTheField)
{
    // Moving: right up to the last column its width allows, forward up to the last layer.
    Press({DIK_W}, 165); // three columns, three rows
    Press({DIK_RIGHT}, 12);
    Press({DIK_DOWN}, 12);
    Press({DIK_HOME}, 12);
    EXPECT_EQ(std::tie(g_editor.column, g_editor.row, g_editor.layer),
              std::make_tuple(7.0f, 7.0f, 9.0f));
    // A new type at the edges steps back along every direction, its position following.
    g_editor.type = 167; // two columns, four rows
    // Four layers must fit into ten, so the cursor goes back from layer 9 to 10 - 4 = 6. Column 7
    // and row 7 already leave room for two columns and one row and stay.
    Press({DIK_W});      // 168: two columns, one row, four layers
    EXPECT_EQ(std::tie(g_editor.column, g_editor.row, g_editor.layer),
              std::make_tuple(7.0f, 7.0f, 6.0f));
    // A copy of the block part of the cursor. Its cell is written back after ApplyFieldSize and
    // the position worked out anew from it, so the check finds a cursor whose cell stepped back
    // while its position did not.
    const CBlock placed = g_editor;
    g_editor.ApplyFieldSize();
    g_editor.column = placed.column, g_editor.row = placed.row, g_editor.layer = placed.layer;
    PlaceAtCell(g_editor);
    EXPECT_EQ(placed.position, g_editor.position);
    Press({DIK_RETURN});
    ExpectGridMatchesBlocks();
    // Searches the whole grid and not just the field, so a block that reaches past the tenth
    // column, row or layer is found. The one placed should take columns 7 and 8, row 7 and layers
    // 6 to 9.
    for (int c = 0; c < GRID_SIZE; c++)
        for (int r = 0; r < GRID_SIZE; r++)
            for (int k = 0; k < GRID_SIZE; k++)
                if (g_editorField.IsOccupied(c, r, k))
                {
                    EXPECT_TRUE(c < 10 && r < 10 && k < 10) << c << " " << r << " " << k;
                }

    // In a field narrower than the block nothing is placed.
    g_editorField.Clear();
    // The editor keeps a block count of its own beside the one in g_editorField, so the test
    // resets it by hand after clearing the field.
    g_editor.blockCount = 0;
    g_editor.fieldWidth = 1;
    g_editor.ApplyFieldSize();
    g_editor.type = 74;
    // Setting the type directly leaves the old sizes in place; this brings them in line, so the
    // cursor really is two columns wide in a field of one.
    SetSizeByType(g_editor);
    Press({DIK_RETURN});
    EXPECT_EQ(g_editor.blockCount, 0);
}

TEST_F(EditorKeys, EnterPlacesTheCursorsBlockOrRemovesWhatIsThere)
{
    g_editor.type = 59;
    g_editor.textureColumn = 3;
    g_editor.textureRow = 4;
    g_editor.secondAtlas = 1;
    // Only the saved colour is changed, not the shown one, so the check below proves that a placed
    // block takes the saved colour.
    g_editor.savedColour = 0xFF112233;
    Press({DIK_RETURN});
    ASSERT_EQ(g_editor.blockCount, 1);
    SBlockView b = Views(g_editorField).front();
    EXPECT_EQ(b, (SBlockView{0, 0, 0, 59, 0xFF112233, -1, 3, 4, 1, 0, 0, 3}));
    // The water gives its own cell.
    Press({DIK_RIGHT});
    Press({DIK_Y});
    Press({DIK_RETURN});
    b = Views(g_editorField).back();
    // The cursor still holds texture cell (3, 4), so 87 and 0 can only come from the water.
    EXPECT_EQ(std::tie(b.water, b.textureColumn, b.textureRow), std::make_tuple(1, 87, 0));
    Press({DIK_RETURN});
    EXPECT_EQ(g_editor.blockCount, 1);
    // A blast block shines as in play.
    g_editor.type = 61;
    Press({DIK_RETURN});
    EXPECT_EQ(Views(g_editorField).back().type, 61);
    // New blocks go to the end of the list, so the tail is the blast block just placed.
    const CBlock* blast = static_cast<CBlock*>(g_editorField.blocks->tail->item);
    EXPECT_EQ(blast->colorMaterial.Specular.r, 1);
    Press({DIK_RETURN});
    g_editor.type = 59;

    // A wide cursor over two blocks removes both and places nothing.
    Put(1, 0, 0);
    // The block placed first still stands in column 0, so there are now three. The three columns
    // of type 165 cover all of them, and one Enter takes the count from 3 to 0.
    Put(2, 0, 0);
    Press({DIK_Y});
    Press({DIK_LEFT});
    g_editor.type = 165;
    SetSizeByType(g_editor);
    Press({DIK_RETURN});
    EXPECT_EQ(g_editor.blockCount, 0);
    EXPECT_EQ(g_editorField.blockCount, 0);
    Press({DIK_RETURN});
    EXPECT_EQ(g_editor.blockCount, 1);
    ExpectGridMatchesBlocks();

    // At 1500 blocks nothing more is placed.
    g_editor.blockCount = EDITOR_MAX_BLOCKS;
    // Row 5 is clear of the block in rows 0 to 2. Over occupied cells Enter would remove, and the
    // limit would not be tested.
    Press({DIK_DOWN}, 5);
    Press({DIK_RETURN});
    EXPECT_EQ(g_editorField.blockCount, 1);
}

TEST_F(EditorKeys, KeysOnTheBlockAtTheCursor)
{
    // Without a block there, they do nothing.
    const CBlock before = g_editor;
    for (int key : {DIK_LCONTROL, DIK_RCONTROL, DIK_SPACE, DIK_BACK, DIK_N, DIK_M})
        Press({key});
    EXPECT_EQ(g_editor.colour, before.colour);
    EXPECT_EQ(g_editor.type, before.type);
    EXPECT_EQ(g_editor.bonusSum, 0);

    CBlock* b = Put(0, 0, 0, 88, 0x78123456);
    b->textureColumn = 5;
    b->textureRow = 6;
    b->secondAtlas = 1;
    b->textureWord = 0x00050006 + 100;
    b->colour = 0x78654321; // shown otherwise than saved
    // Left Ctrl takes only the three texture values; the type stays 0.
    Press({DIK_LCONTROL});
    EXPECT_EQ(std::tie(g_editor.textureColumn, g_editor.textureRow, g_editor.secondAtlas),
              std::make_tuple(5, 6, 1));
    EXPECT_EQ(g_editor.type, 0);
    g_editor.NewLevel(true);
    // The block is put anew and the pointer taken again, since the level was reset in between.
    b = Put(0, 0, 0, 88, 0x78123456);
    b->textureColumn = 5;
    // Right Ctrl takes only the colour: the texture column stays 0 although the block has 5. The
    // material's alpha must follow, here 120 / 255.
    Press({DIK_RCONTROL});
    EXPECT_EQ(g_editor.colour, 0x78123456u);
    EXPECT_EQ(g_editor.savedColour, 0x78123456u);
    EXPECT_EQ(g_editor.colorMaterial.Diffuse.a, 0x78 / 255.0f);
    EXPECT_EQ(g_editor.textureColumn, 0);
    // Space takes the type and the texture too, with the half sizes and part count that go with
    // type 88.
    Press({DIK_SPACE});
    EXPECT_EQ(g_editor.type, 88);
    EXPECT_EQ(g_editor.textureColumn, 5);
    EXPECT_EQ(g_editor.halfWidth, 6);
    EXPECT_EQ(g_editor.halfHeight, 6);
    EXPECT_EQ(g_editor.subsetCount, 2);

    // N and M make a one-cell block slide; a large one stays.
    Press({DIK_N});
    EXPECT_FALSE(b->moving);
    CBlock* small = Put(3, 3, 0);
    g_editor.column = g_editor.row = 3;
    // The column and row were written directly, so the cursor's position has to be brought to that
    // cell.
    PlaceAtCell(g_editor);
    Press({DIK_M});
    EXPECT_TRUE(small->moving);
    EXPECT_EQ(small->direction, D3DXVECTOR3(1, 0, 0));
    // The block already slides; the other key turns it round instead of stopping it.
    Press({DIK_N});
    EXPECT_EQ(small->direction, D3DXVECTOR3(-1, 0, 0));
}

TEST_F(EditorKeys, ShiftsStayInsideTheFieldAndTheFieldSizeMovesEveryBlock)
{
    for (int c = 0; c < 5; c++)
        Put(c, 4, 0);
    Press({DIK_1});
    EXPECT_EQ(Views(g_editorField).front().column, 0);
    Press({DIK_2});
    EXPECT_EQ(Views(g_editorField).front().column, 1);
    // The last block stands in column 5 after the first shift. Four more bring it to column 9 and
    // the fifth is refused for the whole row of blocks.
    Press({DIK_2}, 5);
    EXPECT_EQ(Views(g_editorField).back().column, 9);
    Press({DIK_3});
    // At most nine rows lie below any block, so ten presses are sure to run into the last row,
    // where they must do nothing.
    Press({DIK_4}, 10);
    EXPECT_EQ(Views(g_editorField).back().row, 9);
    ExpectGridMatchesBlocks();
    EXPECT_TRUE(g_editorField.IsOccupied(9, 9, 0));

    // A wider field: half width 72 + margin, every block at the place of its cell.
    g_editor.fieldWidth = 11;
    Press({DIK_U});
    EXPECT_EQ(g_editor.fieldWidth, 12);
    EXPECT_EQ(g_field.halfWidth, 72 + g_field.margin);
    for (SPtrListNode* n = g_editorField.blocks->head; n; n = n->next)
    {
        const CBlock& b = *static_cast<CBlock*>(n->item);
        // A cell is 12 units wide and 6 leads to its middle. The margin cancels out: column 5 in a
        // field of 12 columns lies at 60 - 72 + 6 = -6.
        EXPECT_EQ(b.position.x, 12 * b.column - g_field.halfWidth + g_field.margin + 6);
    }
    EXPECT_EQ(g_editor.column, 0);
    EXPECT_EQ(g_editor.colour, 0xFFFFFFFF);
}

TEST_F(EditorKeys, FillsBuildColumnsUnderTheBlocks)
{
    g_editor.colour = g_editor.savedColour = 0xFF123456;
    g_editor.textureColumn = 2;
    g_editor.textureRow = 5;
    g_editor.secondAtlas = 1;
    Put(4, 4, 3);
    Press({DIK_F9});
    ASSERT_EQ(g_editor.blockCount, 4);
    const std::vector<SBlockView> b = Views(g_editorField);
    for (int i = 1; i <= 3; i++)
    {
        // The fill goes downwards from the block, so the new blocks are listed in layers 2, 1 and
        // 0.
        EXPECT_EQ(std::make_tuple(b[i].column, b[i].row, b[i].layer), std::make_tuple(4, 4, 3 - i));
        // The red, green and blue are the cursor's, with the alpha of a hidden block in place of
        // its 0xFF.
        EXPECT_EQ(b[i].colour, 0x40123456u);
        EXPECT_EQ(b[i].hitPoints, 1);
        EXPECT_EQ(std::tie(b[i].textureColumn, b[i].textureRow, b[i].secondAtlas),
                  std::make_tuple(2, 5, 1));
    }
    // The column is full, so a second fill finds no free cell and adds nothing.
    Press({DIK_F9});
    EXPECT_EQ(g_editor.blockCount, 4);

    // Over a block anchored in layer 0 one transparent block fills layer 1; over a block two
    // layers deep only the layer above it.
    Put(6, 6, 2);
    Put(6, 6, 0);
    Put(8, 8, 3);
    // Type 71 takes layers 0 and 1, which leaves only layer 2 free below the block in layer 3.
    Put(8, 8, 0, 71);
    Press({DIK_F10});
    EXPECT_EQ(g_editor.blockCount, 10);
    const std::vector<SBlockView> after = Views(g_editorField);
    // Indices 0 to 3 are the first column and 4 to 7 the four blocks just put, so the two new ones
    // are at 8 and 9.
    EXPECT_EQ(std::make_tuple(after[8].column, after[8].row, after[8].layer, after[8].colour),
              std::make_tuple(6, 6, 1, 0x78123456u));
    EXPECT_EQ(std::make_tuple(after[9].column, after[9].row, after[9].layer),
              std::make_tuple(8, 8, 2));
    ExpectGridMatchesBlocks();

    // Key 0 takes every block below 0x88FFFFFF.
    Press({DIK_0});
    // The colours are compared as whole numbers with the alpha on top. Three blocks at 0x40 and
    // two at 0x78 go, and the five opaque ones stay.
    EXPECT_EQ(g_editor.blockCount, 5);
    EXPECT_EQ(g_editorField.blockCount, 5);
    for (const SBlockView& v : Views(g_editorField))
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);

    // The fill stops at 1500 blocks.
    g_editorField.Clear();
    // Put counts too and brings this to 1499, so of the five free layers below the block only one
    // can be filled.
    g_editor.blockCount = EDITOR_MAX_BLOCKS - 2;
    Put(0, 0, 5);
    Press({DIK_F9});
    EXPECT_EQ(g_editor.blockCount, EDITOR_MAX_BLOCKS);
    EXPECT_EQ(g_editorField.blockCount, 2);
}

TEST_F(EditorKeys, RemovalsInTheEditorLeaveTheGameAlone)
{
    // The values from here on differ from what a removal in play could leave, so a single one that
    // counted for the game would show.
    g_game.blocksBeforeRandomBonus = 1;
    g_game.lastRandomBonus = 7;
    g_game.batteryCount = 2;
    g_blockField.generatorsLeft = 1;
    Put(0, 0, 0);
    Put(1, 0, 0, 164);
    Put(2, 0, 0, 0, 0x40FFFFFF);
    // Three ways of removing follow: Enter on a single cell, key 0 for the block with alpha 0x40,
    // and the three-column cursor, which takes the remaining block in column 1.
    Press({DIK_RETURN});
    Press({DIK_0});
    g_editor.type = 165;
    SetSizeByType(g_editor);
    Press({DIK_RETURN});
    EXPECT_EQ(g_editor.blockCount, 0);
    EXPECT_EQ(g_game.score, 0);
    EXPECT_EQ(g_game.blocksBeforeRandomBonus, 1);
    EXPECT_EQ(g_blockField.generatorsLeft, 1);
    // No bonus falls and the next one is not chosen.
    EXPECT_EQ(qv::test::BonusCount(), 0);
    EXPECT_EQ(g_game.lastRandomBonus, 7);
    EXPECT_EQ(g_game.batteryCount, 2);
}

TEST_F(EditorKeys, FilesAndLevelSets)
{
    // The first word is the width. Each file has a different one, so the field's width tells which
    // file was loaded.
    WriteWords(Path("level_1.bbl"), {11, 10, 10, 0, 0});
    WriteWords(Path("level_2.bbl"), {12, 10, 10, 0, 0});
    SetFolder(2, "set3");
    WriteWords(dir + "/set3/level_1.bbl", {13, 10, 10, 0, 0});
    // Makes the set at index 2 available. Nothing is set up for index 1, so F7 has to pass over
    // it.
    g_app.hasLevelSet3 = true;
    g_editor.NewLevel(false);
    EXPECT_EQ(g_editor.fileCount, 2);
    EXPECT_EQ(g_editor.fieldWidth, 11);
    Press({DIK_F6});
    EXPECT_EQ(g_editor.fieldWidth, 12);
    EXPECT_STREQ(g_editor.CurrentName(), "level_2.bbl");
    // Past the last file: an empty level without a file, whose save makes a new one.
    Press({DIK_F6});
    EXPECT_EQ(g_editor.fileIndex, 2);
    EXPECT_STREQ(g_editor.CurrentName(), "xxx");
    EXPECT_EQ(g_editor.fieldWidth, 10);
    Press({DIK_RETURN});
    Press({DIK_F8});
    EXPECT_STREQ(g_editor.CurrentName(), "level_3.bbl");
    EXPECT_EQ(ReadBytes(Path("level_3.bbl")).size(), 48u);
    // Still its five words of 4 bytes: the save went to a new file and did not overwrite the level
    // seen before.
    EXPECT_EQ(ReadBytes(Path("level_2.bbl")).size(), 20u);
    Press({DIK_F5});
    EXPECT_EQ(g_editor.fieldWidth, 12);
    // More presses than there are files before this one, so the index must stop at 0.
    Press({DIK_F5}, 3);
    EXPECT_EQ(g_editor.fileIndex, 0);

    // F7 goes to the next set that is there, and back round to the first.
    Press({DIK_F7});
    EXPECT_EQ(g_app.levelSet, 2);
    EXPECT_EQ(g_editor.fileCount, 1);
    EXPECT_EQ(g_editor.fieldWidth, 13);
    Press({DIK_F7});
    EXPECT_EQ(g_app.levelSet, 0);
    // The level saved above now counts as the third file of the first set, and the set opens at
    // its first file again.
    EXPECT_EQ(g_editor.fileCount, 3);
    EXPECT_EQ(g_editor.fieldWidth, 11);
}

} // namespace
