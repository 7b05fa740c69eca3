#pragma once
// The balloon tool: a leader (LeaderTool.h), then the text in the balloon dialog; the balloon
// is finished at once. The bar bounds the balloon's radius ("最小半径", "最大半径", paper mm).

#include "tools/LeaderTool.h"

#include <array>

inline constexpr int ID_TOOL_BALLOON = 37255;
inline constexpr int IDC_BALLOON_MIN_CHECK = 1062;
inline constexpr int IDC_BALLOON_MAX_CHECK = 1063;
inline constexpr int IDC_BALLOON_MIN = 1064;
inline constexpr int IDC_BALLOON_MAX = 1065;

class CBalloonTool final : public CLeaderTool {
public:
    // Declares MIN (10, off; above 0), MAX (100, off; 0 or above) and CONT (off).
    CBalloonTool();

    static std::string& RememberedText();

protected:
    bool IsContinuous() const override { return m_switches[0].value != 0; }
    CLeaderShapeBase* NewAnnotation() const override;
    bool AskText(std::string& text) override;
    // The checked radius bounds; finished.
    int FinishAnnotation(CLeaderShapeBase& annotation) override;

private:
    std::array<CFixedValue, 2> m_fields{{
        {IDC_BALLOON_MIN, IDC_BALLOON_MIN_CHECK, 10.0, 0, true, false},
        {IDC_BALLOON_MAX, IDC_BALLOON_MAX_CHECK, 100.0, 0, false, true},
    }};
    std::array<CToolSwitch, 1> m_switches{{{IDC_LEADER_CONTINUOUS, 0}}};
};
