/*
 * Adds a text to a leader, placed either by the label itself or by two further clicks, one for the
 * position and one for the direction. FinishAnnotation chooses between the two by the automatic
 * text setting. In the second case TextStep moves the text until one release and turns it until
 * the next, with m_turningText telling the stages apart, and the prompt index follows the same
 * flag.
 */
#include "tools/LabelTool.h"

#include "core/Geometry.h"
#include "shapes/AnnotationDialogs.h"
#include "shapes/LabelShape.h"

#include <algorithm>

namespace {

// The prompts of the clicks that place the text when the label does not place it itself.
constexpr const char* kTextPlacementPrompts = "文字の位置を指定\n文字の角度を指定";

} // namespace

CLabelTool::CLabelTool() : CLeaderTool(ID_TOOL_LABEL) {
    SetOptionFields({}, m_switches);
    AddCheckOption("CONT", IDC_LEADER_CONTINUOUS);
    AddCheckOption("AUTO", IDC_LABEL_AUTO_TEXT);
}

std::string& CLabelTool::RememberedText() {
    // One string serves all label tools and lasts until the program ends; callers get a reference
    // to it.
    static std::string text;
    return text;
}

CLeaderShapeBase* CLabelTool::NewAnnotation() const {
    auto* label = new CLabelShape;
    label->SetFlag(IsAutoText() ? LABEL_FLAG_SHELF : 0);
    return label;
}

bool CLabelTool::AskText(std::string& text) {
    return AskTextIn<CLabelDialog>(RememberedText(), text);
}

int CLabelTool::FinishAnnotation(CLeaderShapeBase& annotation) {
    if (IsAutoText())
        return 1;
    // The cast is unchecked and relies on NewAnnotation making a CLabelShape.
    auto& label = static_cast<CLabelShape&>(annotation);
    CFloatPoint last;
    label.GetVertex(label.GetVertexCount() - 1, last);
    label.SetTextPoint(last);
    label.SetTextAngle(0);
    m_turningText = false;
    return 0;
}

int CLabelTool::TextStep(CViewProxy&, const CFloatPoint& point, int phase) {
    auto* label = PendingShapeAs<CLabelShape>(*this);
    if (!label)
        return 0;
    if (!m_turningText) {
        label->SetTextPoint(point);
        label->SetTextAngle(0);
    } else {
        label->SetTextAngle(RadToDeg((point - label->GetTextPoint()).GetAngle()));
        SetGuide(label->GetTextPoint(), point, 0);
    }
    if (phase != STEP_RELEASE)
        return 0;
    if (!m_turningText) {
        m_turningText = true;
        ShowGuide(1);
        SetGuide(label->GetTextPoint(), point, 0);
        return 0;
    }
    ShowGuide(0);
    m_turningText = false;
    return 1;
}

void CLabelTool::SetPrompts(const QString& drawText, const QString& selectText) {
    // The first call serves to count the leader's own prompts. If there are 2, the text prompts
    // appended below land at indexes 2 and 3.
    CLeaderTool::SetPrompts(drawText, selectText);
    m_leaderPromptCount = static_cast<int>(GetDrawPrompts().size());
    CLeaderTool::SetPrompts(drawText + QLatin1Char('\n') + QString::fromUtf8(kTextPlacementPrompts),
                            selectText);
}

int CLabelTool::GetDrawPromptIndex() const {
    // Until a label is pending, the index is held at the last leader prompt, short of the appended
    // text prompts.
    if (!PendingShapeAs<CLabelShape>(*this))
        return std::min(CLeaderTool::GetDrawPromptIndex(), m_leaderPromptCount - 1);
    return m_leaderPromptCount + (m_turningText ? 1 : 0);
}
