#pragma once
// What the label and balloon tools share: the leader. The user draws it as a polyline point by
// point; without "連続" the second release ends it, with it a double click does. The tool then
// turns the polyline into its annotation shape and asks for the text in the shape's dialog
// (run through the tool's dialog runner). While the leader is drawn the pending shape is a
// temporary polygon.
//
// An abandoned leader (the dialog cancelled, or fewer than two points) leaves nothing: the
// tool is back at its first step with nothing pending, and nothing is committed.

#include "tools/FixedValueTool.h"
#include "tools/ToolDialogRunner.h"

#include <string>

class CLeaderShapeBase;
class CPolygonShape;

// The check box "連続" of both bars.
inline constexpr int IDC_LEADER_CONTINUOUS = 1096;

class CLeaderTool : public CFixedValueTool, public CToolDialogRunner {
public:
    // A new leader polygon, pending with the current attributes.
    int CreateShape(CCadDocument* document) override;
    // Draws the leader while it is pending; then TextStep.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;
    // Turns the leader into the annotation, asks for its text and answers whether the
    // annotation is finished (FinishAnnotation); 0 when the leader is abandoned.
    int FinishOnDblClk(CViewProxy& proxy) override;
    // While the leader has 3 or more points its last one goes; otherwise the base cancel.
    void Cancel(CCadDocument* document) override;
    // An abandoned leader takes the tool back to its first step.
    void ButtonUpAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point) override;

protected:
    explicit CLeaderTool(int commandId) : CFixedValueTool(commandId) {}

    virtual bool IsContinuous() const = 0;
    // A new empty annotation shape of the tool's kind.
    virtual CLeaderShapeBase* NewAnnotation() const = 0;
    // Runs the tool's text dialog on the remembered text: true with text on OK.
    virtual bool AskText(std::string& text) = 0;
    // The annotation is pending with its text: 1 when it is finished.
    virtual int FinishAnnotation(CLeaderShapeBase& annotation) = 0;
    // A step after the leader, with the annotation pending; 0 here.
    virtual int TextStep(CViewProxy& proxy, const CFloatPoint& point, int phase);

    CPolygonShape* PendingLeader() const;
    // Runs a Dialog (an annotation text dialog) on the remembered text; on OK the remembered
    // text becomes the dialog's and is the answer.
    template <class Dialog>
    bool AskTextIn(std::string& remembered, std::string& text) {
        Dialog dialog(DialogParent(), remembered);
        if (!RunEntryDialog(dialog))
            return false;
        remembered = dialog.GetText();
        text = remembered;
        return true;
    }

private:
    // Drops whatever is pending and marks the leader abandoned: 0.
    int Abandon(CCadDocument* document);

    bool m_abandoned = false;
};
