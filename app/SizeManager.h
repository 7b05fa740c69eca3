#pragma once
// Lists of preset sizes (line widths, arrow sizes, font heights, zoom ratios, character
// widths) that fill the size combos and menus, each with its unit and accepted range.

#include <string>
#include <vector>

class CSizeManager {
public:
    virtual ~CSizeManager() = default;

    // Stores the suffix and range and appends the numbers of the string.
    virtual void Init(int stringId, std::string suffix, double minimum, double maximum);

    // 0 when index is not below the number of presets; else the preset and 1.
    int GetValue(int index, double* out) const;
    int GetCount() const { return static_cast<int>(m_values.size()); }
    const std::vector<double>& GetValues() const { return m_values; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    const std::string& GetSuffix() const { return m_suffix; }

private:
    std::vector<double> m_values;
    double m_minimum = 0;
    double m_maximum = 0;
    std::string m_suffix;
};

CSizeManager& GetLineWidthManager();
CSizeManager& GetArrowSizeManager();
CSizeManager& GetFontHeightManager();
CSizeManager& GetZoomRatioManager();
// Zoom percentages show to tenths, the step of the smallest zoom the field accepts (0.1 %).
inline constexpr int kZoomPercentDecimals = 1;
CSizeManager& GetFontWidthManager();

// Fills the five lists from their strings, in the start-up order.
void InitSizeManagers();
