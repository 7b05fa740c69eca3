// The Standard library as built: its entries, captions, images and option panels, loaded into
// the program's plug-in manager.

#include "StandardTestSupport.h"

#include "platform/DynamicLibrary.h"
#include "tools/ToolOptionBar.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using StandardFrame = StandardToolTest;

// Checks the built library from three sides: the entries it describes, its handshake with a host,
// and the option panels of its tools. The entry table is compared by index with what the plug-in
// manager loaded. The handshake test opens the library directly, so that it can pass its own
// signature. The panel test puts each bar in turn into a real window and sends keys to its first
// control.
struct EntryExpectation {
    const char* name;
    int kind;
    const char* caption; // UTF-8
    bool built;          // a tool of this set, listed in its menu
};

// The order is part of the expectation, since a row is matched with the entry at the same index. A
// row short of kStandardEntryCount would be zero-filled and leave a null name.
constexpr EntryExpectation kEntries[kStandardEntryCount] = {
    {"Chamfer", 6, "面取り", true},
    {"Round", 6, "角丸め", true},
    {"LineExtension", 6, "線延長", true},
    {"LineLineCut", 6, "線分線切断", true},
    {"Erase", 6, "部分消去", true},
    {"Trim", 6, "トリム", true},
    {"HalfCircle", 2, "半円", true},
    {"QuadCircle", 2, "1/4円", true},
    {"Stretch", 6, "ストレッチ", true},
    {"TangentialLine", 0, "接線", true},
    {"PararellLine", 0, "平行線", true},
    {"CircleCircleLine", 0, "円と円の接線", true},
    {"TangentialCircle1", 1, "一つの線・円に接する円", true},
    {"TangentialCircle2", 1, "二つの線・円に接する円", true},
    {"TangentialCircle3", 1, "三つの線・円に接する円", true},
    {"VMark", 9, "仮点", true},
    {"Measure", 8, "図形計測", true},
    {"CopyCircle", 7, "円周上コピー", true},
    {"BooleanOperation", 6, "ブール演算", true},
    {"N-Polygon", 3, "正多角形", true},
    {"DuplicateLine", 7, "オフセット線", true},
    {"FreeRotate", 7, "自由回転", true},
    {"2Line", 0, "2本線", true},
    {"MidLine", 0, "中間線", true},
    {"CircleCenter", 0, "円の中心", true},
    {"PerpLine", 0, "垂線", true},
    {"FontOutline", 4, "袋文字", true},
    {"ReduceLine", 6, "線整理", true},
    {"MeasureAngle", 8, "２線間の角度計測", true},
    {"SlopeCorrect", 7, "傾き補正", true},
    {"2LineAngle", 5, "２線間の角度", true},
};

TEST_F(StandardFrame, DescribesAllEntriesAndListsTheBuiltToolsInTheirMenus) {
    const CPlugin& plugin = Plugin();
    EXPECT_STREQ(plugin.GetInfo().description, "Standard tool ver 0.8");
    // Must stop the test on a mismatch, because the loop dereferences GetEntry for every index up
    // to this count.
    ASSERT_EQ(plugin.GetEntryCount(), kStandardEntryCount);
    for (int index = 0; index < kStandardEntryCount; ++index) {
        const EntryExpectation& e = kEntries[index];
        SCOPED_TRACE(e.name);
        const PluginEntry& entry = *plugin.GetEntry(index);
        EXPECT_STREQ(entry.name, e.name);
        EXPECT_EQ(entry.kind, e.kind);
        // The library's caption is compared as CP932 bytes, so the table's UTF-8 is converted
        // first; the tool's display name below is compared as decoded text.
        EXPECT_EQ(std::string(entry.caption), Cp932(e.caption));
        CPluginTool* tool = ToolOf(e.name);
        EXPECT_EQ(tool != nullptr, e.built);
        // A missing tool has already failed the comparison above if the row expects it; leaving
        // here avoids using the null pointer.
        if (!tool)
            continue;
        EXPECT_EQ(tool->GetToolGroup(), e.kind);
        EXPECT_EQ(tool->GetDisplayName(), QString::fromUtf8(e.caption));
        const QImage image = tool->CreateToolBitmap();
        EXPECT_EQ(image.size(), QSize(16, 15));
    }
}

TEST_F(StandardFrame, AHostOfAnotherSignatureIsRefused) {
    plat::DynamicLibrary library;
    ASSERT_TRUE(library.Open(StandardPluginPath())) << library.LastError();
    // Symbol gives an untyped address, so the cast must name the exact function type that the
    // library exports.
    auto init = reinterpret_cast<PluginInitFunction>(library.Symbol("OnInitPlugin"));
    auto exit = reinterpret_cast<PluginExitFunction>(library.Symbol("OnExitPlugin"));
    ASSERT_TRUE(init && exit);
    // The three strings share their first twelve characters and part only at the end, so a
    // comparison that stops short would let them through.
    for (const char* signature : {"Brivel Plugio", "Brivel PluginX", "Brivel Plugin "}) {
        SCOPED_TRACE(signature);
        // Zeroed for each attempt, so a count or entry pointer filled in despite the refusal shows
        // up.
        PluginInfo info{};
        info.signature = signature;
        EXPECT_EQ(init("", &info), 0);
        EXPECT_EQ(info.entryCount, 0);
        EXPECT_EQ(info.entries, nullptr);
    }
    PluginInfo info{};
    info.signature = kPluginSignature;
    EXPECT_EQ(init("", &info), 1);
    // Exit is called once, after the one init that succeeded.
    EXPECT_EQ(exit(), 1);
}

// The first id in each row also receives the key presses, so it must name a control that can take
// focus. The order of the remaining ids does not matter.
TEST_F(StandardFrame, EachPanelGivesTheBarItsControlsAndIgnoresEnterAndEsc) {
    const struct Panel {
        const char* tool;
        std::vector<int> ids;
    } panels[] = {
        {"Chamfer", {1000, 1001}},
        {"Round", {1000, 1001}},
        {"Trim", {1000, 1001}},
        {"QuadCircle", {1005, 1027, 1008, 1031, 1006}},
        {"Stretch", {1001}},
        {"Erase", {1042}},
        {"HalfCircle", {1005, 1027, 1008, 1031, 1006}},
        {"Measure", {1012, 1013, 1011, 1010, 1015}},
        {"CopyCircle", {1121, 1124, 1005, 1027, 1008, 1031, 1026}},
        {"BooleanOperation", {1015, 1016, 1017}},
        {"N-Polygon", {1018, 1005, 1027, 1008, 1031, 1040}},
        {"DuplicateLine", {1005, 1024, 1026, 1000, 1041}},
        {"FreeRotate", {1026, 1008, 1031, 1000}},
        {"2Line", {1003, 1004}},
        {"MidLine", {1003, 1004}},
        {"CircleCenter", {1000, 1001}},
        {"FontOutline", {1036}},
        {"ReduceLine", {1039, 1000}},
        {"MeasureAngle", {1011}},
        {"SlopeCorrect", {1010}},
        {"2LineAngle", {1044}},
        {"PararellLine", {1003, 1004, 1005, 1024}},
        {"PerpLine", {1003, 1004}},
        {"TangentialLine", {1002, 1008, 1031, 1003, 1004}},
        {"TangentialCircle1", {1005, 1027}},
        {"TangentialCircle2", {1006, 1005, 1027}},
    };
    QMainWindow window;
    int shortcuts = 0;
    auto* action = new QAction(&window);
    // Qt offers a key to the focused widget before it fires a window shortcut. If the panel let
    // Return or Esc pass, this action would trigger and raise the counter.
    action->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return)});
    window.addAction(action);
    QObject::connect(action, &QAction::triggered, [&] { ++shortcuts; });
    window.show();
    // Focus and shortcuts depend on a window that is really on screen, so the keys must wait for
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.tool);
        CPluginTool& tool = Use(panel.tool);
        CToolOptionDialogBar* bar = tool.GetOptionBar();
        ASSERT_NE(bar, nullptr);
        bar->CreateBar(&window);
        window.setCentralWidget(bar);
        bar->show();
        for (int id : panel.ids)
            EXPECT_NE(bar->FindControl(id), nullptr) << id;
        QWidget* focus = bar->FindControl(panel.ids.front());
        // An editable combo box takes its typing in an inner line edit, so the keys go there.
        // lineEdit() is null for a combo box that is not editable, so such a control cannot stand
        // first in a row.
        if (auto* combo = qobject_cast<QComboBox*>(focus))
            focus = combo->lineEdit();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        QTest::keyClick(focus, Qt::Key_Escape);
        // Esc closes a dialog by default, so the bar must still be visible after it.
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(shortcuts, 0);
        // QMainWindow owns its central widget and would delete it when the next bar replaces it;
        // taking the bar out first leaves it to its tool.
        window.takeCentralWidget();
        tool.Deactivate(&m_document);
        // Use set this pointer to the tool that has just been deactivated, so it is cleared before
        // the next round.
        m_tool = nullptr;
    }
}

} // namespace
