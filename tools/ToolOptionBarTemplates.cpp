/*
 * Holds the control lists of the option bars as constant tables and finds one by its template id.
 * Each list is a static array, and the table at the end pairs it with the id that the tool rows of
 * ToolTable.cpp name as their option bar. A control id is unique only within its bar: the same
 * number can stand for another caption, or even another kind of control, in the next one. Nothing
 * in a row ties a check box to the field after it; they are separate controls that merely stand
 * side by side.
 */
#include "tools/ToolOptionBar.h"

#include <algorithm>
#include <array>

namespace {

using Kind = OptionControlKind;

// Pixels, given to every edit combo below in place of the control's own width.
constexpr int kValueWidth = 80;

constexpr COptionBarControl kLineToolBar[] = {
    {Kind::CheckBox, 1003, "長さ"}, {Kind::EditCombo, 1034, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1008, "角度"}, {Kind::EditCombo, 1031, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1001, "縦横"},
};

constexpr COptionBarControl kPolygonToolBar[] = {
    {Kind::CheckBox, 1003, "長さ"},       {Kind::EditCombo, 1034, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1008, "角度"},       {Kind::EditCombo, 1031, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1045, "ポリライン"}, {Kind::CheckBox, 1058, "閉じる"},
};

// 1045 is also in the polygon bar under another caption, so code that handles the id must know
// which bar it came from.
constexpr COptionBarControl kRectToolBar[] = {
    {Kind::CheckBox, 1043, "幅"},   {Kind::EditCombo, 1046, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1044, "高さ"}, {Kind::EditCombo, 1028, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1062, "中心"}, {Kind::CheckBox, 1045, "ポリゴン"},
};

constexpr COptionBarControl kCircleToolBar[] = {
    {Kind::CheckBox, 1005, "半径"},
    {Kind::EditCombo, 1027, nullptr, false, kValueWidth},
};

constexpr COptionBarControl kEllipseToolBar[] = {
    {Kind::CheckBox, 1035, "横半径"},
    {Kind::EditCombo, 1037, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1036, "縦半径"},
    {Kind::EditCombo, 1028, nullptr, false, kValueWidth},
};

constexpr COptionBarControl kAngleEllipseToolBar[] = {
    {Kind::CheckBox, 1005, "半径"},   {Kind::EditCombo, 1027, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1038, "扁平率"}, {Kind::EditCombo, 1039, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1008, "傾き"},   {Kind::EditCombo, 1031, nullptr, false, kValueWidth},
};

// 1028 is a check box here but an edit combo in the rectangle and ellipse bars.
// GetControlText(1028) therefore gives the caption on this bar and the edit text on those.
constexpr COptionBarControl kCircleArcToolBar[] = {
    {Kind::CheckBox, 1005, "半径"}, {Kind::EditCombo, 1027, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1008, "角度"}, {Kind::EditCombo, 1031, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1009, "角幅"}, {Kind::EditCombo, 1029, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1028, "中心"}, {Kind::CheckBox, 1006, "扇形"},
};

constexpr COptionBarControl k3PArcToolBar[] = {
    {Kind::CheckBox, 1005, "半径"},
    {Kind::EditCombo, 1027, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1006, "扇形"},
};

constexpr COptionBarControl kSplineToolBar[] = {
    {Kind::CheckBox, 1058, "閉じる"},
};

constexpr COptionBarControl kSizeToolBar[] = {
    {Kind::CheckBox, 1060, "長さ"}, {Kind::EditCombo, 1061, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1063, "文字"}, {Kind::EditCombo, 1064, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1062, "中央"}, {Kind::PushButton, 37258, "書式"},
};

// One list for two template ids, 255 and 256, so a change here alters both bars.
constexpr COptionBarControl kCircleDimensionToolBar[] = {
    {Kind::CheckBox, 1063, "文字"},
    {Kind::EditCombo, 1064, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1062, "中央"},
    {Kind::PushButton, 37258, "書式"},
};

constexpr COptionBarControl kAngleToolBar[] = {
    {Kind::CheckBox, 1008, "角度"},
    {Kind::EditCombo, 1031, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1062, "文字中央"},
};

constexpr COptionBarControl kLabelToolBar[] = {
    {Kind::CheckBox, 1096, "連続"},
    {Kind::CheckBox, 1128, "文字配置自動"},
};

// The ids pair up differently than in the size bar: there 1063 stands before field 1064, here 1062
// does, and 1063 goes with 1065.
constexpr COptionBarControl kBalloonToolBar[] = {
    {Kind::CheckBox, 1062, "最小半径"}, {Kind::EditCombo, 1064, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1063, "最大半径"}, {Kind::EditCombo, 1065, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1096, "連続"},
};

// Both labels have id 0 because nobody looks them up; a label whose text must change at run time
// needs an id of its own.
constexpr COptionBarControl kHatchingToolBar[] = {
    {Kind::ListCombo, 1081, nullptr, false, 120},
    {Kind::Label, 0, "角度"},
    {Kind::EditCombo, 1031, nullptr, false, kValueWidth},
    {Kind::Label, 0, "ピッチ,間隔"},
    {Kind::EditCombo, 1082, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1096, "連結線選択"},
    {Kind::PushButton, 1083, "再選択"},
};

// Only the first radio button is marked groupStart, so the three form one group that ends with the
// list. The next item after 1112 is 1113, and after 1115 it is 1112 again.
constexpr COptionBarControl kMeasureToolBar[] = {
    {Kind::EditCombo, 1077, nullptr, false, kValueWidth},
    {Kind::RadioButton, 1112, "mm", true},
    {Kind::RadioButton, 1113, "m"},
    {Kind::RadioButton, 1115, "角度"},
};

// The count field 1121 has a plain label before it instead of a check box, so this bar has no
// switch for it.
constexpr COptionBarControl kCopyLineToolBar[] = {
    {Kind::CheckBox, 1122, "間隔"}, {Kind::EditCombo, 1123, nullptr, false, kValueWidth},
    {Kind::Label, 0, "複写数"},     {Kind::EditCombo, 1121, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1008, "角度"}, {Kind::EditCombo, 1031, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1124, "回転"}, {Kind::CheckBox, 1109, "コピー"},
};

constexpr COptionBarControl kPrintAreaToolBar[] = {
    {Kind::CheckBox, 1075, "倍率"},
    {Kind::EditCombo, 1076, nullptr, false, kValueWidth},
};

// Ids stand in ascending order for the reader only, since the lookup is linear. The spans point at
// the arrays above, which must stay static.
constexpr std::array kTemplates = std::to_array<COptionBarTemplate>({
    {103, kLineToolBar},
    {104, kCircleToolBar},
    {180, kCircleArcToolBar},
    {182, kEllipseToolBar},
    {183, kAngleEllipseToolBar},
    {188, kRectToolBar},
    {193, kPolygonToolBar},
    {200, kSizeToolBar},
    {202, kSplineToolBar},
    {203, kBalloonToolBar},
    {208, kPrintAreaToolBar},
    {212, kHatchingToolBar},
    {213, kAngleToolBar},
    {214, k3PArcToolBar},
    {255, kCircleDimensionToolBar},
    {256, kCircleDimensionToolBar},
    {257, kLabelToolBar},
    {266, kMeasureToolBar},
    {267, kCopyLineToolBar},
});

} // namespace

std::span<const COptionBarTemplate> OptionBarTemplates() {
    return kTemplates;
}

// A linear search, so the first row would win if an id were listed twice. Id 0, which tool rows
// use for no bar, has no row and gives null. The pointer leads into the static table and is never
// to be freed.
const COptionBarTemplate* FindOptionBarTemplate(int templateId) {
    auto found = std::ranges::find(kTemplates, templateId, &COptionBarTemplate::id);
    return found == kTemplates.end() ? nullptr : &*found;
}
