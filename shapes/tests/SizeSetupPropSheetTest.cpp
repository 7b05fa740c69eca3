// The dimension settings sheet: what each style kind shows and enables, the styles built back
// from the pages, and the format page's histories in the profile.

#include "shapes/SizeSetupPropSheet.h"
#include "platform/Profile.h"
#include "shapes/ArrowStyleCombo.h"
#include "shapes/NumberField.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Gives each test a profile file of its own in a temporary folder, so that format histories
// neither reach the user's settings nor pass from test to test. Messages about refused numbers are
// counted instead of shown. SetUp keeps the previous path and handler, and TearDown puts them
// back.
class SizeSetupSheet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_previous = plat::GetProfilePath();
        plat::SetProfilePath(m_folder.filePath("profile.ini").toStdString());
        m_previousMessage = SetNumberFieldMessage([](QWidget*, const QString& text) {
            ++s_refusals;
            s_message = text;
        });
        // Static members outlive a single test, so the count starts again here. They are static
        // because the handler captures nothing and so has no fixture to write to.
        s_refusals = 0;
    }
    void TearDown() override {
        SetNumberFieldMessage(m_previousMessage);
        plat::SetProfilePath(m_previous);
    }
    // History entries are stored under their index as key. The "?" stands for a missing key and so
    // keeps it apart from an entry stored as empty text.
    static std::string History(const char* section, int index) {
        return plat::GetProfileString(section, std::to_string(index), "?");
    }
    static inline int s_refusals = 0;
    static inline QString s_message;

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
    // The temporary ends with the full expression, so the result of Get() may be passed to a call
    // but must not be kept in a variable.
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
    // The flag switches "from centre" on for this radius style, which is why its row expects the
    // jut to be disabled. The next test shows the jut enabled without the flag.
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
        // A new sheet for each kind keeps fields enabled by one style from passing as enabled by
        // the next.
        CSizeSetupPropSheet sheet(nullptr, IDS_SIZE_SETUP, true);
        c.load(sheet);
        const CSizeStylePropPage& page = *sheet.GetStylePage();
        EXPECT_EQ(Enabled(page, IDC_STYLE_LINE_GAP), c.lineGap) << c.kind;
        EXPECT_EQ(Enabled(page, IDC_STYLE_LINE_DROP), c.lineDrop) << c.kind;
        EXPECT_EQ(Enabled(page, IDC_STYLE_JUT), c.jut) << c.kind;
        EXPECT_EQ(Enabled(page, IDC_STYLE_TEXT_GAP), c.textGap) << c.kind;
        // The size and the kind of the end arrow go together, so one expected value serves both
        // controls.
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
    // The style was loaded without the flag, so the jut starts enabled, and one click on the box
    // has to turn it off.
    EXPECT_TRUE(Enabled(page, IDC_STYLE_JUT));
    page.GetFromCentreBox()->click();
    EXPECT_FALSE(Enabled(page, IDC_STYLE_JUT));
    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    const CObjectPtr<CRadiusStyle> built = sheet.GetRadiusStyle();
    EXPECT_EQ(built->GetValues().flag, RADIUS_STYLE_FLAG_BIT0);
    EXPECT_EQ(built->GetValues().arrowKind, 2);
    // The disabled jut still keeps its loaded 7 in the built style; disabling a field does not
    // reset its value.
    EXPECT_EQ(double(built->GetValues().lineJut), 7);
}

TEST_F(SizeSetupSheet, LinearStyleIsBuiltFromThePageWithoutItsWidthScale) {
    SizeStyleData data;
    // A scale other than 0 is loaded so that the 0 expected at the end can be told from a value
    // that was carried through.
    data.fontWidthScale = 0.8;
    SetStyleFontName(data.fontName, "IPAGothic");
    CSizeSetupPropSheet sheet(nullptr, IDS_SIZE_SETUP, true);
    sheet.SetSizeStyle(Own(new CSizeStyle(data)).Get());
    // Fields take a fraction as well as a decimal: "5/2" is read as 2.5.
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

// Text that is no number is asked for a number, also in a field that takes any number; a
// number out of range is told the range.
TEST_F(SizeSetupSheet, RefusesTextThatIsNotANumberAndANegativeRounding) {
    const char* const kNotANumber = "数字を入力してください。";
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {IDC_STYLE_HEIGHT, "abc", kNotANumber},
        {IDC_STYLE_HEIGHT, "0", "0.01 から 10000 までの数字を入力してください。"},
        {IDC_STYLE_TEXT_GAP, "x", kNotANumber},
        {IDC_FORMAT_ROUND, "-1", "0 から 1.79769e+308 までの数字を入力してください。"},
        {IDC_FORMAT_ROUND, "x", kNotANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The count starts again for each case, because exactly one message is expected per
        // refused sheet.
        s_refusals = 0;
        CSizeSetupPropSheet sheet(nullptr, IDS_SIZE_SETUP, true);
        sheet.SetSizeStyle(Own(new CSizeStyle).Get());
        // The rounding is an editable combo on the format page, while the other fields are line
        // edits on the style page.
        if (c.id == IDC_FORMAT_ROUND)
            sheet.GetFormatPage()->GetCombo(c.id)->setCurrentText(QString::fromUtf8(c.text));
        else
            sheet.GetStylePage()->GetEdit(c.id)->setText(QString::fromUtf8(c.text));
        // Accepting checks the fields first. A refused value leaves the dialog's result as it was,
        // so it does not become Accepted. For example, a height of 0 lies below the lower limit
        // 0.01 and is answered with the range.
        sheet.accept();
        EXPECT_NE(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(s_refusals, 1);
        EXPECT_EQ(s_message, QString::fromUtf8(c.message));
    }
}

// The format combos keep what is typed: "0" stays 0 although the list holds "0.1".
TEST_F(SizeSetupSheet, TypedRoundingIsNotCompletedFromTheList) {
    CSizeSetupPropSheet sheet(nullptr, IDS_SIZE_SETUP, true);
    sheet.SetSizeStyle(Own(new CSizeStyle).Get());
    sheet.show();
    // Key events need a focused widget in an active window, so the sheet is shown and waited for
    // before anything is typed.
    QApplication::setActiveWindow(&sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QComboBox& round = *sheet.GetFormatPage()->GetCombo(IDC_FORMAT_ROUND);
    // The test needs "0.1" in the list: without an entry that begins with "0" there would be
    // nothing to complete, and it would pass for no reason.
    ASSERT_GE(round.findText(QStringLiteral("0.1")), 0);
    round.setFocus(Qt::MouseFocusReason);
    // The whole text is selected so that the typed key replaces it. Real key presses are used
    // because setting the text from code would bypass completion.
    round.lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "0");
    EXPECT_EQ(round.currentText(), "0");
    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(sheet.GetFormatStyle()->GetRound(), 0);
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
    // The three built-in headers and the new "M" make four. The new text goes in at index 1,
    // behind the first entry, which keeps its place.
    EXPECT_EQ(plat::GetProfileInt(kHeaderSection, "NumData", 0), 4);
    EXPECT_EQ(History(kHeaderSection, 0), "");
    EXPECT_EQ(History(kHeaderSection, 1), "M");
    EXPECT_EQ(History(kRoundSection, 1), "0.5") << "rewritten as %g";

    // Enters 2 to 18, seventeen new values, each through a sheet of its own since accepting is
    // what stores the history. Behind the fixed first entry there are fifteen places, so the
    // earlier 0.5 must drop out.
    for (int i = 0; i < 17; ++i) {
        CSizeSetupPropSheet sheet(nullptr, IDS_SIZE_SETUP, true);
        sheet.SetSizeStyle(Own(new CSizeStyle).Get());
        sheet.GetFormatPage()->GetCombo(IDC_FORMAT_ROUND)->setCurrentText(QString::number(i + 2));
        sheet.accept();
    }
    EXPECT_EQ(plat::GetProfileInt(kRoundSection, "NumData", 0), kFormatHistoryLength);
    EXPECT_EQ(History(kRoundSection, 0), "");
    EXPECT_EQ(History(kRoundSection, 1), "18") << "the newest after the first entry";
    // No style is loaded into this sheet: the combo is already filled from the profile when the
    // sheet has been constructed.
    CSizeSetupPropSheet reopened(nullptr, IDS_SIZE_SETUP, true);
    EXPECT_EQ(reopened.GetFormatPage()->GetCombo(IDC_FORMAT_ROUND)->count(), kFormatHistoryLength);
    EXPECT_EQ(reopened.GetFormatPage()->GetCombo(IDC_FORMAT_ROUND)->findText("0.5"), -1)
        << "the oldest entries went";
}

TEST_F(SizeSetupSheet, ALoaderGivenNoStyleChangesNothing) {
    // With false as the last argument the sheet has no format page, so GetFormatPage answers null
    // and callers must check it.
    CSizeSetupPropSheet sheet(nullptr, IDS_LABEL_SETUP, false);
    EXPECT_EQ(sheet.GetFormatPage(), nullptr);
    // The typed 4 would be overwritten if a null style were loaded as default values.
    sheet.GetStylePage()->GetEdit(IDC_STYLE_HEIGHT)->setText(QStringLiteral("4"));
    sheet.SetLabelStyle(nullptr);
    // This call has neither a style nor a page to put it on and must still return quietly;
    // GetFormatStyle then answers an empty pointer.
    sheet.SetFormatStyle(nullptr);
    EXPECT_EQ(sheet.GetStylePage()->GetEdit(IDC_STYLE_HEIGHT)->text(), QStringLiteral("4"));
    EXPECT_FALSE(sheet.GetFormatStyle());
}
