/*
 * Checks the built-in tool table row by row against the string table, the drawn bitmaps and the
 * objects its factories create, then checks how menu groups map to captions and how plug-in entry
 * kinds map to groups. A small pixel counter lets the row test reject a bitmap of the right size
 * that is blank.
 */
#include "tools/ToolTable.h"

#include "platform/StringTable.h"
#include "tools/CadTool.h"
#include "tools/icons/ToolIcons.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Counts a pixel with any non-zero alpha, so faint antialiased edges count too.
int OpaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    return count;
}

} // namespace

TEST(ToolTable, EveryRowIsAToolWithItsOwnIdNameAndResources) {
    std::set<int> ids;
    std::set<std::string> names;
    for (const BuiltinToolInfo& info : BuiltinTools()) {
        const std::string name = info.name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(ids.insert(info.commandId).second);
        EXPECT_TRUE(names.insert(name).second);
        // More than four characters, so the bare suffix "Tool" fails.
        EXPECT_TRUE(name.size() > 4 && name.ends_with("Tool"));
        EXPECT_TRUE(IsToolMenuGroup(info.group) || info.group == kNoToolGroup);
        EXPECT_TRUE(plat::HasString(info.commandId));
        for (int promptId : {info.drawPromptId, info.selectPromptId})
            EXPECT_TRUE(promptId == 0 || plat::HasString(promptId)) << promptId;
        const QImage bitmap = DrawToolBitmap(info.bitmapId);
        ASSERT_EQ(bitmap.size(), QSize(kToolBitmapSize, kToolBitmapSize));
        EXPECT_GT(OpaquePixels(bitmap), 8);
        // Compares addresses, so the loop must bind info by reference; a copied row would never
        // match.
        EXPECT_EQ(FindBuiltinTool(info.commandId), &info);
        // Stops the test here on a null factory, because the next line calls it.
        ASSERT_NE(info.create, nullptr);
        EXPECT_EQ(info.create()->GetCommandId(), info.commandId);
    }
    EXPECT_EQ(ids.size(), 29u);
    EXPECT_EQ(FindBuiltinTool(0), nullptr);
    EXPECT_TRUE(DrawToolBitmap(0).isNull());
    EXPECT_TRUE(DrawToolBitmap(1).isNull());
}

TEST(ToolTable, OnlyTheTenGroupsHaveACaptionedMenu) {
    const char* captions[] = {"線...",   "円....",  "円弧",          "多角形...", "文字...",
                              "定型...", "整形...", "移動・複写...", "計測",      "その他..."};
    // The group number indexes captions, so raising kToolGroupCount needs a new entry there, in
    // group order.
    for (int group = 0; group < kToolGroupCount; ++group)
        EXPECT_EQ(plat::LoadStringUtf8(ToolGroupCaptionId(group)), captions[group]) << group;
    for (int group : {kNoToolGroup, -1, 10, 12})
        EXPECT_EQ(ToolGroupCaptionId(group), 0) << group;
}

// A plug-in entry's kind is its group only for the ten menus; filters and negative kinds are
// in no menu, all with the one constant.
TEST(ToolTable, EntryKindsOutsideTheMenusGiveNoGroup) {
    // 9 is the last kind that is also a group; 10 is the first outside.
    const struct {
        int kind;
        int group;
    } cases[] = {{0, 0},
                 {5, 5},
                 {9, 9},
                 {10, kNoToolGroup},
                 {12, kNoToolGroup},
                 {-1, kNoToolGroup},
                 {-2, kNoToolGroup},
                 {-100, kNoToolGroup}};
    for (const auto& c : cases)
        EXPECT_EQ(ToolGroupOfEntryKind(c.kind), c.group) << c.kind;
}
