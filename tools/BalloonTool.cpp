/*
 * Supplies the balloon's part of a leader tool: the new shape, its text from the balloon dialog,
 * and the radius bounds from the option bar, set just before the annotation is reported finished.
 */
#include "tools/BalloonTool.h"

#include "shapes/AnnotationDialogs.h"
#include "shapes/BalloonShape.h"

CBalloonTool::CBalloonTool() : CLeaderTool(ID_TOOL_BALLOON) {
    SetOptionFields(m_fields, m_switches);
    AddFixedValueOption("MIN", m_fields[0]);
    AddFixedValueOption("MAX", m_fields[1]);
    AddCheckOption("CONT", IDC_LEADER_CONTINUOUS);
}

std::string& CBalloonTool::RememberedText() {
    // One text for the whole program, so it outlives the tool.
    static std::string text;
    return text;
}

CLeaderShapeBase* CBalloonTool::NewAnnotation() const {
    return new CBalloonShape;
}

bool CBalloonTool::AskText(std::string& text) {
    return AskTextIn<CBalloonDialog>(RememberedText(), text);
}

int CBalloonTool::FinishAnnotation(CLeaderShapeBase& annotation) {
    auto& balloon = static_cast<CBalloonShape&>(annotation);
    // An unchecked bound leaves the shape's own value alone.
    if (m_fields[0].fixed)
        balloon.SetMinRadius(m_fields[0].value);
    if (m_fields[1].fixed)
        balloon.SetMaxRadius(m_fields[1].value);
    return 1;
}
