// The dimension, label and balloon styles and the number formats that the current-attribute store
// makes, loads and saves.

#include "tools/CurrentAttributes.h"

#include "core/CadShape.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "shapes/BalloonStyle.h"
#include "shapes/DimensionStyle.h"
#include "shapes/LabelStyle.h"
#include "shapes/SizeFormat.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that the shared store of current attributes creates its style and format objects, saves
// them to a profile file and loads them back. The fixture points the profile at a temporary
// directory, so each test begins without saved settings. The store outlives the single test, so
// tests call Load first to replace whatever it held. Calling Save and then Load again plays the
// part of a program restart. The two small helpers read and write the store by attribute index.
class CurrentAttributesStylesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        plat::SetProfilePath(m_dir.path().toStdString() + "/profile.ini");
    }
    // The path has to be reset before Load; the other way round, the store would read this test's
    // own file again and carry its styles into later tests.
    void TearDown() override {
        plat::SetProfilePath({});
        GetCurrentAttributes().Load();
    }

private:
    QTemporaryDir m_dir;
};

// Gives null if the stored object is of another class. The pointer carries no reference of its
// own, so it is good only until the store replaces that object.
template <class Style>
Style* Held(int index) {
    PropValue value;
    EXPECT_EQ(GetCurrentAttribute(index, &value), 1);
    EXPECT_EQ(value.kind, PROP_TYPE_OBJECT);
    return dynamic_cast<Style*>(value.GetObject());
}

// Passes on the store's answer: 1 if the object was taken, 0 if its kind does not fit the index.
int SetObject(int index, CCadObject* object) {
    const PropValue value = PropValue::FromObject(object);
    return SetCurrentAttribute(index, &value);
}

TEST_F(CurrentAttributesStylesTest, FreshProfileGivesStylesAndFormatsOfTheirDefaults) {
    GetCurrentAttributes().Load();
    const CSizeStyle* size = Held<CSizeStyle>(PROP_SIZE_STYLE);
    ASSERT_NE(size, nullptr);
    // The unary plus passes the field's plain value to the macro instead of the field itself.
    EXPECT_EQ(+size->GetValues().lineGap, 1);
    EXPECT_EQ(size->GetValues().startArrowKind, 1);
    const CRadiusStyle* radius = Held<CRadiusStyle>(PROP_RADIUS_STYLE);
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(+radius->GetValues().lineJut, 2);
    EXPECT_EQ(+radius->GetValues().arrowSize, 1.5);
    ASSERT_NE(Held<CDiameterStyle>(PROP_DIAMETER_STYLE), nullptr);

    const struct {
        int index;
        const char* header;
        const char* footer;
    } formats[] = {
        {PROP_SIZE_FORMAT, "", ""},
        {PROP_RADIUS_FORMAT, "R", ""},
        {PROP_DIAMETER_FORMAT, "Φ", ""},
        {PROP_ANGLE_FORMAT, "", "°"},
    };
    for (const auto& f : formats) {
        const CFormatStyle* format = Held<CFormatStyle>(f.index);
        ASSERT_NE(format, nullptr) << f.index;
        EXPECT_EQ(format->GetRound(), 0.1);
        // The literals here are UTF-8 while the formats hold code page 932 text, so they are
        // converted before the comparison.
        EXPECT_EQ(format->GetHeader(), plat::Utf8ToCp932(f.header)) << f.index;
        EXPECT_EQ(format->GetFooter(), plat::Utf8ToCp932(f.footer)) << f.index;
    }
    // A count of 1 means that only the store owns the style and that the earlier Held calls left
    // no reference behind.
    EXPECT_EQ(Held<CRadiusStyle>(PROP_RADIUS_STYLE)->GetRefCount(), 1);
}

TEST_F(CurrentAttributesStylesTest, StylesAndFormatsSetDuringARunSurviveARestart) {
    GetCurrentAttributes().Load();
    // The values differ from the defaults, for instance a jut of 7 against 2, so a Load that
    // ignored the file would be noticed.
    RadiusStyleData data;
    data.arrowKind = 3;
    data.arrowSize = 2.5;
    data.lineJut = 7;
    data.flag = 1;
    SetStyleFontName(data.fontName, "Arial");
    CObjectPtr<CRadiusStyle> radius(new CRadiusStyle(data));
    CObjectPtr<CFormatStyle> angle(new CFormatStyle(0.01, 0, 1, "", "deg"));
    ASSERT_EQ(SetObject(PROP_RADIUS_STYLE, radius.Get()), 1);
    ASSERT_EQ(SetObject(PROP_ANGLE_FORMAT, angle.Get()), 1);
    GetCurrentAttributes().Save();
    EXPECT_EQ(plat::GetProfileString("Attribute\\RadiusStyle", "Flag"), "1");
    EXPECT_EQ(plat::GetProfileString("Attribute\\AngleFormat", "Footer"), "deg");

    GetCurrentAttributes().Load();
    CRadiusStyle* loadedRadius = Held<CRadiusStyle>(PROP_RADIUS_STYLE);
    ASSERT_NE(loadedRadius, nullptr);
    // Load must build a new object. The test still owns the old one, so its address cannot have
    // been reused and the comparison of pointers is meaningful.
    EXPECT_NE(loadedRadius, radius.Get());
    EXPECT_EQ(radius->IsEqual(loadedRadius), 1);
    EXPECT_EQ(angle->IsEqual(Held<CFormatStyle>(PROP_ANGLE_FORMAT)), 1);
    // Unchanged sections keep their defaults.
    EXPECT_EQ(Held<CFormatStyle>(PROP_RADIUS_FORMAT)->GetHeader(), "R");
}

TEST_F(CurrentAttributesStylesTest, ObjectsOfAnotherKindAreRefused) {
    GetCurrentAttributes().Load();
    CObjectPtr<CSizeStyle> size(new CSizeStyle);
    CObjectPtr<CRadiusStyle> radius(new CRadiusStyle);
    CObjectPtr<CFormatStyle> format(new CFormatStyle);
    const CCadObject* before = Held<CRadiusStyle>(PROP_RADIUS_STYLE);
    EXPECT_EQ(SetObject(PROP_RADIUS_STYLE, size.Get()), 0);
    EXPECT_EQ(SetObject(PROP_DIAMETER_STYLE, radius.Get()), 0);
    EXPECT_EQ(SetObject(PROP_SIZE_FORMAT, size.Get()), 0);
    EXPECT_EQ(SetObject(PROP_SIZE_STYLE, format.Get()), 0);
    // Comparing pointers shows that the very same object stayed in place, not merely an equal one.
    EXPECT_EQ(Held<CRadiusStyle>(PROP_RADIUS_STYLE), before);
    // The only reference is the test's own: a refused object must not be held by the store.
    EXPECT_EQ(size->GetRefCount(), 1);
    // The four format indices all take formats.
    for (int index = PROP_SIZE_FORMAT; index <= PROP_ANGLE_FORMAT; ++index)
        EXPECT_EQ(SetObject(index, format.Get()), 1) << index;
    // One reference is the test's and four belong to the store, because the same object now serves
    // all four format indices.
    EXPECT_EQ(format->GetRefCount(), 5);
}

TEST_F(CurrentAttributesStylesTest, LabelAndBalloonStylesLoadTheirDefaultsAndSurviveARestart) {
    GetCurrentAttributes().Load();
    const CLabelStyle* label = Held<CLabelStyle>(PROP_LABEL_STYLE);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(+label->GetValues().textGap, 0);
    EXPECT_EQ(label->GetValues().arrowKind, 1);
    EXPECT_EQ(+label->GetValues().arrowSize, 1.5);
    EXPECT_EQ(GetStyleFontName(label->GetValues().fontName), plat::Utf8ToCp932("ＭＳ ゴシック"));
    const CBalloonStyle* balloon = Held<CBalloonStyle>(PROP_BALLOON_STYLE);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(+balloon->GetValues().fontHeight, 3);

    LabelStyleData labelData;
    // 2.5, 0.75 and 4.5 are exact in binary, so writing them as text and reading them back cannot
    // bring in a rounding difference.
    labelData.arrowKind = 4;
    labelData.arrowSize = 2.5;
    labelData.textGap = 0.75;
    SetStyleFontName(labelData.fontName, "Arial");
    CObjectPtr<CLabelStyle> newLabel(new CLabelStyle(labelData));
    BalloonStyleData balloonData;
    balloonData.arrowKind = 5;
    balloonData.fontHeight = 4.5;
    CObjectPtr<CBalloonStyle> newBalloon(new CBalloonStyle(balloonData));
    ASSERT_EQ(SetObject(PROP_LABEL_STYLE, newLabel.Get()), 1);
    ASSERT_EQ(SetObject(PROP_BALLOON_STYLE, newBalloon.Get()), 1);
    // The refused balloon style must not disturb the label style set just before; the comparison
    // after the reload confirms it.
    EXPECT_EQ(SetObject(PROP_LABEL_STYLE, newBalloon.Get()), 0);
    GetCurrentAttributes().Save();
    // Reading the raw entries checks the section and key names themselves, which a save and load
    // that shared the same wrong name would not reveal.
    EXPECT_EQ(plat::GetProfileString("Attribute\\LabelStyle", "Gaps"), "0.75");
    EXPECT_EQ(plat::GetProfileString("Attribute\\BalloonStyle", "Arrow\\Name"), "5");

    GetCurrentAttributes().Load();
    EXPECT_EQ(newLabel->IsEqual(Held<CLabelStyle>(PROP_LABEL_STYLE)), 1);
    EXPECT_EQ(newBalloon->IsEqual(Held<CBalloonStyle>(PROP_BALLOON_STYLE)), 1);
}

} // namespace
