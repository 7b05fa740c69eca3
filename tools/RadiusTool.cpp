/*
 * Adds radius and diameter dimensions to a picked circle or arc. The shared class alternates
 * between two modes: picking, until OnSelect sees a pick, and placing, in which CreateShape copies
 * the circle's geometry and Step turns the dimension and moves its text. Finishing a dimension
 * clears the pick and returns to picking. The two derived tools supply the shape, the format
 * command and the default text position.
 */
#include "tools/RadiusTool.h"

#include "core/CadDocument.h"
#include "core/Geometry.h"
#include "core/ViewProxy.h"
#include "platform/TextCodec.h"
#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"
#include "shapes/DiameterShape.h"
#include "shapes/RadiusShape.h"
#include "tools/FormatButtonBar.h"
#include "tools/ToolCommands.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

struct CircleGeometry {
    CFloatPoint centre;
    double radius;
};

// The centre and radius of a true circle or circular arc; none for any other shape.
std::optional<CircleGeometry> CircleOf(const CCadShape* shape) {
    // Flatness 1 marks a true circle. A shape with another flatness has no single radius to
    // measure, so it falls through to the empty result.
    if (const auto* circle = dynamic_cast<const CCircleShape*>(shape)) {
        if (FloatEq(circle->GetFlatness(), 1))
            return CircleGeometry{circle->GetCenterPoint(), circle->GetRadius()};
    } else if (const auto* arc = dynamic_cast<const CCircleArcShape*>(shape)) {
        if (FloatEq(arc->GetFlatness(), 1))
            return CircleGeometry{arc->GetCenterPoint(), arc->GetRadius()};
    }
    return std::nullopt;
}

} // namespace

CCircleDimensionTool::CCircleDimensionTool(int commandId, int formatCommand)
    : CFixedValueTool(commandId), m_formatCommand(formatCommand) {
    SetSelectMode(1);
    SetSelectFlags(SELECT_CLICK);
    SetOptionFields({}, m_switches);
    AddStringOption("TEXT", IDC_CIRCLE_DIM_TEXT, IDC_CIRCLE_DIM_TEXT_CHECK, kWithHistory);
    AddCheckOption("CENTER", IDC_CIRCLE_DIM_CENTER);
}

void CCircleDimensionTool::SetInt(int controlId, int value) {
    if (controlId == IDC_CIRCLE_DIM_TEXT_CHECK)
        m_useOwnText = value != 0 ? 1 : 0;
    else
        CFixedValueTool::SetInt(controlId, value);
}

int CCircleDimensionTool::GetInt(int controlId, int* value) {
    return controlId == IDC_CIRCLE_DIM_TEXT_CHECK ? 0 : CFixedValueTool::GetInt(controlId, value);
}

int CCircleDimensionTool::IsValidString(int controlId, const char*) {
    return controlId == IDC_CIRCLE_DIM_TEXT ? 1 : 0;
}

void CCircleDimensionTool::SetString(int controlId, const char* text) {
    // A null text is stored as an empty one.
    if (controlId == IDC_CIRCLE_DIM_TEXT)
        m_ownText = text ? text : "";
}

int CCircleDimensionTool::GetString(int controlId, char* buffer, int size) {
    if (controlId != IDC_CIRCLE_DIM_TEXT)
        return 0;
    if (buffer && size > 0) {
        // One byte is kept for the terminator, so a buffer of 8 takes at most 7 bytes. The cut
        // falls between characters and never inside a multibyte one.
        const size_t length = plat::WholeCharacterPrefixLength(m_ownText, size_t(size) - 1);
        std::memcpy(buffer, m_ownText.data(), length);
        buffer[length] = '\0';
    }
    // The answer is the length of the stored text, up to the option limit, and not the number of
    // bytes copied. A null buffer thus asks for the length alone.
    return int(std::min<size_t>(m_ownText.size(), kMaxOptionStringLength));
}

std::unique_ptr<CToolOptionDialogBar> CCircleDimensionTool::CreateOptionBar() {
    const int templateId = GetOptionDialogId();
    if (templateId == 0)
        return nullptr;
    return std::make_unique<CFormatButtonBar>(this, templateId, m_formatCommand);
}

// Picking first, before the activation shows the prompt of the mode.
void CCircleDimensionTool::Activate(CCadDocument* document) {
    SetSelectMode(1);
    CFixedValueTool::Activate(document);
}

int CCircleDimensionTool::CanPickShape(CCadShape* shape) {
    // Uses the same test as CreateShape, so what can be picked can also be dimensioned.
    return CircleOf(shape) ? 1 : 0;
}

void CCircleDimensionTool::OnSelect(CViewProxy&, int) {
    // The first pick ends the picking, and the pointer then places the dimension.
    if (GetPickCount() > 0)
        SetSelectMode(0);
}

int CCircleDimensionTool::CreateShape(CCadDocument* document) {
    // The pick is checked again here, since without one there is no circle to measure and no shape
    // may be made.
    const std::optional<CircleGeometry> circle =
        GetPickCount() > 0 ? CircleOf(GetPickShape(0)) : std::nullopt;
    if (!circle)
        return 0;
    const CObjectPtr<CCircleDimension> dimension(NewDimension());
    dimension->SetCenterPoint(circle->centre);
    dimension->SetRadius(circle->radius);
    dimension->SetAngle(0);
    return AddNewShape(document, dimension.Get(), 1);
}

int CCircleDimensionTool::Step(CViewProxy&, const CFloatPoint& point, unsigned, int phase) {
    CCircleDimension* shape = PendingDimension();
    if (!shape)
        return 0;
    const CFloatPoint offset = point - shape->GetValues().p0;
    shape->SetAngle(RadToDeg(offset.GetAngle()));
    shape->SetTextPos(TextPosition(*shape, offset));
    ApplyOwnText(*shape);
    // The first release only updates the shape; a release at step count 1 or more finishes it.
    if (phase != STEP_RELEASE || GetStepCount() < 1)
        return 0;
    // Clearing the pick and going back to select mode makes the tool ready for the next circle.
    ClearSelection(1);
    SetSelectMode(1);
    return 1;
}

double CCircleDimensionTool::TextPosition(const CCircleDimension& shape,
                                          const CFloatPoint& offset) const {
    const double radius = shape.GetValues().radius;
    // A zero radius takes the default position too, which avoids dividing by it.
    if (IsTextCentred() || FloatEq(radius, 0))
        return GetDefaultTextPos();
    // The position is a ratio to the radius: an offset of length 30 on a radius of 20 gives 1.5.
    return offset.Length() / radius;
}

void CCircleDimensionTool::ApplyOwnText(CCircleDimension& shape) const {
    // Only the own-text bit changes; the other flag bits are carried over. Step calls this at each
    // event, so a text edited in the bar reaches the pending shape with the next one.
    const int flag = shape.GetValues().flag;
    if (m_useOwnText) {
        shape.SetText(m_ownText.c_str());
        shape.SetFlag(flag | CIRCLE_DIMENSION_FLAG_OWN_TEXT);
    } else {
        shape.SetText("");
        shape.SetFlag(flag & ~CIRCLE_DIMENSION_FLAG_OWN_TEXT);
    }
}

void CCircleDimensionTool::SetBasePoint(const CFloatPoint& point) {
    // While a dimension is pending its own p0 is the base point, and the point passed in is
    // ignored.
    if (const CCircleDimension* shape = PendingDimension())
        CFixedValueTool::SetBasePoint(shape->GetValues().p0);
    else
        CFixedValueTool::SetBasePoint(point);
}

CCircleDimension* CCircleDimensionTool::PendingDimension() const {
    return PendingShapeAs<CCircleDimension>(*this);
}

CRadiusTool::CRadiusTool() : CCircleDimensionTool(ID_TOOL_RADIUS, ID_RADIUS_FORMAT) {}

CCircleDimension* CRadiusTool::NewDimension() const {
    // CreateShape puts the new object straight into a CObjectPtr, so no other code here has to
    // release it.
    return new CRadiusShape;
}

double CRadiusTool::GetDefaultTextPos() const {
    // On the ratio scale of TextPosition this is half a radius.
    return 0.5;
}

CDiamterTool::CDiamterTool() : CCircleDimensionTool(ID_TOOL_DIAMETER, ID_DIAMETER_FORMAT) {}

CCircleDimension* CDiamterTool::NewDimension() const {
    return new CDiameterShape;
}

double CDiamterTool::GetDefaultTextPos() const {
    // On the same scale this is an offset of zero length, whatever the radius.
    return 0;
}
