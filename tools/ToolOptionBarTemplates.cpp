#include "tools/ToolOptionBar.h"

#include <algorithm>
#include <array>

namespace {

using Kind = OptionControlKind;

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

constexpr COptionBarControl kRectToolBar[] = {
    {Kind::CheckBox, 1043, "幅"},   {Kind::EditCombo, 1046, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1044, "高さ"}, {Kind::EditCombo, 1028, nullptr, false, kValueWidth},
    {Kind::CheckBox, 1062, "中心"}, {Kind::CheckBox, 1045, "ポリゴン"},
};

constexpr std::array kTemplates = std::to_array<COptionBarTemplate>({
    {103, kLineToolBar},
    {188, kRectToolBar},
    {193, kPolygonToolBar},
});

} // namespace

std::span<const COptionBarTemplate> OptionBarTemplates() {
    return kTemplates;
}

const COptionBarTemplate* FindOptionBarTemplate(int templateId) {
    auto found = std::ranges::find(kTemplates, templateId, &COptionBarTemplate::id);
    return found == kTemplates.end() ? nullptr : &*found;
}
