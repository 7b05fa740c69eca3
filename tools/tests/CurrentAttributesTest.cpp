/*
 * Drives the store of current drawing attributes through its indexed get and set calls and checks
 * the result code, the value kind and the value. The fixture points the profile at a temporary
 * directory. Since the store is shared by the whole program, a test calls Load to reach a known
 * state before it sets anything that matters. Calls answer 1 when an index and its value are taken
 * and 0 when they are refused, and a refused set must leave the old value. The zoom is the
 * exception to the storage: it passes through two callbacks to a view. The last test goes through
 * a layer, which copies line colour and style out of the store and back.
 */
#include "tools/CurrentAttributes.h"

#include "core/CadLayer.h"
#include "core/CadShape.h"
#include "core/FaceColor.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The store is the program's one global: each test loads it from a profile of its own.
class CurrentAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test writes a profile
        // outside its own directory.
        ASSERT_TRUE(m_dir.isValid());
        // Only the path is set here. The directory is new and empty, so a Load finds nothing
        // stored until the test writes something.
        plat::SetProfilePath(ProfilePath());
    }
    // The path is changed before Load so that the reload does not read this test's profile again.
    // Without the reload, values set here would still be current in the next test.
    void TearDown() override {
        plat::SetProfilePath({});
        SetViewZoomAccess({});
        GetCurrentAttributes().Load();
    }
    std::string ProfilePath() const { return m_dir.path().toStdString() + "/profile.ini"; }
    // Returns the raw bytes on disk, undecoded. A file that cannot be opened gives an empty
    // string, so a search in it fails as an ordinary expectation.
    std::string ProfileText() const {
        QFile file(QString::fromStdString(ProfilePath()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

private:
    QTemporaryDir m_dir;
};

// The kind starts at -1 so that a getter which answers 1 without filling in the value shows up in
// the kind checks. EXPECT is used because the ASSERT macros need a function returning void.
PropValue Get(int index) {
    PropValue value;
    value.kind = -1;
    EXPECT_EQ(GetCurrentAttribute(index, &value), 1) << "index " << index;
    return value;
}

int SetInt(int index, int32_t number) {
    const PropValue value = PropValue::FromInt(number);
    return SetCurrentAttribute(index, &value);
}

int SetDouble(int index, double number) {
    const PropValue value = PropValue::FromDouble(number);
    return SetCurrentAttribute(index, &value);
}

// The local value is gone when this returns, so reference counts checked afterwards show what the
// store itself kept.
int SetObject(int index, CCadObject* object) {
    const PropValue value = PropValue::FromObject(object);
    return SetCurrentAttribute(index, &value);
}

TEST_F(CurrentAttributesTest, FreshProfileGivesTheDefaults) {
    // Values other than the defaults are set first, so the zeros read below prove that Load resets
    // the store and does not merely fill gaps.
    SetDouble(PROP_LINE_WIDTH, 0.5);
    SetInt(PROP_ITALIC, 1);
    GetCurrentAttributes().Load();

    const struct {
        int index;
        double expected;
    } numbers[] = {
        {PROP_LINE_WIDTH, 0},       {PROP_FONT_HEIGHT, 4},    {PROP_FONT_WIDTH_SCALE, 1},
        {PROP_START_ARROW_SIZE, 2}, {PROP_END_ARROW_SIZE, 2},
    };
    // Exact comparison is fine here: the expected defaults are small whole numbers, which a double
    // holds exactly.
    for (const auto& number : numbers) {
        PropValue value = Get(number.index);
        EXPECT_EQ(value.kind, PROP_TYPE_DOUBLE);
        EXPECT_EQ(value.GetDouble(), number.expected) << "index " << number.index;
    }
    for (int index :
         {PROP_LINE_STYLE, PROP_LINE_COLOR, PROP_START_ARROW, PROP_END_ARROW, PROP_TEXT_COLOR,
          PROP_ITALIC, PROP_BOLD, PROP_UNDERLINE, PROP_FRAMED, PROP_FILL_MODE}) {
        PropValue value = Get(index);
        EXPECT_EQ(value.kind, PROP_TYPE_INT);
        EXPECT_EQ(value.GetInt(), 0) << "index " << index;
    }
    // Relies on the indices between these two being consecutive and all of object kind. A new
    // index placed between them is tested here too.
    for (int index = PROP_SIZE_STYLE; index <= PROP_ANGLE_FORMAT; ++index)
        EXPECT_EQ(Get(index).kind, PROP_TYPE_OBJECT);
    PropValue face = Get(PROP_FACE_COLOR);
    EXPECT_EQ(face.kind, PROP_TYPE_OBJECT);
    // Having no face colour is a held value, a null object, and differs from an index the store
    // refuses.
    EXPECT_EQ(face.GetObject(), nullptr);
    PropValue font = Get(PROP_FONT_NAME);
    EXPECT_EQ(font.kind, PROP_TYPE_STRING);
    // The store hands out the name in code page 932, so it is converted before it meets the UTF-8
    // literal.
    EXPECT_EQ(plat::Cp932ToUtf8(font.GetString()), "ＭＳ ゴシック");

    // Not held: the text angle, the alignments, names; and the zoom without a view.
    PropValue untouched;
    // These bypass Get, which expects the answer 1.
    for (int index : {PROP_TEXT_ANGLE, PROP_STRIKEOUT, PROP_HALIGN, PROP_STYLE_NAME, 36,
                      PROP_LAYER_NAME, PROP_VIEW_ZOOM, 40, -1})
        EXPECT_EQ(GetCurrentAttribute(index, &untouched), 0) << "index " << index;
}

TEST_F(CurrentAttributesTest, StoredZeroWidthRatioReadsAsOne) {
    // The text must be in the profile before Load, which is where it is read and corrected. A
    // ratio of 0 becomes 1 and a height that is not a number becomes the default 4.
    plat::WriteProfileString(kAttributeSection, "FontWidthScale", "0");
    plat::WriteProfileString(kAttributeSection, "FontHeight", "nan");
    GetCurrentAttributes().Load();
    EXPECT_EQ(Get(PROP_FONT_WIDTH_SCALE).GetDouble(), 1);
    EXPECT_EQ(Get(PROP_FONT_HEIGHT).GetDouble(), 4);
}

TEST_F(CurrentAttributesTest, SetTakesOnlyTheKindOfTheIndex) {
    GetCurrentAttributes().Load();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows run in order against one store. An integer is not widened for a double index, a
    // double is not cut down for an integer one, and a numeric 0 does not pass as a null object.
    const struct {
        int index;
        PropValue value;
        int result;
    } cases[] = {
        {PROP_LINE_WIDTH, PropValue::FromDouble(0.35), 1},
        {PROP_LINE_WIDTH, PropValue::FromInt(1), 0},
        {PROP_LINE_WIDTH, PropValue::FromDouble(nan), 0},
        {PROP_FONT_HEIGHT, PropValue::FromDouble(INFINITY), 0},
        {PROP_LINE_COLOR, PropValue::FromInt(0x0000ff), 1},
        {PROP_LINE_COLOR, PropValue::FromDouble(255), 0},
        {PROP_FONT_NAME, PropValue::FromString("Arial"), 1},
        {PROP_FONT_NAME, PropValue::FromString(nullptr), 0},
        {PROP_FONT_NAME, PropValue::FromInt(0), 0},
        {PROP_FACE_COLOR, PropValue::FromInt(0), 0},
        {PROP_ITALIC, PropValue::FromDouble(1), 0},
        {PROP_HALIGN, PropValue::FromInt(1), 0},
        {40, PropValue::FromInt(1), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetCurrentAttribute(c.index, &c.value), c.result) << "index " << c.index;
    // The refused rows came after the accepted ones for the same index, so these reads show that a
    // refusal changes nothing.
    EXPECT_EQ(Get(PROP_LINE_WIDTH).GetDouble(), 0.35);
    EXPECT_EQ(Get(PROP_LINE_COLOR).GetInt(), 0x0000ff);
    EXPECT_STREQ(Get(PROP_FONT_NAME).GetString(), "Arial");
    EXPECT_EQ(Get(PROP_FONT_HEIGHT).GetDouble(), 4);
}

TEST_F(CurrentAttributesTest, TextStyleAttributesAreBitsOfOneWord) {
    GetCurrentAttributes().Load();
    // Any nonzero number means on: 5 is binary 101, yet italic reads back as 1 and bold stays 0.
    EXPECT_EQ(SetInt(PROP_ITALIC, 5), 1);
    EXPECT_EQ(SetInt(PROP_FRAMED, 1), 1);
    EXPECT_EQ(Get(PROP_ITALIC).GetInt(), 1);
    EXPECT_EQ(Get(PROP_BOLD).GetInt(), 0);
    EXPECT_EQ(Get(PROP_FRAMED).GetInt(), 1);
    // Clearing one attribute must mask out its own bit only, so framed stays set.
    EXPECT_EQ(SetInt(PROP_ITALIC, 0), 1);
    EXPECT_EQ(Get(PROP_ITALIC).GetInt(), 0);
    EXPECT_EQ(Get(PROP_FRAMED).GetInt(), 1);
}

TEST_F(CurrentAttributesTest, ObjectsAreReferencedAndMustBeOfTheIndexType) {
    GetCurrentAttributes().Load();
    CObjectPtr<CFaceColor> face(new CFaceColor(0x00ff00u));
    EXPECT_EQ(SetObject(PROP_FACE_COLOR, face.Get()), 1);
    // One reference belongs to the local pointer and one to the store.
    EXPECT_EQ(face->GetRefCount(), 2);
    EXPECT_EQ(Get(PROP_FACE_COLOR).GetObject(), face.Get());
    EXPECT_EQ(GetCurrentAttributes().GetFaceColor(), face.Get());

    CObjectPtr<CCadLayer> layer(new CCadLayer("L"));
    // The layer has the wrong class for both indices, and the face colour is a proper object at
    // the wrong index. A refusal must take no reference, so the layer's count stays at 1.
    EXPECT_EQ(SetObject(PROP_FACE_COLOR, layer.Get()), 0);
    EXPECT_EQ(SetObject(PROP_SIZE_STYLE, layer.Get()), 0);
    EXPECT_EQ(SetObject(PROP_SIZE_STYLE, face.Get()), 0);
    EXPECT_EQ(layer->GetRefCount(), 1);
    EXPECT_EQ(Get(PROP_FACE_COLOR).GetObject(), face.Get());

    // Null is accepted as no colour, and the store lets go of its reference: the count drops from
    // 2 to 1.
    EXPECT_EQ(SetObject(PROP_FACE_COLOR, nullptr), 1);
    EXPECT_EQ(face->GetRefCount(), 1);
    PropValue none = Get(PROP_FACE_COLOR);
    EXPECT_EQ(none.GetObject(), nullptr);
}

// These live outside the test so that the callbacks can reach them without captures. They outlast
// a test, so a test must set both before relying on them.
double g_viewZoom = 1;
bool g_hasView = true;

TEST_F(CurrentAttributesTest, ZoomGoesToTheCurrentViewWhenPositive) {
    SetViewZoomAccess({[](double* zoom) {
                           *zoom = g_viewZoom;
                           // The zoom is written either way; the result alone tells whether there
                           // is a view.
                           return g_hasView ? 1 : 0;
                       },
                       [](double zoom) {
                           g_viewZoom = zoom;
                           return g_hasView ? 1 : 0;
                       }});
    g_viewZoom = 1.25;
    g_hasView = true;
    // The attribute is a percentage and the view takes a factor: 1.25 reads as 125, and setting 50
    // hands the view 0.5.
    EXPECT_EQ(Get(PROP_VIEW_ZOOM).GetDouble(), 125);
    EXPECT_EQ(SetDouble(PROP_VIEW_ZOOM, 50), 1);
    EXPECT_EQ(g_viewZoom, 0.5);
    // Zero, negative, infinite and NaN zooms must be turned away before the callback runs, or
    // g_viewZoom would no longer be 0.5.
    for (double refused : {0.0, -100.0, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(SetDouble(PROP_VIEW_ZOOM, refused), 0) << refused;
    EXPECT_EQ(g_viewZoom, 0.5);

    g_hasView = false;
    PropValue value;
    // With callbacks installed but no view behind them, their 0 must be passed on to the caller.
    EXPECT_EQ(GetCurrentAttribute(PROP_VIEW_ZOOM, &value), 0);
    EXPECT_EQ(SetDouble(PROP_VIEW_ZOOM, 200), 0);
}

TEST_F(CurrentAttributesTest, KeptValuesSurviveSaveAndLoad) {
    GetCurrentAttributes().Load();
    const std::string gothic = plat::Utf8ToCp932("ＭＳ 明朝");
    const PropValue font = PropValue::FromString(gothic.c_str());
    ASSERT_EQ(SetCurrentAttribute(PROP_FONT_NAME, &font), 1);
    SetDouble(PROP_FONT_HEIGHT, 7.25);
    SetDouble(PROP_FONT_WIDTH_SCALE, 0.8);
    SetDouble(PROP_START_ARROW_SIZE, 3);
    SetDouble(PROP_END_ARROW_SIZE, 1.5);
    SetDouble(PROP_LINE_WIDTH, 0.5);
    // Width and colour get values other than their defaults before Save, so the zeros read after
    // Load show that they were not stored.
    SetInt(PROP_LINE_COLOR, 0xff);
    GetCurrentAttributes().Save();

    // The profile is UTF-8 on disk.
    EXPECT_NE(ProfileText().find("FontName=ＭＳ 明朝"), std::string::npos);

    GetCurrentAttributes().Load();
    EXPECT_EQ(Get(PROP_FONT_NAME).GetString(), gothic);
    EXPECT_EQ(Get(PROP_FONT_HEIGHT).GetDouble(), 7.25);
    // 0.8 has no exact binary form, so this equality needs the profile text to carry enough digits
    // to give back the same double.
    EXPECT_EQ(Get(PROP_FONT_WIDTH_SCALE).GetDouble(), 0.8);
    EXPECT_EQ(Get(PROP_START_ARROW_SIZE).GetDouble(), 3);
    EXPECT_EQ(Get(PROP_END_ARROW_SIZE).GetDouble(), 1.5);
    // Not kept between runs.
    EXPECT_EQ(Get(PROP_LINE_WIDTH).GetDouble(), 0);
    EXPECT_EQ(Get(PROP_LINE_COLOR).GetInt(), 0);
}

TEST_F(CurrentAttributesTest, LongFontNameIsCutAtAWholeCharacter) {
    // The name is one byte short of the limit when a character of two bytes in code page 932
    // follows. A cut exactly at the limit would keep half of it, so the whole character is dropped
    // and only the run of 'a' remains.
    std::string name(kMaxFontNameLength - 1, 'a');
    name += plat::Utf8ToCp932("体") + "tail";
    const PropValue value = PropValue::FromString(name.c_str());
    EXPECT_EQ(SetCurrentAttribute(PROP_FONT_NAME, &value), 1);
    EXPECT_EQ(GetCurrentAttributes().GetFontName(), std::string(kMaxFontNameLength - 1, 'a'));
}

TEST_F(CurrentAttributesTest, LayersKeepAndRestoreLineColourAndStyleThroughTheStore) {
    GetCurrentAttributes().Load();
    CObjectPtr<CCadLayer> layer(new CCadLayer("L"));
    SetInt(PROP_LINE_COLOR, 0x123456);
    SetInt(PROP_LINE_STYLE, 3);
    EXPECT_EQ(layer->SaveAttributes(), 1);
    // The store is cleared in between, so the values read at the end can only have come from the
    // layer.
    SetInt(PROP_LINE_COLOR, 0);
    SetInt(PROP_LINE_STYLE, 0);
    EXPECT_EQ(layer->RestoreAttributes(), 1);
    EXPECT_EQ(Get(PROP_LINE_COLOR).GetInt(), 0x123456);
    EXPECT_EQ(Get(PROP_LINE_STYLE).GetInt(), 3);
}

} // namespace
