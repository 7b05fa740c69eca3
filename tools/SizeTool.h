#pragma once
// The linear dimension tools. Each draws a CSizeShape: the user clicks the two measured
// points, drags the dimension line to its place and, unless the text is centred, clicks the
// text's place along the dimension line. CSizeTool measures along the line through the two
// points, CSizeXTool the horizontal and CSizeYTool the vertical distance.
//
// The option bar fixes the distance between the two points ("長さ"), centres the text
// ("中央") and shows a text of the user's own in place of the measured value ("文字").

#include "tools/FixedValueTool.h"
#include "tools/ToolOptionBar.h"

#include <array>
#include <optional>
#include <string>

class CSizeShape;

inline constexpr int ID_TOOL_SIZE = 37253;
inline constexpr int ID_TOOL_SIZE_X = 37249;
inline constexpr int ID_TOOL_SIZE_Y = 37252;

// Controls of the linear dimension bar.
inline constexpr int IDC_SIZE_LENGTH_CHECK = 1060;
inline constexpr int IDC_SIZE_LENGTH = 1061;
inline constexpr int IDC_SIZE_CENTER = 1062;
inline constexpr int IDC_SIZE_TEXT_CHECK = 1063;
inline constexpr int IDC_SIZE_TEXT = 1064;

inline constexpr double kDefaultSizeLength = 100.0;

class CSizeTool : public CFixedValueTool {
public:
    // Declares SIZE (100, free), TEXT (empty, off) and CENTER (on).
    CSizeTool();

    double GetLength() const { return m_fields[0].value; }
    bool IsLengthFixed() const { return m_fields[0].fixed != 0; }
    bool IsTextCentred() const { return m_switches[0].value != 0; }
    bool IsOwnTextOn() const { return m_useOwnText != 0; }
    const std::string& GetOwnText() const { return m_ownText; }

    // The own-text switch is taken but not answered, so it is neither saved nor shown back.
    void SetInt(int controlId, int value) override;
    int GetInt(int controlId, int* value) override;
    // Any text is taken for the own text; it is not answered back.
    int IsValidString(int controlId, const char* text) override;
    void SetString(int controlId, const char* text) override;
    std::unique_ptr<CToolOptionDialogBar> CreateOptionBar() override;

    // A new dimension, pending with the current attributes.
    int CreateShape(CCadDocument* document) override;
    // The first two clicks give the measured points, the third places the dimension line and,
    // with the text not centred, the fourth places the text; that release finishes.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;
    // While the second point is sought with the length fixed: a circle of that length about
    // the first point, so that snapping lands on it. Otherwise none.
    CObjectPtr<CCadShape> GetSnapShape(CCadDocument* document) override;
    // While the second point is sought: Shift and the fixed length (ConstrainSecondPoint).
    // A point so moved is no longer the snapped one: the snap result is emptied.
    void ConstrainPoint(CViewProxy& proxy, CFloatPoint& point, unsigned keyFlags) override;

protected:
    explicit CSizeTool(int commandId);

    // The dimension's points, direction and legs for one event at the current step.
    virtual void PlaceDimension(CSizeShape& shape, const CFloatPoint& point);
    // Holds the second point to the tool's directions: with Shift horizontal or vertical,
    // with a fixed length (paper mm) at that distance from the first point p0.
    virtual void ConstrainSecondPoint(CFloatPoint& point, const CFloatPoint& p0, unsigned keyFlags,
                                      std::optional<double> length) const;

private:
    // The place of point along the dimension line; 0.5 while the text is centred or not yet
    // placed.
    double TextFraction(const CSizeShape& shape, const CFloatPoint& point) const;
    // The last pending shape when it is a dimension, else null.
    CSizeShape* PendingDimension() const;
    // The own text, or the measured value, as the switch says.
    void ApplyOwnText(CSizeShape& shape) const;

    std::array<CFixedValue, 1> m_fields{{
        {IDC_SIZE_LENGTH, IDC_SIZE_LENGTH_CHECK, kDefaultSizeLength, 0, false, true},
    }};
    std::array<CToolSwitch, 1> m_switches{{{IDC_SIZE_CENTER, 1}}};
    std::string m_ownText;
    int m_useOwnText = 0;
};

// Measures the horizontal distance: the dimension line is horizontal.
class CSizeXTool : public CSizeTool {
public:
    CSizeXTool();

protected:
    void PlaceDimension(CSizeShape& shape, const CFloatPoint& point) override;
    void ConstrainSecondPoint(CFloatPoint& point, const CFloatPoint& p0, unsigned keyFlags,
                              std::optional<double> length) const override;
};

// Measures the vertical distance: the dimension line is vertical.
class CSizeYTool : public CSizeTool {
public:
    CSizeYTool();

protected:
    void PlaceDimension(CSizeShape& shape, const CFloatPoint& point) override;
    void ConstrainSecondPoint(CFloatPoint& point, const CFloatPoint& p0, unsigned keyFlags,
                              std::optional<double> length) const override;
};
