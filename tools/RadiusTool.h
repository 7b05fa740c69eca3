#pragma once
// The radius and diameter tools. The user picks a circle or circular arc; the next click
// creates the dimension on it, the pointer turns the dimension line about the centre and,
// unless the text is centred, slides the text along it; a second click finishes, and the tool
// picks again.
//
// The option bar centres the text ("中央") and shows a text of the user's own in place of
// the measured value ("文字"); its button "書式" opens the dimension settings of the kind.

#include "tools/FixedValueTool.h"

#include <array>
#include <string>

class CCircleDimension;

inline constexpr int ID_TOOL_RADIUS = 37251;
inline constexpr int ID_TOOL_DIAMETER = 37257;

// Controls of the radius and diameter bars.
inline constexpr int IDC_CIRCLE_DIM_CENTER = 1062;
inline constexpr int IDC_CIRCLE_DIM_TEXT_CHECK = 1063;
inline constexpr int IDC_CIRCLE_DIM_TEXT = 1064;

class CCircleDimensionTool : public CFixedValueTool {
public:
    bool IsTextCentred() const { return m_switches[0].value != 0; }
    bool IsOwnTextOn() const { return m_useOwnText != 0; }
    const std::string& GetOwnText() const { return m_ownText; }

    // The own-text switch is taken but not answered, so it is neither saved nor shown back.
    void SetInt(int controlId, int value) override;
    int GetInt(int controlId, int* value) override;
    int IsValidString(int controlId, const char* text) override;
    void SetString(int controlId, const char* text) override;
    // The own text's length; with a buffer, at most size - 1 bytes of it (whole characters),
    // always terminated.
    int GetString(int controlId, char* buffer, int size) override;
    std::unique_ptr<CToolOptionDialogBar> CreateOptionBar() override;

    // Picking a circle or arc first.
    void Activate(CCadDocument* document) override;
    // Only a true circle or circular arc (flatness 1).
    int CanPickShape(CCadShape* shape) override;
    // Once a shape is picked the tool draws.
    void OnSelect(CViewProxy& proxy, int pickCode) override;
    // A dimension on the first picked shape, pending with the current attributes.
    int CreateShape(CCadDocument* document) override;
    // Turns the dimension to the pointer and places its text; the release of the second
    // click finishes it and the tool picks again.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;
    // With a pending dimension, angle snapping steps about its centre.
    void SetBasePoint(const CFloatPoint& point) override;

protected:
    CCircleDimensionTool(int commandId, int formatCommand);

    // A new dimension shape of the tool's kind.
    virtual CCircleDimension* NewDimension() const = 0;
    // The text position while the text is centred.
    virtual double GetDefaultTextPos() const = 0;

private:
    CCircleDimension* PendingDimension() const;
    double TextPosition(const CCircleDimension& shape, const CFloatPoint& offset) const;
    void ApplyOwnText(CCircleDimension& shape) const;

    int m_formatCommand;
    std::array<CToolSwitch, 1> m_switches{{{IDC_CIRCLE_DIM_CENTER, 0}}};
    std::string m_ownText;
    int m_useOwnText = 0;
};

class CRadiusTool final : public CCircleDimensionTool {
public:
    CRadiusTool();

protected:
    CCircleDimension* NewDimension() const override;
    // Half way along the radius.
    double GetDefaultTextPos() const override;
};

class CDiamterTool final : public CCircleDimensionTool {
public:
    CDiamterTool();

protected:
    CCircleDimension* NewDimension() const override;
    // At the centre.
    double GetDefaultTextPos() const override;
};
