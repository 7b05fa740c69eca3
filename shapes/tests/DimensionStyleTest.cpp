/*
 * Checks the linear, radius and diameter dimension styles through each form they take: packed data
 * block, keyed text in a drawing and profile entries. Sample blocks are turned into style objects,
 * written out, read back and compared with the styles' own equality, which allows a small
 * tolerance, so exact text is compared as well. In keyed text, lengths are divided by the
 * document's factor on writing and multiplied by it on reading, while arrowhead sizes stay as they
 * are. Constructor defaults and profile defaults are different sets, each with its own test. The
 * profile tests share one redirected path, restored when each test ends.
 */
#include "shapes/DimensionStyle.h"

#include "core/ObjectManager.h"
#include "core/tests/TestDocument.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "shapes/SizeFormat.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The reals of the packed style blocks are not 8-byte aligned, so the checks take them by
// value (unary +) rather than binding references to them.

namespace {

// Its first character takes two bytes in CP932, which the name-cutting test depends on.
const std::string kGothic = plat::Utf8ToCp932("ＭＳ ゴシック");

// Start and end arrowheads get different kinds and sizes, so code that swaps the two ends cannot
// pass a round trip.
SizeStyleData SampleSizeData() {
    SizeStyleData data;
    data.startArrowKind = 1;
    data.endArrowKind = 2;
    data.startArrowSize = 1.5;
    data.endArrowSize = 2.5;
    data.lineGap = 1;
    data.lineJut = 2;
    data.lineDrop = 2.25;
    data.textGap = 0.5;
    data.fontHeight = 3;
    data.fontWidthScale = 0.8;
    SetStyleFontName(data.fontName, kGothic);
    return data;
}

// The width scale keeps its default, because the profile test compares the whole style and a scale
// is not expected to survive saving. The flag is 1 so that its loss would show against the default
// of 0.
RadiusStyleData SampleRadiusData() {
    RadiusStyleData data;
    data.arrowKind = 5;
    data.arrowSize = 2;
    data.lineJut = 4;
    data.textGap = 1;
    data.fontHeight = 2.5;
    data.flag = 1;
    SetStyleFontName(data.fontName, "Arial");
    return data;
}

// As with the radius sample, the width scale stays at its default for the profile round trip.
DiameterStyleData SampleDiameterData() {
    DiameterStyleData data;
    data.startArrowKind = 2;
    data.endArrowKind = 3;
    data.startArrowSize = 1;
    data.endArrowSize = 4;
    data.lineJut = 6;
    data.textGap = 0.25;
    data.fontHeight = 5;
    SetStyleFontName(data.fontName, "Arial");
    return data;
}

// The result is the body alone, without the surrounding brackets; callers add them before reading
// it back.
std::string Written(const CCadObject& style, CCadDocument* document) {
    return WrittenBytes([&](plat::Archive& archive) { style.WriteText(document, archive); });
}

// Reads text, which holds the body with its brackets, into style; the outcome of reading.
int ReadInto(CCadObject& style, std::string_view text, CCadDocument* document) {
    TextSource source(text);
    return ReadOutcome([&] { style.ReadText(document, source.archive, source.lexer); });
}

// A failed read is reported but the partly filled style is still returned, so the caller's checks
// go on. A fatal assertion is not possible here, as GoogleTest allows those only in functions that
// return void.
template <class Style>
CObjectPtr<Style> ReadNew(std::string_view text, CCadDocument* document) {
    CObjectPtr<Style> style(new Style);
    EXPECT_EQ(ReadInto(*style, text, document), kReadOk) << text;
    return style;
}

TEST(DimensionStyleTest, DefaultsAndBlockLayout) {
    CSizeStyle size;
    // A reference into the style rather than a snapshot, like the one for the radius style below,
    // which is expected to show the values set later through SetData.
    const SizeStyleData& s = size.GetValues();
    EXPECT_EQ(size.GetDataSize(), 120);
    EXPECT_EQ(s.startArrowKind, 0);
    EXPECT_EQ(s.endArrowKind, 0);
    EXPECT_EQ(+s.startArrowSize, 3.0);
    EXPECT_EQ(+s.endArrowSize, 3.0);
    EXPECT_EQ(+s.lineGap, 3.0);
    EXPECT_EQ(+s.lineJut, 10.0);
    EXPECT_EQ(+s.lineDrop, 3.0);
    EXPECT_EQ(+s.textGap, 0.0);
    EXPECT_EQ(+s.fontHeight, 3.0);
    EXPECT_EQ(+s.fontWidthScale, 0.0);
    EXPECT_EQ(GetStyleFontName(s.fontName), "");

    CRadiusStyle radius;
    const RadiusStyleData& r = radius.GetValues();
    // The kind takes 4 bytes and five reals take 40, which puts the flag at offset 44. The font
    // name starts at 60 and its 32 bytes end the block at 92.
    EXPECT_EQ(radius.GetDataSize(), 92);
    EXPECT_EQ(r.arrowKind, 0);
    EXPECT_EQ(+r.arrowSize, 3.0);
    EXPECT_EQ(+r.lineJut, 10.0);
    EXPECT_EQ(+r.fontHeight, 3.0);
    EXPECT_EQ(r.flag, 0);

    CDiameterStyle diameter;
    EXPECT_EQ(diameter.GetDataSize(), 104);
    EXPECT_EQ(+diameter.GetValues().lineJut, 10.0);
    EXPECT_EQ(+diameter.GetValues().endArrowSize, 3.0);

    // The radius block puts its arrow size right after the 4-byte kind.
    unsigned char bytes[92] = {};
    const int32_t kind = 4;
    const double arrowSize = 2.5;
    const int32_t flag = 1;
    std::memcpy(bytes, &kind, 4);
    std::memcpy(bytes + 4, &arrowSize, 8);
    std::memcpy(bytes + 44, &flag, 4);
    // The name is copied without a terminator; the zero-filled array supplies it.
    std::memcpy(bytes + 60, "Arial", 5);
    EXPECT_EQ(radius.SetData(sizeof bytes, bytes), 92);
    EXPECT_EQ(r.arrowKind, 4);
    EXPECT_EQ(+r.arrowSize, 2.5);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(GetStyleFontName(r.fontName), "Arial");
    unsigned char back[92] = {};
    EXPECT_EQ(radius.GetData(92, back), 92);
    // Comparing the raw bytes also covers those that no field check above looks at.
    EXPECT_EQ(std::memcmp(bytes, back, 92), 0);
}

TEST(DimensionStyleTest, DataBlocksAreBoundedAndFontNamesStayInTheirField) {
    // A block longer than the style's is read no further than the block; GetData clamps.
    std::vector<char> longBlock(200, 'x');
    CDiameterStyle diameter;
    // 200 bytes are offered but the return value is the style's own size, 104. The reals now hold
    // meaningless values, so only the name is looked at.
    EXPECT_EQ(diameter.SetData(static_cast<int>(longBlock.size()), longBlock.data()), 104);
    // The unterminated name of 'x' bytes is cut to 31 bytes.
    EXPECT_EQ(GetStyleFontName(diameter.GetValues().fontName), std::string(31, 'x'));
    std::vector<char> out(200, 0);
    EXPECT_EQ(diameter.GetData(200, out.data()), 104);
    // Size 0 with a null buffer is a pure size query.
    EXPECT_EQ(diameter.GetData(0, nullptr), 104);
    // The byte just behind the block is still zero, so the larger buffer was not filled past 104.
    EXPECT_EQ(out[104], 0);

    // A short block changes only what it covers.
    CSizeStyle size;
    const int32_t kind = 3;
    // The return value is the full block size again, not the 4 bytes taken in. Those 4 bytes cover
    // the start kind alone, so the end kind keeps its default.
    EXPECT_EQ(size.SetData(4, &kind), 120);
    EXPECT_EQ(size.GetValues().startArrowKind, 3);
    EXPECT_EQ(size.GetValues().endArrowKind, 0);

    // A long CP932 name is cut at a whole character.
    std::string name(30, 'a');
    name += kGothic;
    // The field holds 31 bytes of text and a terminator. After 30 letters one byte is left, too
    // little for the two-byte character that follows, so the cut falls at 30.
    char field[kStyleFontNameBytes];
    SetStyleFontName(field, name);
    EXPECT_EQ(GetStyleFontName(field), std::string(30, 'a'));
}

// Objects can be made by type id with a data block or by type name without one. Both routes have
// to lead to the same class, so the name and id of each result are checked together.
TEST(DimensionStyleTest, FactoryMakesEachKindFromItsBlock) {
    const SizeStyleData sizeData = SampleSizeData();
    CObjectPtr<CCadObject> size =
        GetObjectManager().CreateById(kTypeSizeStyle, sizeof sizeData, &sizeData);
    ASSERT_TRUE(size);
    EXPECT_STREQ(size->GetTypeName(), "SIZESTYLE");
    EXPECT_EQ(size->ParametersInfo(OBJPI_GET_TYPE, nullptr, 0), kTypeSizeStyle);
    CSizeStyle expected(sizeData);
    EXPECT_EQ(expected.IsEqual(size.Get()), 1);

    const struct {
        const char* name;
        int id;
    } kinds[] = {{"RADIUSSTYLE", kTypeRadiusStyle},
                 {"DIAMETERSTYLE", kTypeDiameterStyle},
                 {"SIZEFORMAT", kTypeSizeFormat}};
    for (const auto& kind : kinds) {
        // Size 0 and a null block ask for an object with its default values.
        CObjectPtr<CCadObject> object = GetObjectManager().CreateByName(kind.name, 0, nullptr);
        ASSERT_TRUE(object) << kind.name;
        EXPECT_EQ(object->GetTypeId(), kind.id);
        EXPECT_STREQ(object->GetTypeName(), kind.name);
    }
}

TEST(DimensionStyleTest, EqualityComparesEveryFieldAndRefusesOtherClasses) {
    CObjectPtr<CSizeStyle> size(new CSizeStyle(SampleSizeData()));
    CObjectPtr<CCadObject> clone(size->Clone());
    EXPECT_EQ(size->IsEqual(clone.Get()), 1);
    EXPECT_EQ(+static_cast<CSizeStyle*>(clone.Get())->GetValues().fontWidthScale, 0.8);

    // Each copy gets one change, and the index in the failure message tells which one the
    // comparison overlooked.
    std::vector<SizeStyleData> changed(8, SampleSizeData());
    changed[0].startArrowKind = 3;
    changed[1].endArrowSize = 2.6;
    // A difference of 0.001 must count, while the 0.00005 used further down must not; the
    // tolerance lies between the two.
    changed[2].lineGap = 1.001;
    changed[3].lineDrop = 0;
    changed[4].textGap = 0.6;
    changed[5].fontWidthScale = 1;
    SetStyleFontName(changed[6].fontName, "Arial");
    changed[7].fontHeight = 3.5;
    for (size_t i = 0; i < changed.size(); ++i) {
        CObjectPtr<CSizeStyle> other(new CSizeStyle(changed[i]));
        EXPECT_EQ(size->IsEqual(other.Get()), 0) << "field " << i;
    }
    SizeStyleData within = SampleSizeData();
    within.lineGap += 0.00005;
    CObjectPtr<CSizeStyle> close(new CSizeStyle(within));
    EXPECT_EQ(size->IsEqual(close.Get()), 1);

    // Same layout but another class, and other kinds altogether.
    CObjectPtr<CRadiusStyle> radius(new CRadiusStyle(SampleRadiusData()));
    CObjectPtr<CDiameterStyle> diameter(new CDiameterStyle(SampleDiameterData()));
    CObjectPtr<CFormatStyle> format(new CFormatStyle);
    // Every style has its own layout, so the class must be settled before any field is compared.
    // Several pairs are tried with different classes on the left, since each class has to make
    // that check itself.
    EXPECT_EQ(size->IsEqual(radius.Get()), 0);
    EXPECT_EQ(size->IsEqual(format.Get()), 0);
    EXPECT_EQ(size->IsEqual(nullptr), 0);
    EXPECT_EQ(diameter->IsEqual(size.Get()), 0);
    EXPECT_EQ(radius->IsEqual(diameter.Get()), 0);
    EXPECT_EQ(format->IsEqual(radius.Get()), 0);

    // The radius flag decides how the dimension draws, so it takes part.
    RadiusStyleData flagged = SampleRadiusData();
    flagged.flag = 0;
    CObjectPtr<CRadiusStyle> unflagged(new CRadiusStyle(flagged));
    EXPECT_EQ(radius->IsEqual(unflagged.Get()), 0);
    CObjectPtr<CCadObject> radiusClone(radius->Clone());
    EXPECT_EQ(radius->IsEqual(radiusClone.Get()), 1);
    CObjectPtr<CCadObject> diameterClone(diameter->Clone());
    EXPECT_EQ(diameter->IsEqual(diameterClone.Get()), 1);
}

TEST(DimensionStyleFileTest, LinearStyleWritesScaledLengthsAndReadsBackEqual) {
    const std::string font = "FONTNAME(\"" + kGothic + "\")";
    const struct {
        // With factor 0.5 a line gap of 1 is written as 2 and a font height of 3 as 6: the font
        // height counts as a length, the width scale does not.
        double factor;
        std::string expected;
    } cases[] = {
        {1, "LINEGAP(1)LINEJUT(2)LINEDROP(2.25)TEXTGAP(0.5)" + font +
                "FONTHEIGHT(3)FONTWIDTHSCALE(0.8)SA(ID(1)SIZE(1.5))EA(ID(2)SIZE(2.5))"},
        // Lengths divided by the factor; arrowhead sizes and the width scale as they are.
        {0.5, "LINEGAP(2)LINEJUT(4)LINEDROP(4.5)TEXTGAP(1)" + font +
                  "FONTHEIGHT(6)FONTWIDTHSCALE(0.8)SA(ID(1)SIZE(1.5))EA(ID(2)SIZE(2.5))"},
    };
    const CSizeStyle style(SampleSizeData());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        CScaleTestDocument document(c.factor);
        const std::string text = Written(style, &document);
        EXPECT_EQ(text, c.expected);
        // Reading needs the same document as writing, since its factor is what turns the written 2
        // back into a gap of 1.
        const CObjectPtr<CSizeStyle> read = ReadNew<CSizeStyle>("(" + text + ")", &document);
        EXPECT_EQ(style.IsEqual(read.Get()), 1);
        // Writing the style again must give identical text. This catches small drift that the
        // tolerance of the equality check would let through.
        EXPECT_EQ(Written(*read, &document), text);
    }
}

TEST(DimensionStyleFileTest, RadiusAndDiameterStylesRoundTrip) {
    // Factor 2 halves the lengths: the radius line jut goes from 4 to 2 and its font height from
    // 2.5 to 1.25, while its arrow size of 2 stays.
    CScaleTestDocument document(2);
    const CRadiusStyle radius(SampleRadiusData());
    const std::string radiusText = Written(radius, &document);
    EXPECT_EQ(radiusText, "LINEJUT(2)TEXTGAP(0.5)FONTNAME(\"Arial\")FONTHEIGHT(1.25)"
                          "ARROW(ID(5)SIZE(2))FLAG(1)");
    // The temporary pointer object lives until the end of the full expression, so the raw pointer
    // taken from it stays valid during the comparison.
    EXPECT_EQ(radius.IsEqual(ReadNew<CRadiusStyle>("(" + radiusText + ")", &document).Get()), 1);

    const CDiameterStyle diameter(SampleDiameterData());
    const std::string diameterText = Written(diameter, &document);
    // A diameter style has two arrowheads and writes them under SA and EA; the radius style has
    // one and uses ARROW.
    EXPECT_EQ(diameterText, "LINEJUT(3)TEXTGAP(0.125)FONTNAME(\"Arial\")FONTHEIGHT(2.5)"
                            "SA(ID(2)SIZE(1))EA(ID(3)SIZE(4))");
    EXPECT_EQ(diameter.IsEqual(ReadNew<CDiameterStyle>("(" + diameterText + ")", &document).Get()),
              1);
}

TEST(DimensionStyleFileTest, OptionalKeysAndOlderForms) {
    CScaleTestDocument document;
    // Kinds 0 write no arrowheads, width scales 0 and 1 are not written.
    for (double widthScale : {0.0, 1.0, 0.99995}) {
        SizeStyleData data;
        // 0.99995 is within 0.00005 of 1 and so counts as 1, which leaves the key out.
        data.fontWidthScale = widthScale;
        const std::string text = Written(CSizeStyle(data), &document);
        EXPECT_EQ(text, "LINEGAP(3)LINEJUT(10)LINEDROP(3)TEXTGAP(0)FONTNAME(\"\")FONTHEIGHT(3)")
            << widthScale;
        const CObjectPtr<CSizeStyle> read = ReadNew<CSizeStyle>("(" + text + ")", &document);
        EXPECT_EQ(read->GetValues().startArrowKind, 0);
        EXPECT_EQ(read->GetValues().endArrowKind, 0);
    }
    RadiusStyleData noArrow;
    // The flag is written even when it is 0, unlike the arrowhead, which is left out for kind 0.
    EXPECT_EQ(Written(CRadiusStyle(noArrow), &document),
              "LINEJUT(10)TEXTGAP(0)FONTNAME(\"\")FONTHEIGHT(3)FLAG(0)");

    // ARROW of an older linear style sets both ends; SIZE missing gives size 0; other keys
    // are skipped with their values, in any order.
    const CObjectPtr<CSizeStyle> older = ReadNew<CSizeStyle>(
        "(UNKNOWN(A(1)B(\"x\"))ARROW(ID(2)SIZE(2.5))TEXTGAP(1)LINEGAP(0.5))", &document);
    EXPECT_EQ(older->GetValues().startArrowKind, 2);
    EXPECT_EQ(older->GetValues().endArrowKind, 2);
    EXPECT_EQ(+older->GetValues().startArrowSize, 2.5);
    EXPECT_EQ(+older->GetValues().endArrowSize, 2.5);
    EXPECT_EQ(+older->GetValues().lineGap, 0.5);
    // A key that does not occur leaves the constructor's default in place.
    EXPECT_EQ(+older->GetValues().lineJut, 10);
    const CObjectPtr<CDiameterStyle> noSize =
        ReadNew<CDiameterStyle>("(EA(ID(4))SA(SIZE(2)))", &document);
    EXPECT_EQ(noSize->GetValues().endArrowKind, 4);
    // The size becomes 0, not the constructor's 3: an arrowhead entry replaces the size even if it
    // gives none.
    EXPECT_EQ(+noSize->GetValues().endArrowSize, 0);
    // Without an ID the kind is 0, although a size was read for that end.
    EXPECT_EQ(noSize->GetValues().startArrowKind, 0);
    EXPECT_EQ(+noSize->GetValues().startArrowSize, 2);

    // A long font name from a file is cut inside the field.
    const CObjectPtr<CRadiusStyle> longName =
        ReadNew<CRadiusStyle>("(FONTNAME(\"" + std::string(40, 'n') + "\"))", &document);
    EXPECT_EQ(GetStyleFontName(longName->GetValues().fontName), std::string(31, 'n'));
}

TEST(DimensionStyleFileTest, MalformedBlocksFailAndKeepWhatWasRead) {
    CScaleTestDocument document;
    // In order: no opening bracket, a number where a key belongs, a comma between entries, and a
    // number too large for a double. Reading stops at the fault and keeps the keys already taken
    // in.
    const struct {
        const char* text;
        int outcome;
    } cases[] = {
        {"LINEGAP(1))", plat::ArchiveException::kMalformed},
        {"(LINEGAP(1)5)", plat::ArchiveException::kMalformed},
        {"(LINEGAP(1),)", plat::ArchiveException::kMalformed},
        {"(LINEGAP(1)LINEJUT(1e999))", plat::ArchiveException::kMalformed},
    };
    for (const auto& c : cases) {
        CSizeStyle style;
        EXPECT_EQ(ReadInto(style, c.text, &document), c.outcome) << c.text;
        // Only the missing opening bracket stops before the first key.
        const double expectedGap = c.text[0] == '(' ? 1 : 3;
        EXPECT_EQ(+style.GetValues().lineGap, expectedGap) << c.text;
        // The overflowing LINEJUT is refused before it is stored, so the default of 10 remains.
        EXPECT_EQ(+style.GetValues().lineJut, 10) << c.text;
    }
    // A length that the paper scale takes beyond the reals is refused too.
    CScaleTestDocument huge(1e300);
    CRadiusStyle radius;
    // Reading multiplies by the factor: 1e10 times 1e300 is 1e310, above the double limit of about
    // 1.8e308. The number in the text is valid by itself, so the check has to come after scaling.
    EXPECT_EQ(ReadInto(radius, "(TEXTGAP(1e10))", &huge), plat::ArchiveException::kMalformed);
    EXPECT_EQ(+radius.GetValues().textGap, 0);
}

// Gives each test an empty profile of its own. The constructor body may use the folder because
// members are built before it runs, and the destructor restores the path while the folder still
// exists.
class DimensionStyleProfileTest : public testing::Test {
protected:
    DimensionStyleProfileTest() : m_previousPath(plat::GetProfilePath()) {
        plat::SetProfilePath(ProfilePath());
    }
    ~DimensionStyleProfileTest() override { plat::SetProfilePath(m_previousPath); }
    std::string ProfilePath() const { return m_folder.filePath("profile.ini").toStdString(); }
    std::string ProfileText() const {
        QFile file(QString::fromStdString(ProfilePath()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    static constexpr const char* kSection = "Attribute\\SizeStyle";

private:
    QTemporaryDir m_folder;
    std::string m_previousPath;
};

TEST_F(DimensionStyleProfileTest, EmptyProfileGivesTheProfileDefaults) {
    // Starts from the sample so that leftovers would show: its width scale of 0.8, for instance,
    // has to become 0.
    CSizeStyle size(SampleSizeData());
    size.LoadProfile(kSection);
    const SizeStyleData& s = size.GetValues();
    EXPECT_EQ(+s.lineGap, 1);
    // Differs from the constructor's 10, as the profile has its own defaults; likewise the
    // arrowhead kind is 1 here and 0 in a new style.
    EXPECT_EQ(+s.lineJut, 2);
    EXPECT_EQ(+s.lineDrop, 2);
    EXPECT_EQ(+s.textGap, 0);
    EXPECT_EQ(GetStyleFontName(s.fontName), kGothic);
    EXPECT_EQ(+s.fontHeight, 3);
    EXPECT_EQ(+s.fontWidthScale, 0);
    EXPECT_EQ(s.startArrowKind, 1);
    EXPECT_EQ(s.endArrowKind, 1);
    EXPECT_EQ(+s.startArrowSize, 1.5);
    EXPECT_EQ(+s.endArrowSize, 1.5);

    CRadiusStyle radius(SampleRadiusData());
    radius.LoadProfile("Attribute\\RadiusStyle");
    const RadiusStyleData& r = radius.GetValues();
    EXPECT_EQ(+r.lineJut, 2);
    EXPECT_EQ(+r.textGap, 0);
    EXPECT_EQ(+r.fontHeight, 3);
    EXPECT_EQ(+r.fontWidthScale, 0);
    EXPECT_EQ(r.arrowKind, 1);
    EXPECT_EQ(+r.arrowSize, 1.5);
    // The sample's flag was 1, so the missing entry must actively reset it.
    EXPECT_EQ(r.flag, 0);

    CDiameterStyle diameter(SampleDiameterData());
    diameter.LoadProfile("Attribute\\DiameterStyle");
    EXPECT_EQ(+diameter.GetValues().lineJut, 2);
    EXPECT_EQ(+diameter.GetValues().textGap, 0);
    EXPECT_EQ(diameter.GetValues().endArrowKind, 1);
    EXPECT_EQ(+diameter.GetValues().startArrowSize, 1.5);
}

// All four distances share one comma-separated entry, in the order line gap, line jut, line drop,
// text gap.
TEST_F(DimensionStyleProfileTest, GapsAreReadPieceByPiece) {
    const struct {
        const char* gaps;
        // Once the entry exists, a piece that is missing, empty or not a finite number counts as 0
        // and does not fall back to the default: "1.5" gives a line jut of 0, not 2. A fifth piece
        // is ignored, and blanks around a number do no harm.
        double expected[4];
    } cases[] = {
        {"1.5", {1.5, 0, 0, 0}},
        {"1,2,3,4,5", {1, 2, 3, 4}},
        {"1,,x,nan", {1, 0, 0, 0}},
        {" 2.5 ,0.25", {2.5, 0.25, 0, 0}},
    };
    for (const auto& c : cases) {
        // Each row overwrites the same entry, so the rows do not affect one another.
        plat::WriteProfileString(kSection, "Gaps", c.gaps);
        CSizeStyle style;
        style.LoadProfile(kSection);
        const SizeStyleData& s = style.GetValues();
        EXPECT_EQ(+s.lineGap, c.expected[0]) << c.gaps;
        EXPECT_EQ(+s.lineJut, c.expected[1]) << c.gaps;
        EXPECT_EQ(+s.lineDrop, c.expected[2]) << c.gaps;
        EXPECT_EQ(+s.textGap, c.expected[3]) << c.gaps;
    }
}

TEST_F(DimensionStyleProfileTest, StylesSurviveSaveAndLoadExceptTheWidthScale) {
    // The end arrowhead kind defaults to the start kind read.
    plat::WriteProfileString(kSection, "StartArrow\\Name", "6");
    CSizeStyle follows;
    follows.LoadProfile(kSection);
    // An end kind of 6 shows that the fallback is the start kind just read, not the fixed default
    // of 1.
    EXPECT_EQ(follows.GetValues().endArrowKind, 6);

    SizeStyleData sizeData = SampleSizeData();
    const CSizeStyle size(sizeData);
    // Saving also has to replace the start kind of 6 written above, or the comparison after
    // loading would fail.
    size.SaveProfile(kSection);
    EXPECT_NE(ProfileText().find("Gaps=1,2,2.25,0.5"), std::string::npos);
    EXPECT_NE(ProfileText().find("FontName=ＭＳ ゴシック"), std::string::npos);
    EXPECT_EQ(plat::GetProfileString(kSection, "EndArrow\\Name"), "2");
    CSizeStyle sizeRead;
    sizeRead.LoadProfile(kSection);
    // The expected block drops its scale of 0.8, because loading sets the width scale to 0.
    sizeData.fontWidthScale = 0;
    EXPECT_EQ(CSizeStyle(sizeData).IsEqual(&sizeRead), 1);

    const CRadiusStyle radius(SampleRadiusData());
    radius.SaveProfile("Attribute\\RadiusStyle");
    // A radius style has just two distances in this entry, line jut and then text gap, so a
    // position does not mean the same as in a linear style.
    EXPECT_EQ(plat::GetProfileString("Attribute\\RadiusStyle", "Gaps"), "4,1");
    EXPECT_EQ(plat::GetProfileString("Attribute\\RadiusStyle", "Flag"), "1");
    CRadiusStyle radiusRead;
    radiusRead.LoadProfile("Attribute\\RadiusStyle");
    EXPECT_EQ(radius.IsEqual(&radiusRead), 1);

    const CDiameterStyle diameter(SampleDiameterData());
    diameter.SaveProfile("Attribute\\DiameterStyle");
    CDiameterStyle diameterRead;
    diameterRead.LoadProfile("Attribute\\DiameterStyle");
    EXPECT_EQ(diameter.IsEqual(&diameterRead), 1);
}

} // namespace
