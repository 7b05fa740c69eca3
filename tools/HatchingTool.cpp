/*
 * Collects picked boundary shapes and fills them with lines made by the chosen hatching style. The
 * bar writes the angle, pitches, style index and chain pick into the tool through SetValue and
 * SetInt, and Hatch reads the first three when the context menu is asked for with shapes picked.
 * Changes to them after picking therefore still count.
 */
#include "tools/HatchingTool.h"

#include "core/Arrays.h"
#include "core/ObjectManager.h"
#include "core/ViewProxy.h"
#include "shapes/GroupShape.h"
#include "shapes/HatchStyle.h"
#include "shapes/ShapeStyleCombo.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

constexpr int kHatchingSelectFlags = SELECT_CLICK | SELECT_BAND;

// CanPickShape accepts just these types. Ellipses come under the circle type, being circle shapes
// with a flatness.
constexpr int kBoundaryTypes[] = {kTypeLine, kTypeCircle, kTypeArc, kTypePolygon, kTypeSpline};

bool HoldsNumber(const OptionValue& record) {
    return record.valid && std::isfinite(record.GetValue());
}

} // namespace

CHatchingDialogBar::CHatchingDialogBar(CToolOptionOwner* tool)
    : CToolOptionDialogBar(tool, IDD_HATCHING_BAR) {}

QWidget* CHatchingDialogBar::MakeOwnControl(const COptionBarControl& definition) {
    if (definition.id != IDC_HATCH_TYPE)
        return nullptr;
    auto* combo = new CShapeStyleCombo(this);
    combo->setObjectName(QString::number(IDC_HATCH_TYPE));
    return combo;
}

void CHatchingDialogBar::InitControls() {
    if (auto* combo = dynamic_cast<CShapeStyleCombo*>(FindControl(IDC_HATCH_TYPE)))
        GetHatchingStyleManager().AttachCombo(combo, -1);
}

int CHatchingDialogBar::OnDefaultCommand(int controlId, int notification) {
    if (controlId != IDC_HATCH_RESELECT || notification != OPTION_NOTIFY_CLICKED)
        return CToolOptionDialogBar::OnDefaultCommand(controlId, notification);
    // Any link from the tool or host to the document may be null, and then nothing is picked
    // again. The click still counts as handled.
    auto* tool = dynamic_cast<CCadTool*>(GetTool());
    CToolHost* host = GetToolHost();
    CViewProxy* proxy = host ? host->GetCurrentViewProxy() : nullptr;
    CCadDocument* document = proxy ? proxy->GetDocument() : nullptr;
    if (tool && document)
        tool->ReselectSaved(document);
    return 1;
}

CHatchingTool::CHatchingTool() : CCadTool(ID_TOOL_HATCHING) {
    SetSelectMode(1);
    SetSelectFlags(kHatchingSelectFlags);
    // Neither value has a check box, hence the 0 in its place. The angle is one number, the pitch
    // two.
    AddValueOption("ANGLE", IDC_HATCH_ANGLE, 0, kPlainValueKind, 1, kWithHistory);
    AddValueOption("PITCH", IDC_HATCH_PITCH, 0, kPlainValueKind, 2, kWithHistory);
    AddCheckOption("CONTLINE", IDC_HATCH_CONTLINE);
    AddComboOption("TYPE", IDC_HATCH_TYPE);
}

int CHatchingTool::IsValidValue(int controlId, OptionValue* values, int count) {
    if (!values || count < 1)
        return 0;
    const std::span<const OptionValue> records(values, size_t(count));
    switch (controlId) {
    case IDC_HATCH_ANGLE:
        return HoldsNumber(records[0]) ? 1 : 0;
    case IDC_HATCH_PITCH:
        // Each record has to pass, so a pitch of 4 with a second value of 0 is refused as a whole.
        // The list cannot be empty here, since a count below 1 has already returned.
        return std::ranges::all_of(records,
                                   [](const OptionValue& record) {
                                       return HoldsNumber(record) && record.GetValue() > 0;
                                   })
                   ? 1
                   : 0;
    default:
        return 0;
    }
}

int CHatchingTool::GetValue(int controlId, OptionValue* values, int count) {
    if (!values || count < 1)
        return 0;
    if (controlId == IDC_HATCH_ANGLE) {
        values[0].SetValue(m_angle);
        values[0].valid = 1;
        return 1;
    }
    if (controlId != IDC_HATCH_PITCH)
        return 0;
    values[0].SetValue(m_pitch);
    values[0].valid = 1;
    if (count == 2) {
        values[1].SetValue(m_secondPitch);
        values[1].valid = 1;
    }
    return 1;
}

int CHatchingTool::SetValue(int controlId, OptionValue* values, int count) {
    // IsValidValue also turns away null records and other controls, so whatever gets past the
    // angle branch below is the pitch.
    if (!IsValidValue(controlId, values, count))
        return 0;
    if (controlId == IDC_HATCH_ANGLE) {
        m_angle = values[0].GetValue();
        return 1;
    }
    // A pitch of 4 given alone makes the second pitch 1; given together with 0.5, the second pitch
    // is 0.5.
    m_pitch = values[0].GetValue();
    m_secondPitch = count >= 2 ? values[1].GetValue() : m_pitch * kSecondPitchShare;
    return 1;
}

void CHatchingTool::SetInt(int controlId, int value) {
    // The index is stored without a range check; Hatch gives up when no style answers to it.
    if (controlId == IDC_HATCH_TYPE && value != -1) {
        m_styleIndex = value;
    } else if (controlId == IDC_HATCH_CONTLINE) {
        m_connected = value != 0 ? 1 : 0;
        const int flags = GetSelectFlags();
        // Changes the chain bit alone, so the click and band picks set in the constructor stay on.
        SetSelectFlags(m_connected ? flags | SELECT_CHAIN : flags & ~SELECT_CHAIN);
    }
}

int CHatchingTool::GetInt(int controlId, int* value) {
    if (!value)
        return 0;
    if (controlId == IDC_HATCH_TYPE)
        *value = m_styleIndex;
    else if (controlId == IDC_HATCH_CONTLINE)
        *value = m_connected;
    else
        return 0;
    return 1;
}

std::unique_ptr<CToolOptionDialogBar> CHatchingTool::CreateOptionBar() {
    return std::make_unique<CHatchingDialogBar>(this);
}

int CHatchingTool::CanPickShape(CCadShape* shape) {
    return shape &&
                   std::ranges::find(kBoundaryTypes, shape->GetTypeId()) != std::end(kBoundaryTypes)
               ? 1
               : 0;
}

// With shapes picked, the request for a menu is taken as the command to hatch, and no menu appears
// even when there is no document.
void CHatchingTool::ShowContextMenu(CViewProxy& proxy, const CFloatPoint& point) {
    if (GetPickCount() == 0) {
        CCadTool::ShowContextMenu(proxy, point);
        return;
    }
    if (CCadDocument* document = proxy.GetDocument())
        Hatch(document, point);
}

void CHatchingTool::Hatch(CCadDocument* document, const CFloatPoint& point) {
    // The style is settled before BeginEdit, so these early returns cannot leave an edit open.
    CObjectPtr<CShapeStyle> found;
    if (!GetHatchingStyleByIndex(m_styleIndex, found))
        return;
    const auto* style = dynamic_cast<const CHatchingStyle*>(found.Get());
    if (!style)
        return;
    BeginEdit(document);
    const CObjectPtr<CShapeArray> boundary(new CShapeArray);
    for (int i = 0; i < GetPickCount(); ++i)
        boundary->Add(GetPickShape(i));
    const CObjectPtr<CGroupShape> group(
        style->CreateHatching(document, boundary.Get(), &point, m_angle, m_pitch, m_secondPitch));
    // A missing group, a missing child array or a group without children adds no shape, but
    // EndEdit still runs to close the edit.
    if (group && group->GetChildArray() && group->GetChildArray()->GetCount() > 0)
        AddNewShape(document, group.Get(), 1);
    EndEdit(document);
}
