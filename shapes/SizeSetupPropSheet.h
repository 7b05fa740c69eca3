#pragma once
// The dimension settings sheet: a style page (font, text height, gaps, arrowheads) and, for
// the measuring dimensions, a number-format page (header, footer, rounding, thousands
// separator, kept decimals) whose three texts keep a history of the last entries in the
// profile. Loaders fill the pages from a style; after OK, builders make new styles from them.

#include "core/CadObject.h"
#include "shapes/AngleStyle.h"
#include "shapes/BalloonStyle.h"
#include "shapes/DimensionStyle.h"
#include "shapes/LabelStyle.h"
#include "shapes/SizeFormat.h"

#include <QDialog>

#include <array>
#include <string>

class CArrowStyleCombo;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

// Control ids of the style page.
inline constexpr int IDC_STYLE_FONT = 1066;
inline constexpr int IDC_STYLE_HEIGHT = 1067;
inline constexpr int IDC_STYLE_TEXT_GAP = 1068;
inline constexpr int IDC_STYLE_LINE_GAP = 1069;
inline constexpr int IDC_STYLE_LINE_DROP = 1070;
inline constexpr int IDC_STYLE_JUT = 1071;
inline constexpr int IDC_STYLE_START_ARROW = 1132;
inline constexpr int IDC_STYLE_START_SIZE = 1133;
inline constexpr int IDC_STYLE_END_ARROW = 1075;
inline constexpr int IDC_STYLE_END_SIZE = 1076;
inline constexpr int IDC_STYLE_FROM_CENTRE = 1143;
// Control ids of the format page.
inline constexpr int IDC_FORMAT_HEADER = 1092;
inline constexpr int IDC_FORMAT_FOOTER = 1093;
inline constexpr int IDC_FORMAT_ROUND = 1094;
inline constexpr int IDC_FORMAT_THOUSANDS = 1095;
inline constexpr int IDC_FORMAT_KEEP_ZEROS = 1096;

// Caption strings of the sheet.
inline constexpr int IDS_SIZE_SETUP = 197;
inline constexpr int IDS_RADIUS_SETUP = 203;
inline constexpr int IDS_DIAMETER_SETUP = 204;
inline constexpr int IDS_ANGLE_SETUP = 205;
inline constexpr int IDS_LABEL_SETUP = 206;
inline constexpr int IDS_BALLOON_SETUP = 207;

// How many entries each history of the format page keeps.
inline constexpr int kFormatHistoryLength = 16;

// The style page's values: lengths in mm, the font name in CP932.
struct SizeStyleValues {
    std::string fontName;
    double fontHeight = 0;
    double textGap = 0;
    double lineGap = 0;
    double lineDrop = 0;
    double lineJut = 0;
    int startArrowKind = 0;
    double startArrowSize = 0;
    int endArrowKind = 0;
    double endArrowSize = 0;
    bool fromCentre = false;
};

class CSizeStylePropPage : public QWidget {
public:
    explicit CSizeStylePropPage(QWidget* parent);

    // Shows the values; the enables say which fields the style has.
    struct Enables {
        bool lineDrop = true;
        bool lineGap = true;
        bool lineJut = true;
        bool textGap = true;
        bool endArrow = true;
        bool fromCentre = false;
    };
    void Show(const SizeStyleValues& values, const Enables& enables);
    // The values as the controls hold them; empty, after the refusal message, when an enabled
    // number field does not hold a number within its range.
    std::optional<SizeStyleValues> Read();

    QLineEdit* GetEdit(int id) const;
    QComboBox* GetFontCombo() const { return m_font; }
    CArrowStyleCombo* GetArrowCombo(int id) const;
    QCheckBox* GetFromCentreBox() const { return m_fromCentre; }

private:
    void UpdateJut();

    QComboBox* m_font;
    std::array<QLineEdit*, 7> m_edits{};
    CArrowStyleCombo* m_startArrow;
    CArrowStyleCombo* m_endArrow;
    QCheckBox* m_fromCentre;
};

class CSizeFormatPropPage : public QWidget {
public:
    explicit CSizeFormatPropPage(QWidget* parent);

    void Show(const CFormatStyle& format);
    // Refuses a rounding text that is not a number 0 or above (empty means 0) with a message
    // and answers false. Otherwise writes the rounding as "%g", adds each new text to its
    // history and stores the histories in the profile.
    bool Commit();
    // The format of the controls; after Commit.
    CObjectPtr<CFormatStyle> Build() const;

    QComboBox* GetCombo(int id) const;
    QCheckBox* GetThousandsBox() const { return m_thousands; }
    QCheckBox* GetKeepZerosBox() const { return m_keepZeros; }

private:
    QComboBox* m_header;
    QComboBox* m_footer;
    QComboBox* m_round;
    QCheckBox* m_thousands;
    QCheckBox* m_keepZeros;
};

class CSizeSetupPropSheet : public QDialog {
public:
    // captionId: one of the IDS_..._SETUP strings. withFormat adds the format page.
    CSizeSetupPropSheet(QWidget* parent, int captionId, bool withFormat);

    // Loaders: each fills the style page from its style; nothing for null.
    void SetSizeStyle(const CSizeStyle* style);
    void SetAngleStyle(const CAngleStyle* style);
    void SetRadiusStyle(const CRadiusStyle* style);
    void SetDiameterStyle(const CDiameterStyle* style);
    void SetLabelStyle(const CLabelStyle* style);
    void SetBalloonStyle(const CBalloonStyle* style);
    void SetFormatStyle(const CFormatStyle* format);

    // Builders, after OK: new objects from the page values; other fields (the font width
    // scale among them) as their constructors make them.
    CObjectPtr<CSizeStyle> GetSizeStyle() const;
    CObjectPtr<CAngleStyle> GetAngleStyle() const;
    CObjectPtr<CRadiusStyle> GetRadiusStyle() const;
    CObjectPtr<CDiameterStyle> GetDiameterStyle() const;
    CObjectPtr<CLabelStyle> GetLabelStyle() const;
    CObjectPtr<CBalloonStyle> GetBalloonStyle() const;
    CObjectPtr<CFormatStyle> GetFormatStyle() const;

    CSizeStylePropPage* GetStylePage() const { return m_stylePage; }
    // Null without the format page.
    CSizeFormatPropPage* GetFormatPage() const { return m_formatPage; }

    // Reads both pages; a refused value keeps the sheet open on its page.
    void accept() override;

private:
    QTabWidget* m_tabs;
    CSizeStylePropPage* m_stylePage;
    CSizeFormatPropPage* m_formatPage = nullptr;
    SizeStyleValues m_values;
};
