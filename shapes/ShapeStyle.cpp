/*
 * Keeps an ordered list of reference-counted styles, finds them by index or name, hands them to
 * menus and combo boxes, and draws an entry as a sample. An entry's position is what ties the
 * parts together: menu items, combo items and DrawStyleEntry all refer to it by that index.
 * Subclasses fill the list through AddStyle, and must do so before AppendToMenu or AttachCombo,
 * because both list the entries present at the time of the call.
 */
#include "shapes/ShapeStyle.h"

#include "core/CadShape.h"
#include "platform/Dc.h"
#include "shapes/ShapeStyleCombo.h"
#include "shapes/ShapeStyleMenu.h"

#include <cstring>
#include <utility>

namespace {

constexpr plat::COLORREF kDisabledSampleColor = plat::RGB(128, 128, 128);
constexpr plat::COLORREF kSampleColor = plat::RGB(0, 0, 0);

} // namespace

CShapeStyle::CShapeStyle(std::string name) : m_name(std::move(name)) {}

// Any other id, or a null out, answers 0 and leaves out untouched. The name is fetched through the
// virtual GetName, so a kind that overrides it changes this property too.
int CShapeStyle::GetProperty(int id, PropValue* out) const {
    if (id != PROP_STYLE_NAME || !out)
        return 0;
    const char* name = nullptr;
    const int answer = GetName(&name);
    *out = PropValue::FromString(name);
    return answer;
}

int CShapeStyle::GetName(const char** out) const {
    if (out)
        *out = m_name.c_str();
    return 1;
}

const char* CShapeStyle::GetStyleName() const {
    return m_name.c_str();
}

void CShapeStyle::OnToolCopy(CCadDocument*) {}

void CShapeStyle::OnSelectionCopy(CCadDocument*) {}

CShapeStyleManager::CShapeStyleManager() = default;

CShapeStyleManager::~CShapeStyleManager() = default;

// Empty entries get an item as well, so command id minus firstId is the entry index. With ids 100
// to 102 and five entries, entries 0 to 2 get items and entries 3 and 4 get none.
void CShapeStyleManager::AppendToMenu(CShapeStyleMenu* menu, int firstId, int lastId) {
    if (!menu)
        return;
    menu->SetManager(this);
    int commandId = firstId;
    for (int index = 0; index < GetCount() && commandId <= lastId; ++index, ++commandId)
        menu->AppendStyleItem(commandId, index);
}

void CShapeStyleManager::AttachCombo(CShapeStyleCombo* combo, int attributeIndex) {
    m_combo = combo;
    if (combo)
        combo->AttachManager(this, attributeIndex);
}

int CShapeStyleManager::GetCount() const {
    return static_cast<int>(m_styles.size());
}

CObjectPtr<CShapeStyle> CShapeStyleManager::GetStyle(int index) const {
    if (index < 0 || index >= GetCount())
        return {};
    return m_styles[static_cast<size_t>(index)];
}

const CShapeStyle* CShapeStyleManager::StyleAt(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_styles[static_cast<size_t>(index)].Get();
}

int CShapeStyleManager::GetAt(int index, CObjectPtr<CShapeStyle>& out) const {
    if (index < 0 || index >= GetCount())
        return 0;
    out = m_styles[static_cast<size_t>(index)];
    return 1;
}

// Compares GetStyleName rather than m_name, so a kind that answers a fixed keyword is found by
// that keyword.
int CShapeStyleManager::FindByName(const char* name, CObjectPtr<CShapeStyle>& out) const {
    if (!name)
        return 0;
    for (const CObjectPtr<CShapeStyle>& style : m_styles) {
        const char* styleName = style ? style->GetStyleName() : nullptr;
        if (styleName && std::strcmp(styleName, name) == 0) {
            out = style;
            return 1;
        }
    }
    return 0;
}

CShapeStyleCombo* CShapeStyleManager::GetCombo() const {
    return m_combo.data();
}

void CShapeStyleManager::AddStyle(CShapeStyle* style) {
    m_styles.emplace_back(style);
}

void DrawStyleEntry(plat::Dc& dc, const CShapeStyleManager& manager, int index,
                    const plat::PixelRect& sampleRect, bool disabled) {
    if (index < 0 || index >= manager.GetCount())
        return;
    // The pen is selected before the sample is drawn because DrawSample draws with the pen it
    // finds in dc.
    const plat::Pen pen{plat::PS_SOLID, 1, disabled ? kDisabledSampleColor : kSampleColor};
    const plat::Pen previous = dc.SelectPen(pen);
    const CObjectPtr<CShapeStyle> style = manager.GetStyle(index);
    if (style) {
        style->DrawSample(dc, sampleRect);
    } else {
        const int middle = (sampleRect.top + sampleRect.bottom) / 2;
        dc.MoveTo(sampleRect.left, middle);
        dc.LineTo(sampleRect.right, middle);
    }
    dc.SelectPen(previous);
}
