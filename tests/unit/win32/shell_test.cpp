#include "platform/win32/shell.h"
#include "platform/win32/test_api.h"

#include <gtest/gtest.h>

TEST(MessageBox, RecordsInsteadOfShowing)
{
    qv::test::RecordMessageBoxes(true);
    qv::test::TakeMessageBoxes();
    EXPECT_EQ(MessageBoxA(nullptr, "Could't save HighScores", "Quorvex 2", MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Font: Can't create cloud", "", MB_OK), IDOK);
    auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Could't save HighScores");
    EXPECT_EQ(boxes[0].caption, "Quorvex 2");
    EXPECT_EQ(boxes[0].type, (UINT)MB_ICONERROR);
    EXPECT_EQ(boxes[1].caption, "");
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
    qv::test::RecordMessageBoxes(false);
}
