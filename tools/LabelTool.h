#pragma once
// The leader label tool: a leader (LeaderTool.h), then the text in the label dialog. With
// "文字配置自動" the label places its text itself and is finished; without it the next click
// places the text and the one after turns it.

#include "tools/LeaderTool.h"

#include <array>

class CLabelShape;

inline constexpr int ID_TOOL_LABEL = 37250;
inline constexpr int IDC_LABEL_AUTO_TEXT = 1128;

class CLabelTool final : public CLeaderTool {
public:
    // Declares CONT (off) and AUTO (on).
    CLabelTool();

    bool IsAutoText() const { return m_switches[1].value != 0; }
    bool IsTurningText() const { return m_turningText; }
    // The text the label dialog shows next: the one entered last in the run.
    static std::string& RememberedText();

    // The leader's prompts, then those of the two clicks that place and turn the text.
    void SetPrompts(const QString& drawText, const QString& selectText) override;
    // The leader's prompt while the leader is drawn (its last for every further corner), then
    // the text's position and the text's angle.
    int GetDrawPromptIndex() const override;

protected:
    bool IsContinuous() const override { return m_switches[0].value != 0; }
    CLeaderShapeBase* NewAnnotation() const override;
    bool AskText(std::string& text) override;
    // With the text placed automatically: finished. Otherwise the text starts at the last
    // leader point, unturned, and waits for its two clicks.
    int FinishAnnotation(CLeaderShapeBase& annotation) override;
    // The text follows the pointer; after the first release it turns towards the pointer;
    // the second release finishes.
    int TextStep(CViewProxy& proxy, const CFloatPoint& point, int phase) override;

private:
    std::array<CToolSwitch, 2> m_switches{{{IDC_LEADER_CONTINUOUS, 0}, {IDC_LABEL_AUTO_TEXT, 1}}};
    bool m_turningText = false;
    int m_leaderPromptCount = 0;
};
