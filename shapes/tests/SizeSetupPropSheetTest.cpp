// The dimension settings sheet: what each style kind shows and enables, the styles built back
// from the pages, and the format page's histories in the profile.

#include "shapes/SizeSetupPropSheet.h"
#include "platform/Profile.h"
#include "shapes/ArrowStyleCombo.h"
#include "shapes/NumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class SizeSetupSheet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_previous = plat::GetProfilePath();
        plat::SetProfilePath(m_folder.filePath("profile.ini").toStdString());
        m_previousMessage = SetNumberFieldMessage([](QWidget*, const QString&) { ++s_refusals; });
        s_refusals = 0;
    }
    void TearDown() override {
        SetNumberFieldMessage(m_previousMessage);
        plat::SetProfilePath(m_previous);
    }
    static std::string History(const char* section, int index) {
        return plat::GetProfileString(section, std::to_string(index), "?");
    }
    static inline int s_refusals = 0;

private:
    QTemporaryDir m_folder;
    std::string m_previous;
    NumberFieldMessage m_previousMessage = nullptr;
};

constexpr const char* kHeaderSection = "SIZEFORMAT\\SIZE\\HEADER\\";
constexpr const char* kRoundSection = "SIZEFORMAT\\SIZE\\ROUND\\";

// Holds a new object for the length of the expression that uses it.
template <class T>
CObjectPtr<T> Own(T* object) {
    return CObjectPtr<T>(object);
}

bool Enabled(const CSizeStylePropPage& page, int id) {
    return page.GetEdit(id)->isEnabled();
}

} // namespace

TEST_F(SizeSetupSheet, EachStyleKindEnablesItsOwnFields) {
    struct Case {
        const char* kind;
        std::function<void(CSizeSetupPropSheet&)> load;
        bool lineGap, lineDrop, jut, textGap, endArrow, fromCentre;
    };
    RadiusStyleData radius;
    radius.flag = RADIUS_STYLE_FLAG_BIT0;
    const Case cases[] = {
        {"linear", [](auto& s) { s.SetSizeStyle(Own(new CSizeStyle).Get()); }, true, true, true,
         true, true, false},
        {"radius", [&](auto& s) { s.SetRadiusStyle(Own(new CRadiusStyle(radius)).Get()); }, false,
         false, false, true, false, true},
        {"diameter", [](auto& s) { s.SetDiameterStyle(Own(new CDiameterStyle).Get()); }, false,
         false, true, true, true, false},
        {"label", [](auto& s) { s.SetLabelStyle(Own(new CLabelStyle).Get()); }, false, false, false,
         true, false, false},
        {"balloon", [](auto& s) { s.SetBalloonStyle(Own(new CBalloonStyle).Get()); }, false, false,
         false, false, false, false},
    };
    for (const Case& c : cases) {
        CSizeSetupPropSheet sheet(nullptr, IDS_SIZE_SETUP, true);
        c.load(sheet);
        const CSizeStylePropPage& page = *sheet.GetStylePage();
        EXPECT_EQ(Enabled(page, IDC_STYLE_LINE_GAP), c.lineGap) << c.kind;
        EXPECT_EQ(Enabled(page, IDC_STYLE_LINE_DROP), c.lineDrop) << c.kind;
        EXPECT_EQ(Enabled(page, IDC_STYLE_JUT), c.jut) << c.kind;
        EXPECT_EQ(Enabled(page, IDC_STYLE_TEXT_GAP), c.textGap) << c.kind;
        EXPECT_EQ(Enabled(page, IDC_STYLE_END_SIZE), c.endArrow) << c.kind;
        EXPECT_EQ(page.GetArrowCombo(IDC_STYLE_END_ARROW)->isEnabled(), c.endArrow) << c.kind;
        EXPECT_EQ(page.GetFromCentreBox()->isEnabled(), c.fromCentre) << c.kind;
        EXPECT_TRUE(Enabled(page, IDC_STYLE_HEIGHT)) << c.kind;
    }
}

TEST_F(SizeSetupSheet, RadiusFromCentreSwitchesTheJutAndIsBuiltIntoTheFlag) {
    CSizeSetupPropSheet sheet(nullptr, IDS_RADIUS_SETUP, true);
    RadiusStyleData data;
    data.arrowKind = 2;
    data.lineJut = 7;
    sheet.SetRadiusStyle(Own(new CRadiusStyle(data)).Get());
    CSizeStylePropPage& page = *sheet.GetStylePage();
    EXPECT_TRUE(Enabled(page, IDC_STYLE_JUT));
    page.GetFromCentreBox()->click();
    EXPECT_FALSE(Enabled(page, IDC_STYLE_JUT));
    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    const CObjectPtr<CRadiusStyle> built = sheet.GetRadiusStyle();
    EXPECT_EQ(built->GetValues().flag, RADIUS_STYLE_FLAG_BIT0);
    EXPECT_EQ(built->GetValues().arrowKind, 2);
    EXPECT_EQ(double(built->GetValues().lineJut), 7);
}

TEST_F(SizeSetupSheet, LinearStyleIsBuiltFromThePageWithoutItsWidthScale) {
    SizeStyleData data;
    data.fontWidthScale = 0.8;
    SetStyleFontName(data.fontName, "IPAGothic");
    CSizeSetupPropSheet sheet(nullptr, IDS_SIZE_SETUP, true);
    sheet.SetSizeStyle(Own(new CSizeStyle(data)).Get());
    sheet.GetStylePage()->GetEdit(IDC_STYLE_HEIGHT)->setText(QStringLiteral("5/2"));
    sheet.GetStylePage()->GetEdit(IDC_STYLE_LINE_GAP)->setText(QStringLiteral("1.5"));
    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    const CObjectPtr<CSizeStyle> style = sheet.GetSizeStyle();
    const SizeStyleData& built = style->GetValues();
    EXPECT_EQ(double(built.fontHeight), 2.5);
    EXPECT_EQ(double(built.lineGap), 1.5);
    EXPECT_EQ(double(built.fontWidthScale), 0);
    EXPECT_EQ(GetStyleFontName(built.fontName), "IPAGothic");
}

TEST_F(SizeSetupSheet, RefusesTextThatIsNotANumberAndANegativeRounding) {
    for (const auto& [id, text] : {std::pair{IDC_STYLE_HEIGHT, "abc"},
                                   {IDC_STYLE_HEIGHT, "0"},
                                   {IDC_FORMAT_ROUND, "-1"},
                                   {IDC_FORMAT_ROUND, "x"}}) {
        s_refusals = 0;
        CSizeSetupPropSheet sheet(nullptr, IDS_SIZE_SETUP, true);
        sheet.SetSizeStyle(Own(new CSizeStyle).Get());
        if (id == IDC_FORMAT_ROUND)
            sheet.GetFormatPage()->GetCombo(id)->setCurrentText(QString::fromUtf8(text));
        else
            sheet.GetStylePage()->GetEdit(id)->setText(QString::fromUtf8(text));
        sheet.accept();
        EXPECT_NE(sheet.result(), QDialog::Accepted) << text;
        EXPECT_EQ(s_refusals, 1) << text;
    }
}

TEST_F(SizeSetupSheet, FormatPageKeepsHistoriesOfSixteenEntries) {
    {
        CSizeSetupPropSheet sheet(nullptr, IDS_SIZE_SETUP, true);
        sheet.SetSizeStyle(Own(new CSizeStyle).Get());
        QComboBox& header = *sheet.GetFormatPage()->GetCombo(IDC_FORMAT_HEADER);
        EXPECT_EQ(header.count(), 3) << "the built-in list";
        header.setCurrentText(QStringLiteral("M"));
        sheet.GetFormatPage()->GetCombo(IDC_FORMAT_ROUND)->setCurrentText(QStringLiteral("0.50"));
        sheet.GetFormatPage()->GetThousandsBox()->setChecked(true);
        sheet.accept();
        ASSERT_EQ(sheet.result(), QDialog::Accepted);
        const CObjectPtr<CFormatStyle> format = sheet.GetFormatStyle();
        EXPECT_EQ(format->GetRound(), 0.5);
        EXPECT_EQ(format->GetFlag(), FORMAT_FLAG_THOUSANDS);
        EXPECT_EQ(format->GetHeader(), "M");
    }
    EXPECT_EQ(plat::GetProfileInt(kHeaderSection, "NumData", 0), 4);
    EXPECT_EQ(History(kHeaderSection, 0), "");
    EXPECT_EQ(History(kHeaderSection, 1), "M");
    EXPECT_EQ(History(kRoundSection, 1), "0.5") << "rewritten as %g";

    for (int i = 0; i < 17; ++i) {
        CSizeSetupPropSheet sheet(nullptr, IDS_SIZE_SETUP, true);
        sheet.SetSizeStyle(Own(new CSizeStyle).Get());
        sheet.GetFormatPage()->GetCombo(IDC_FORMAT_ROUND)->setCurrentText(QString::number(i + 2));
        sheet.accept();
    }
    EXPECT_EQ(plat::GetProfileInt(kRoundSection, "NumData", 0), kFormatHistoryLength);
    EXPECT_EQ(History(kRoundSection, 0), "");
    EXPECT_EQ(History(kRoundSection, 1), "18") << "the newest after the first entry";
    CSizeSetupPropSheet reopened(nullptr, IDS_SIZE_SETUP, true);
    EXPECT_EQ(reopened.GetFormatPage()->GetCombo(IDC_FORMAT_ROUND)->count(), kFormatHistoryLength);
    EXPECT_EQ(reopened.GetFormatPage()->GetCombo(IDC_FORMAT_ROUND)->findText("0.5"), -1)
        << "the oldest entries went";
}

TEST_F(SizeSetupSheet, ALoaderGivenNoStyleChangesNothing) {
    CSizeSetupPropSheet sheet(nullptr, IDS_LABEL_SETUP, false);
    EXPECT_EQ(sheet.GetFormatPage(), nullptr);
    sheet.GetStylePage()->GetEdit(IDC_STYLE_HEIGHT)->setText(QStringLiteral("4"));
    sheet.SetLabelStyle(nullptr);
    sheet.SetFormatStyle(nullptr);
    EXPECT_EQ(sheet.GetStylePage()->GetEdit(IDC_STYLE_HEIGHT)->text(), QStringLiteral("4"));
    EXPECT_FALSE(sheet.GetFormatStyle());
}
