/*
 * Checks the shape base class through two small test shapes, a plain box and a richer one with
 * text, fill and arrowheads. Coordinates are paper millimetres with y pointing up, so rectangles
 * list left, top, right, bottom with top above bottom. Text goes through an in-memory archive and
 * a document that supplies just a scale factor, and the read tests feed it back through the same
 * lexer the shapes use. Most calls answer 1 for done and 0 for refused, and a refusal is checked
 * together with the state it must leave alone. Two settings are shared by the whole process, the
 * black background and the arrowhead function, and the tests that change them put them back.
 */
#include "core/CadShape.h"

#include "core/Arrays.h"
#include "core/ObjectManager.h"
#include "core/ScreenViewProxy.h"
#include "core/UnknownShape.h"
#include "core/tests/TestDocument.h"
#include "core/tests/TestShapes.h"
#include "core/tests/TextArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A NaN stands for unusable input: the setters and the move record must refuse it, because once
// stored it would spread through all later arithmetic.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares side by side with a small tolerance, since a rotation by pi goes through sine and
// cosine and does not land exactly on whole numbers.
void ExpectRect(const CFloatRect& actual, const CFloatRect& expected) {
    EXPECT_NEAR(actual.left, expected.left, 1e-9);
    EXPECT_NEAR(actual.top, expected.top, 1e-9);
    EXPECT_NEAR(actual.right, expected.right, 1e-9);
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-9);
}

// Gives the body alone, without the type name and the brackets WriteShapeObject puts around it.
// With a null document lengths are written as they are; otherwise the document's scale converts
// them.
std::string WrittenBody(const CCadShape& shape, CCadDocument* document) {
    return WrittenBytes([&](plat::Archive& archive) { shape.WriteText(document, archive); });
}

// The text must carry its own outer brackets, which WrittenBody does not produce, so a round trip
// has to add them. The document should be the one used for writing, or the lengths come back at
// another scale.
void ReadBody(CCadShape& shape, std::string_view text, CCadDocument* document) {
    TextSource source(text);
    shape.ReadText(document, source.archive, source.lexer);
}

// The value each attribute of CTestRichShape is set to; a face colour stands for id 3.
struct AttributeCase {
    int id;
    PropValue value;
};

// Each value differs from the shape's initial one and suits the width of its field, so a setter
// that does nothing or hits the wrong field shows up. The face colour comes from the caller, who
// keeps it alive and can check its reference count.
std::vector<AttributeCase> RichAttributeCases(CFaceColor* faceColor) {
    return {
        {PROP_LINE_WIDTH, PropValue::FromDouble(0.35)},
        {PROP_LINE_STYLE, PropValue::FromInt(3)},
        {PROP_LINE_COLOR, PropValue::FromInt(0x02000000)},
        {PROP_FACE_COLOR, PropValue::FromObject(faceColor)},
        {PROP_START_ARROW, PropValue::FromInt(2)},
        {PROP_START_ARROW_SIZE, PropValue::FromDouble(2.5)},
        {PROP_END_ARROW, PropValue::FromInt(5)},
        {PROP_END_ARROW_SIZE, PropValue::FromDouble(1.5)},
        {PROP_FONT_NAME, PropValue::FromString("Gothic")},
        {PROP_FONT_HEIGHT, PropValue::FromDouble(5)},
        {PROP_FONT_WIDTH_SCALE, PropValue::FromDouble(0.8)},
        {PROP_TEXT_COLOR, PropValue::FromInt(255)},
        {PROP_TEXT_ANGLE, PropValue::FromDouble(30)},
        {PROP_ITALIC, PropValue::FromInt(1)},
        {PROP_BOLD, PropValue::FromInt(1)},
        {PROP_UNDERLINE, PropValue::FromInt(1)},
        {PROP_STRIKEOUT, PropValue::FromInt(1)},
        {PROP_FRAMED, PropValue::FromInt(1)},
        {PROP_VERTICAL, PropValue::FromInt(1)},
        {PROP_WRAP, PropValue::FromInt(1)},
        {PROP_HALIGN, PropValue::FromInt(2)},
        {PROP_VALIGN, PropValue::FromInt(1)},
        {PROP_HBASE, PropValue::FromInt(2)},
        {PROP_VBASE, PropValue::FromInt(1)},
        {PROP_FILL_MODE, PropValue::FromInt(1)},
    };
}

// A value of the kind no attribute of this id takes.
PropValue OfOtherKind(const PropValue& value) {
    // Integers get a double; doubles, strings and objects all get an integer. The result is
    // therefore a mismatch for whichever kind the value has.
    return value.kind == PROP_TYPE_INT ? PropValue::FromDouble(1) : PropValue::FromInt(1);
}

TEST(CadShapeTest, AttributesAreSetAndReadByTheirKind) {
    CObjectPtr<CFaceColor> faceColor(new CFaceColor);
    CTestRichShape shape;
    for (const AttributeCase& c : RichAttributeCases(faceColor.Get())) {
        SCOPED_TRACE(c.id);
        // The mismatched value goes first, so a setter that accepted it would answer 1 before the
        // proper value could hide the mistake.
        const PropValue wrong = OfOtherKind(c.value);
        EXPECT_EQ(shape.SetProperty(c.id, &wrong), 0);
        EXPECT_EQ(shape.SetProperty(c.id, &c.value), 1);
        // No case uses -7, so a getter that answers 1 without filling the value fails the
        // comparison below.
        PropValue read = PropValue::FromInt(-7);
        ASSERT_EQ(shape.GetProperty(c.id, &read), 1);
        EXPECT_EQ(IsEqualPropValue(read, c.value), 1);
    }
    // The flags add up to 0x106F: 0xF for italic, bold, underline and strikeout, 0x20 vertical,
    // 0x40 framed and 0x1000 wrap. The four alignments are numbers shifted into two-bit fields at
    // bits 8, 10, 13 and 15. The whole comes to 0xD66F, which shows that no setter disturbed a
    // neighbour's bits.
    EXPECT_EQ(shape.m_textStyle, 0x106F | (2 << 8) | (1 << 10) | (2 << 13) | (1 << 15));
    EXPECT_EQ(shape.m_faceColor.Get(), faceColor.Get());
    // One reference is held by the local pointer and one by the shape. A higher count would mean
    // that reading or comparing the property kept a reference.
    EXPECT_EQ(faceColor->GetRefCount(), 2);
}

TEST(CadShapeTest, AttributesOutsideTheBaseAndRefusedValuesAnswerZero) {
    CTestRichShape shape;
    const PropValue anyInt = PropValue::FromInt(1);
    // These ids lie below, between and above the ones the shape answers. A refused read must leave
    // the caller's value alone, hence the 9 checked afterwards.
    for (int id : {-1, 24, 30, 34, 35, 36, 37, 38, 40, 1000}) {
        SCOPED_TRACE(id);
        PropValue untouched = PropValue::FromDouble(9);
        EXPECT_EQ(shape.GetProperty(id, &untouched), 0);
        EXPECT_EQ(untouched.GetDouble(), 9);
        EXPECT_EQ(shape.SetProperty(id, &anyInt), 0);
    }

    // Kind alone is not enough to be accepted: a double must be finite, a string must not be null
    // and an object must be a face colour. After these refusals the initial values still stand:
    // width 0, font height 3.5 and font Arial.
    const PropValue notANumber = PropValue::FromDouble(kNaN);
    const PropValue infinite = PropValue::FromDouble(HUGE_VAL);
    const PropValue nullString = PropValue::FromString(nullptr);
    CObjectPtr<CTestBoxShape> notAFaceColor(new CTestBoxShape);
    const PropValue otherObject = PropValue::FromObject(notAFaceColor.Get());
    EXPECT_EQ(shape.SetProperty(PROP_LINE_WIDTH, &notANumber), 0);
    EXPECT_EQ(shape.SetProperty(PROP_FONT_HEIGHT, &infinite), 0);
    EXPECT_EQ(shape.SetProperty(PROP_FONT_NAME, &nullString), 0);
    EXPECT_EQ(shape.SetProperty(PROP_FACE_COLOR, &otherObject), 0);
    EXPECT_EQ(shape.SetProperty(PROP_LINE_WIDTH, nullptr), 0);
    EXPECT_EQ(shape.GetProperty(PROP_LINE_WIDTH, nullptr), 0);
    PropValue width;
    shape.GetProperty(PROP_LINE_WIDTH, &width);
    EXPECT_EQ(width.GetDouble(), 0);
    EXPECT_EQ(shape.m_fontHeight, 3.5);
    EXPECT_EQ(shape.m_fontName, "Arial");

    // A null face colour removes the fill.
    shape.m_faceColor = new CFaceColor;
    // A value that holds a null object is valid input, unlike a null pointer in place of the
    // value, which is refused above.
    const PropValue noFaceColor = PropValue::FromObject(nullptr);
    EXPECT_EQ(shape.SetProperty(PROP_FACE_COLOR, &noFaceColor), 1);
    EXPECT_TRUE(shape.m_faceColor.IsNull());
}

TEST(CadShapeTest, TheBaseAnswersOnlyTheLineAttributes) {
    CTestBoxShape shape;
    for (int id = 0; id < kAttributeCount; ++id) {
        SCOPED_TRACE(id);
        PropValue value;
        // The line attributes have the lowest ids, ending with PROP_LINE_COLOR, so one comparison
        // separates what the plain box answers from what it refuses.
        EXPECT_EQ(shape.GetProperty(id, &value), id <= PROP_LINE_COLOR ? 1 : 0);
    }
    // The 5 is a marker: a getter for an attribute the shape lacks must answer 0 and not write to
    // its argument.
    int italic = 5;
    EXPECT_EQ(shape.SetItalic(1), 0);
    EXPECT_EQ(shape.GetItalic(italic), 0);
    EXPECT_EQ(italic, 5);
}

TEST(CadShapeTest, TextStyleFieldsSetAndClearTheirBits) {
    struct Case {
        int id;
        // The bits the attribute owns in m_textStyle: one bit for a flag, two adjacent bits for an
        // alignment.
        int mask;
    };
    const Case cases[] = {
        {PROP_ITALIC, 0x1},   {PROP_BOLD, 0x2},      {PROP_UNDERLINE, 0x4}, {PROP_STRIKEOUT, 0x8},
        {PROP_FRAMED, 0x40},  {PROP_VERTICAL, 0x20}, {PROP_WRAP, 0x1000},   {PROP_HALIGN, 0x300},
        {PROP_VALIGN, 0xC00}, {PROP_HBASE, 0x6000},  {PROP_VBASE, 0x18000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CTestRichShape shape;
        // Three fills both bits of an alignment field and, being nonzero, also switches on a
        // one-bit flag. The result equals the mask in either case, and a flag that let the second
        // bit through would spill into its neighbour.
        const PropValue three = PropValue::FromInt(3);
        ASSERT_EQ(shape.SetProperty(c.id, &three), 1);
        EXPECT_EQ(shape.m_textStyle, c.mask);
        // Starting from all bits set shows the other half: writing zero clears the field's own
        // bits and leaves the rest standing.
        shape.m_textStyle = -1;
        const PropValue zero = PropValue::FromInt(0);
        ASSERT_EQ(shape.SetProperty(c.id, &zero), 1);
        EXPECT_EQ(shape.m_textStyle, ~c.mask);
    }

    CTestRichShape shape;
    // An alignment is cut to its two bits: 5 & 3 is 1, and 1 shifted by 8 gives 0x100.
    shape.SetHorzAlign(5);
    EXPECT_EQ(shape.m_textStyle, 0x100);
    // A flag is tested for nonzero, not cut to its lowest bit: 2 & 1 would be 0, yet italic is
    // switched on.
    shape.SetItalic(2);
    EXPECT_EQ(shape.m_textStyle, 0x101);
    // The angle is a double and an integer is not converted for it, so the call is refused and
    // both angle and style stay as they were.
    const PropValue angleAsInt = PropValue::FromInt(45);
    EXPECT_EQ(shape.SetProperty(PROP_TEXT_ANGLE, &angleAsInt), 0);
    EXPECT_EQ(shape.m_textAngle, 0);
    EXPECT_EQ(shape.m_textStyle, 0x101);
}

TEST(CadShapeTest, CopyPropertiesTakesEveryAttributeTheSourceAnswers) {
    CObjectPtr<CFaceColor> faceColor(new CFaceColor);
    CTestRichShape source;
    for (const AttributeCase& c : RichAttributeCases(faceColor.Get()))
        source.SetProperty(c.id, &c.value);

    CTestRichShape copy;
    EXPECT_EQ(copy.CopyProperties(&source), 1);
    for (int id = 0; id < kAttributeCount; ++id) {
        SCOPED_TRACE(id);
        PropValue expected;
        PropValue actual;
        // Comparing the answers first covers ids that neither shape has: both give 0, and the two
        // untouched values then compare equal.
        ASSERT_EQ(copy.GetProperty(id, &actual), source.GetProperty(id, &expected));
        EXPECT_EQ(IsEqualPropValue(actual, expected), 1);
    }

    // A plain box gives only its line attributes.
    CTestBoxShape box;
    box.SetLineColor(255);
    // The target has more attributes than the box can supply. Those the box refuses must keep
    // their own values, so the font name is still Arial after the copy.
    CTestRichShape target;
    target.CopyProperties(&box);
    int color = 0;
    target.GetLineColor(color);
    EXPECT_EQ(color, 255);
    EXPECT_EQ(target.m_fontName, "Arial");
    EXPECT_EQ(target.CopyProperties(nullptr), 0);
}

TEST(CadShapeTest, QueryCodesMoveRotateAndScaleWithFiniteRecordsOnly) {
    CTestBoxShape shape({0, 0}, {10, 5});
    CFloatPoint offset(1, 2);
    // The box (0,0) to (10,5) shifted by (1,2) has its left at 1, top at 7, right at 11 and bottom
    // at 2. The steps below build on one another, each starting from the rectangle the last one
    // left.
    EXPECT_EQ(shape.ParametersInfo(OBJPI_MOVE, &offset, 0), 1);
    ExpectRect(shape.GetBoundRect(nullptr), {1, 7, 11, 2});

    // Half a turn about (1,2) maps x to 2 - x and y to 4 - y. The sides 1 and 11 become 1 and -9,
    // and 7 and 2 become -3 and 2, so the edges swap and the rectangle has to be put in order
    // again.
    ShapeRotateParams halfTurn{{1, 2}, std::numbers::pi};
    EXPECT_EQ(shape.ParametersInfo(OBJPI_ROTATE, &halfTurn, 0), 1);
    ExpectRect(shape.GetBoundRect(nullptr), {-9, 2, 1, -3});

    // Scaling about (1,2) leaves that corner in place. The left side goes to 1 + 2 * (-9 - 1) =
    // -19 and the bottom to 2 + 3 * (-3 - 2) = -13.
    ShapeScaleParams doubling{{1, 2}, 2, 3};
    EXPECT_EQ(shape.ParametersInfo(OBJPI_SCALE, &doubling, 0), 1);
    ExpectRect(shape.GetBoundRect(nullptr), {-19, 2, 1, -13});

    // One non-finite number refuses the whole record, even when its other members are usable. The
    // rectangle is compared after all the refusals to show that none was applied in part.
    CFloatPoint badOffset(kNaN, 0);
    ShapeRotateParams badRotation{{0, 0}, HUGE_VAL};
    ShapeScaleParams badScaling{{0, 0}, 1, -HUGE_VAL};
    EXPECT_EQ(shape.ParametersInfo(OBJPI_MOVE, &badOffset, 0), 0);
    EXPECT_EQ(shape.ParametersInfo(OBJPI_ROTATE, &badRotation, 0), 0);
    EXPECT_EQ(shape.ParametersInfo(OBJPI_SCALE, &badScaling, 0), 0);
    for (int code : {OBJPI_MOVE, OBJPI_ROTATE, OBJPI_SCALE, OBJPI_MEASURE, OBJPI_SET_TEXT})
        EXPECT_EQ(shape.ParametersInfo(code, nullptr, 0), 0) << code;
    ExpectRect(shape.GetBoundRect(nullptr), {-19, 2, 1, -13});

    // A shape without a length answers 0 and also sets the result to 0, so a caller who ignores
    // the answer does not go on with a stale number.
    double length = 5;
    EXPECT_EQ(shape.ParametersInfo(OBJPI_MEASURE, &length, kMeasureLength), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(shape.ParametersInfo(OBJPI_TO_POLYGON, nullptr, 0), 0);
    EXPECT_EQ(shape.ParametersInfo(OBJPI_GET_VERTICES, nullptr, 0), 0);
    EXPECT_EQ(shape.ParametersInfo(OBJPI_GET_TYPE, nullptr, 0), 9101);
}

TEST(CadShapeTest, GetTextCopiesWhatFitsTheBufferAndTerminates) {
    CTestRichShape shape;
    shape.m_text = "abcdef";
    struct Case {
        const char* name;
        intptr_t size;
        // The number of bytes the text takes with its terminator, after cutting: 7 for six
        // letters, 6 when the buffer holds six bytes. With no room at all it is still 1, so 1 does
        // not prove that a terminator was written.
        intptr_t answer;
        std::string buffer;
    };
    const Case cases[] = {
        {"room to spare", 10, 7, "abcdef"}, {"exactly enough", 7, 7, "abcdef"},
        {"one byte short", 6, 6, "abcde"},  {"room for the terminator only", 1, 1, ""},
        {"no room", 0, 1, "xxxxxxxxx"},     {"negative size", -5, 1, "xxxxxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[10];
        // Filling with x shows what was written. With size 0 or below all nine letters must
        // survive, since even a terminator would lie outside the room the caller granted.
        std::memset(buffer, 'x', sizeof buffer - 1);
        buffer[sizeof buffer - 1] = '\0';
        EXPECT_EQ(shape.ParametersInfo(OBJPI_GET_TEXT, buffer, c.size), c.answer);
        EXPECT_EQ(std::string(buffer), c.buffer);
    }
    // Without a buffer the text is not fetched: length 0, plus 1.
    EXPECT_EQ(shape.ParametersInfo(OBJPI_GET_TEXT, nullptr, 10), 1);

    char text[] = "xyz";
    EXPECT_EQ(shape.ParametersInfo(OBJPI_SET_TEXT, text, 0), 1);
    EXPECT_EQ(shape.m_text, "xyz");

    // A shape that has no text behaves as if its text were empty: it writes the terminator and
    // answers 1.
    CTestBoxShape box;
    char buffer[4] = "abc";
    EXPECT_EQ(box.ParametersInfo(OBJPI_GET_TEXT, buffer, sizeof buffer), 1);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(CadShapeTest, NextAndPreviousAreTheListLinks) {
    CObjPtrList<CObjectPtr<CCadShape>> list;
    auto* first = new CTestBoxShape;
    auto* second = new CTestBoxShape;
    list.AddTail(first);
    list.AddTail(second);
    // The neighbour travels as an integer that holds a CCadObject pointer. The cast to that base
    // must come before the cast to an integer, because with several bases the two addresses could
    // differ.
    EXPECT_EQ(first->ParametersInfo(OBJPI_NEXT, nullptr, 0),
              reinterpret_cast<intptr_t>(static_cast<CCadObject*>(second)));
    EXPECT_EQ(second->ParametersInfo(OBJPI_PREV, nullptr, 0),
              reinterpret_cast<intptr_t>(static_cast<CCadObject*>(first)));
    // The ends of the list answer 0, which a caller walking the shapes takes as the stop.
    EXPECT_EQ(first->ParametersInfo(OBJPI_PREV, nullptr, 0), 0);
    EXPECT_EQ(second->ParametersInfo(OBJPI_NEXT, nullptr, 0), 0);
    EXPECT_EQ(second->GetRefCount(), 2);
}

TEST(CadShapeTest, DefaultAttributesWriteOnlyTheLineColour) {
    CTestBoxShape shape({0, 0}, {10, 5});
    // The line colour is written even when it is 0, while width and style are left out at 0. A
    // null document means no scale, so the coordinates appear unchanged.
    EXPECT_EQ(WrittenBody(shape, nullptr), "PARAM(P0(0,0)P1(10,5))ATTR(LC(0))");

    shape.SetLineColor(255);
    shape.SetLineWidth(0.25);
    shape.SetLineStyle(3);
    EXPECT_EQ(WrittenBody(shape, nullptr), "PARAM(P0(0,0)P1(10,5))ATTR(LC(255)LW(0.25)LS(3))");
    // A width this close to zero counts as zero and its key disappears, while the style after it
    // is still written.
    shape.SetLineWidth(0.00005);
    EXPECT_EQ(WrittenBody(shape, nullptr), "PARAM(P0(0,0)P1(10,5))ATTR(LC(255)LS(3))");
}

TEST(CadShapeTest, BlocksAreWrittenInRealLengthsAndReadBack) {
    struct Case {
        // The real length is the paper length divided by this. At 0.5, x = 10 is written as 20 and
        // a font height of 5 as 10. Line width, arrowhead size, width scale and angle are the same
        // in both expected texts, so they are not lengths of the drawing.
        double factor;
        const char* expected;
    };
    const Case cases[] = {
        {1, "PARAM(P0(1,2)P1(10,5))ATTR(LC(16711680)LW(0.5)FM(1)SA(ID(1)SIZE(3))"
            "FONTNAME(\"Mincho\")FONTHEIGHT(5)FONTWIDTHSCALE(0.8)TC(255)TA(30)TS(257))"
            "TEXT(SRC(\"say \"\"hi\"\"\"))\n"},
        {0.5, "PARAM(P0(2,4)P1(20,10))ATTR(LC(16711680)LW(0.5)FM(1)SA(ID(1)SIZE(3))"
              "FONTNAME(\"Mincho\")FONTHEIGHT(10)FONTWIDTHSCALE(0.8)TC(255)TA(30)TS(257))"
              "TEXT(SRC(\"say \"\"hi\"\"\"))\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        CScaleTestDocument document(c.factor);
        CTestRichShape shape({1, 2}, {10, 5});
        shape.SetLineColor(0xFF0000);
        shape.SetLineWidth(0.5);
        shape.m_fillMode = 1;
        shape.m_startKind = 1;
        shape.m_startSize = 3;
        // The end arrowhead has a size but no kind, and the expected text has no EA block: the
        // size alone does not cause one to be written.
        shape.m_endSize = 7;
        shape.m_fontName = "Mincho";
        shape.m_fontHeight = 5;
        shape.m_widthScale = 0.8;
        shape.m_textColor = 255;
        shape.m_textAngle = 30;
        // 0x101 is italic plus horizontal alignment 1, written as the decimal 257.
        shape.m_textStyle = 0x101;
        // Quotes inside a text are doubled on writing and must come back single, otherwise each
        // save would add more of them.
        shape.m_text = "say \"hi\"";
        const std::string written = WrittenBody(shape, &document);
        EXPECT_EQ(written, c.expected);

        CTestRichShape read;
        ReadBody(read, "(" + written + ")", &document);
        // Writing the read shape again compares all written attributes at once. The checks after
        // it make sure that the lengths are back in paper millimetres, so that the scale was
        // undone on reading and not merely passed through.
        EXPECT_EQ(WrittenBody(read, &document), written);
        EXPECT_DOUBLE_EQ(read.m_fontHeight, 5);
        EXPECT_DOUBLE_EQ(read.m_corners[1].x, 10);
        EXPECT_EQ(read.m_text, "say \"hi\"");
    }
}

TEST(CadShapeTest, KeysAreTakenInAndOutsideTheirBlocksAndUnknownKeysSkipped) {
    CScaleTestDocument document(0.5);
    CTestRichShape shape;
    // Keys of a block are also accepted directly in the body, as LW, P1 and FONTHEIGHT are here.
    // Unknown keys are skipped with their whole value, including nested brackets as in FOO(A(1)2
    // 3), so that the key after them is still found.
    ReadBody(shape,
             "(PARAM(P0(1,2)XYZ(1,2))LW(0.5)FOO(A(1)2 3)ATTR(LC(255)BAR(\"x\")EA(ID(3)))"
             "P1(4,6)TSR(\"text\")FONTHEIGHT(8)TEXT(SRC(\"block\")OTHER(1)))",
             &document);
    // Positions and font height are multiplied by 0.5 whether or not they stand in a block: 1
    // gives 0.5, 6 gives 3 and 8 gives 4. The line width stays 0.5.
    EXPECT_DOUBLE_EQ(shape.m_corners[0].x, 0.5);
    EXPECT_DOUBLE_EQ(shape.m_corners[1].y, 3);
    double width = 0;
    shape.GetLineWidth(width);
    EXPECT_EQ(width, 0.5);
    int color = 0;
    shape.GetLineColor(color);
    EXPECT_EQ(color, 255);
    EXPECT_EQ(shape.m_endKind, 3);
    // EA holds a kind but no SIZE, so the kind is taken and the size keeps its initial 0.
    EXPECT_EQ(shape.m_endSize, 0);
    EXPECT_DOUBLE_EQ(shape.m_fontHeight, 4);
    EXPECT_EQ(shape.m_text, "block");
}

TEST(CadShapeTest, MalformedBodiesRaiseTheArchiveError) {
    struct Case {
        const char* name;
        const char* text;
        // It matters for the font height alone: 1e308 is a valid double, but times 10 it exceeds
        // the largest one, about 1.8e308. The range therefore has to be checked after scaling, not
        // just on the number read.
        double factor;
    };
    const Case cases[] = {
        {"no opening bracket", "PARAM(P0(1,2))", 1},
        {"number instead of a key", "(5)", 1},
        {"number inside PARAM", "(PARAM(5))", 1},
        {"end of input", "(PARAM(P0(1,2))", 1},
        {"key without value", "(LW)", 1},
        {"non-finite width", "(LW(1e999))", 1},
        {"font height beyond range after scaling", "(FONTHEIGHT(1e308))", 10},
        {"TEXT with a number", "(TEXT(1))", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScaleTestDocument document(c.factor);
        CTestRichShape shape;
        // Each case gets a new shape, because a body can fail after some of its keys have already
        // been stored.
        EXPECT_EQ(ReadOutcome([&] { ReadBody(shape, c.text, &document); }),
                  plat::ArchiveException::kMalformed);
    }
}

TEST(CadShapeTest, ShapeObjectsAreWrittenAndReadByTypeName) {
    // The reader finds the class by its type name, so the box must be registered before anything
    // is read. Otherwise TESTBOX would count as a type no class has.
    GetObjectManager().Register(new CTestBoxShape);
    CTestBoxShape shape({1, 1}, {2, 3});
    const std::string written =
        WrittenBytes([&](plat::Archive& archive) { WriteShapeObject(nullptr, archive, &shape); });
    // The type name stands in front of the bracketed body and a line break ends the object. A null
    // shape writes nothing, not even that line break.
    EXPECT_EQ(written, "TESTBOX(PARAM(P0(1,1)P1(2,3))ATTR(LC(0)))\n");
    EXPECT_EQ(
        WrittenBytes([](plat::Archive& archive) { WriteShapeObject(nullptr, archive, nullptr); }),
        "");

    // A block of a type no class has is kept in its place and written back as it stood; a
    // known object of another kind is read over.
    const std::string kept = "NOSUCHSHAPE(PARAM(P0(9,9)) X( 1 ))\n";
    // Four objects go in and three shapes come out: the vertex array has a known class but is no
    // shape, so it is dropped. The unknown block takes index 1 and the second box index 2.
    TextSource source("(" + written + kept + "VERTEXARRAY(V(1,1))" + written + ")");
    CShapeArray shapes;
    ReadShapeArray(nullptr, source.archive, source.lexer, shapes);
    ASSERT_EQ(shapes.GetCount(), 3);
    CCadShape* read = nullptr;
    shapes.GetAt(2, read);
    ExpectRect(read->GetBoundRect(nullptr), {1, 3, 2, 1});
    // GetAt hands out a plain pointer, so the array's reference is the only one. The pointer is
    // usable while the array still holds the shape.
    EXPECT_EQ(read->GetRefCount(), 1);
    std::string rewritten;
    for (int index = 0; index < shapes.GetCount(); ++index) {
        shapes.GetAt(index, read);
        EXPECT_EQ(IsUnknownShape(read), index == 1);
        rewritten +=
            WrittenBytes([&](plat::Archive& archive) { WriteShapeObject(nullptr, archive, read); });
    }
    // Even the odd spacing inside the unknown block survives, so a drawing with types this program
    // lacks can be saved without losing them.
    EXPECT_EQ(rewritten, written + kept + written);

    // Between shapes the reader expects a type name; a bare number there is malformed even though
    // the shape before it is complete.
    TextSource bad("(TESTBOX(PARAM())5)");
    EXPECT_EQ(ReadOutcome([&] { ReadShapeArray(nullptr, bad.archive, bad.lexer, shapes); }),
              plat::ArchiveException::kMalformed);
}

// A kept block moves the positions it holds where every shape keeps them, PARAM's points
// and vertex list, and leaves every other byte as it stood.
TEST(CadShapeTest, AKeptBlockMovesOnlyThePositionsItHoldsLikeEveryShape) {
    // The cases move by (0,10). Points P and a number directly in a top-level PARAM count, and so
    // do V entries inside its VERTEX list. A different number of coordinates, a nested value, a
    // quoted text or another key leaves the bytes alone, and a body with unbalanced brackets is
    // returned whole.
    struct Case {
        const char* what;
        const char* body;
        const char* moved;
    };
    const Case cases[] = {
        {"points of PARAM", "PARAM(P0(1,2)P12( -3 ,\r\n4.5 ))",
         "PARAM(P0(1,12)P12( -3 ,\r\n14.5 ))"},
        {"vertex list", "PARAM(VERTEX(\nV(1,2)\r\nV(3,-4)\r\nW(5,6)\r\n))",
         "PARAM(VERTEX(\nV(1,12)\r\nV(3,6)\r\nW(5,6)\r\n))"},
        {"other keys and forms", "PARAM(P(1,2)V0(1,2)PX(1,2)P1(1,2,3)P2(1)P3(A(1,2))P4(\"1,2\"))",
         "PARAM(P(1,2)V0(1,2)PX(1,2)P1(1,2,3)P2(1)P3(A(1,2))P4(\"1,2\"))"},
        {"a point outside PARAM",
         "P0(1,2)INNER(PARAM(P0(1,2)))ATTR(FC(GRAD(P0(1,2))))PARAM(P0(0,0))",
         "P0(1,2)INNER(PARAM(P0(1,2)))ATTR(FC(GRAD(P0(1,2))))PARAM(P0(0,10))"},
        {"a number that is not plain", "PARAM(P0(1,2.#INF)P1(5,1e2))",
         "PARAM(P0(1,2.#INF)P1(5,110))"},
        {"nothing to read", "PARAM(P0(1,2)", "PARAM(P0(1,2)"},
        {"a text that looks like a point", "NOTE(\"PARAM(P0(1,2))\")", "NOTE(\"PARAM(P0(1,2))\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MoveKeptPositions(c.body, {0, 10}), c.moved);
        // A zero move must return the bytes untouched and not rewrite the numbers, because a form
        // such as 1e2 would otherwise come back spelled differently.
        EXPECT_EQ(MoveKeptPositions(c.body, {0, 0}), c.body);
    }
    // Each coordinate is rewritten by itself: x becomes 1.25 and the 2 keeps its spelling.
    EXPECT_EQ(MoveKeptPositions("PARAM(P0(1,2))", {0.25, 0}), "PARAM(P0(1.25,2))");
    // The sum would be 2e308, beyond the range of a double, so the point stays where it is and no
    // infinity gets into the text.
    EXPECT_EQ(MoveKeptPositions("PARAM(P0(1,1e308))", {0, 1e308}), "PARAM(P0(1,1e308))");

    // A kept block moves by paper millimetres: its bytes hold real lengths of the sheet's
    // scale, here 1:2.
    CScaleTestDocument document(0.5);
    TextSource source("(FUTURE(PARAM(P0(1,2))))");
    CShapeArray shapes;
    ReadShapeArray(&document, source.archive, source.lexer, shapes);
    CCadShape* kept = nullptr;
    ASSERT_EQ(shapes.GetAt(0, kept), 1);
    // Move takes no document, so the scale has to come from the one given when the block was read.
    // Ten millimetres on paper are 10 / 0.5 = 20 real units, and 2 becomes 22. Writing needs no
    // document, as the kept bytes already hold real lengths.
    kept->Move({0, 10});
    EXPECT_EQ(
        WrittenBytes([&](plat::Archive& archive) { WriteShapeObject(nullptr, archive, kept); }),
        "FUTURE(PARAM(P0(1,22)))\n");
}

TEST(CadShapeTest, CachedRectanglesFollowInvalidation) {
    CTestRichShape shape({0, 0}, {10, 10});
    shape.SetLineWidth(0.5);
    shape.m_startKind = 1;
    shape.m_startSize = 3;
    shape.m_endKind = 0;
    shape.m_endSize = 5;
    // The box grown by g on all four sides. The growth is the line width plus the reach of the
    // larger arrowhead, not the sum of both.
    const auto grown = [](double g) { return CFloatRect(-g, 10 + g, 10 + g, -g); };
    // The end arrowhead has kind 0, so its size of 5 is ignored and the start size of 3 decides.
    ExpectRect(shape.GetDrawRect(nullptr), grown(0.5 + 3 * kArrowheadReachFactor));
    // Writing the field directly does not tell the cache, so the old rectangle comes back until
    // InvalidateCache is called. After that the end size of 5 counts.
    shape.m_endKind = 2;
    ExpectRect(shape.GetDrawRect(nullptr), grown(0.5 + 3 * kArrowheadReachFactor));
    shape.InvalidateCache();
    ExpectRect(shape.GetDrawRect(nullptr), grown(0.5 + 5 * kArrowheadReachFactor));

    // The bounding rectangle is cached in the same way and misses a direct change of a corner.
    // SetData drops the cache by itself, so the new corners show at once.
    shape.m_corners[1] = {20, 20};
    ExpectRect(shape.GetBoundRect(nullptr), {0, 10, 10, 0});
    const double corners[] = {0, 0, 4, 4};
    shape.SetData(sizeof corners, corners);
    ExpectRect(shape.GetBoundRect(nullptr), {0, 4, 4, 0});
}

TEST(CadShapeTest, HandlesSitOnTheBoundingRectangle) {
    CTestBoxShape shape({0, 0}, {10, 10});
    // Handles 0 to 3 are the corners, clockwise from the top left; 4 to 7 are the middles of the
    // top, right, bottom and left sides. The drag cases below use these numbers.
    const CFloatPoint expected[kBoxHandleCount] = {{0, 10}, {10, 10}, {10, 0}, {0, 0},
                                                   {5, 10}, {10, 5},  {5, 0},  {0, 5}};
    for (int i = 0; i < kBoxHandleCount; ++i) {
        CFloatPoint point;
        ASSERT_EQ(shape.GetHandlePoint(nullptr, i, point), 1);
        EXPECT_EQ(point, expected[i]) << i;
    }
    // An index outside the range answers 0 and leaves the caller's point as it was.
    CFloatPoint point(7, 7);
    EXPECT_EQ(shape.GetHandlePoint(nullptr, kBoxHandleCount, point), 0);
    EXPECT_EQ(shape.GetHandlePoint(nullptr, -1, point), 0);
    EXPECT_EQ(point, CFloatPoint(7, 7));
}

TEST(CadShapeTest, DraggingAHandleScalesAboutTheOppositeOneAndFollowsFlips) {
    constexpr AspectMode kFree = AspectMode::Free;
    constexpr AspectMode kKeep = AspectMode::Keep;
    struct Case {
        const char* name;
        int index;
        CFloatPoint to;
        // With Keep, one factor serves both axes. A corner takes the larger one: from the anchor
        // (10,0), dragging to (-10,12) asks for 2 across and 1.2 up, so both become 2 and the top
        // goes to 20. A side handle applies its own factor across as well, about the middle of the
        // opposite side.
        AspectMode aspect;
        CFloatRect box;
        // When a drag turns the box over, the index moves to the handle now under the pointer, so
        // the next step of the drag continues from there. The right middle dragged to x = -5 has
        // factor -0.5 about x = 0 and becomes the left middle, 5 to 7.
        int newIndex;
        CFloatPoint p0 = {0, 0};
        CFloatPoint p1 = {10, 10};
    };
    // Two cases guard the arithmetic. A zero-width box has no distance to divide by, so x is kept
    // while y still doubles. Dragging onto the anchor would give factor 0 and flatten the box for
    // good, so nothing changes.
    const Case cases[] = {
        {"top left outwards", 0, {-10, 10}, kFree, {-10, 10, 10, 0}, 0},
        {"top left with aspect", 0, {-10, 12}, kKeep, {-10, 20, 10, 0}, 0},
        {"top middle with aspect", 4, {5, 20}, kKeep, {-5, 20, 15, 0}, 4},
        {"right middle past the left edge", 5, {-5, 3}, kFree, {-5, 10, 0, 0}, 7},
        {"bottom right above the top", 2, {10, 20}, kFree, {0, 20, 10, 10}, 1},
        {"bottom middle above the top", 6, {5, 20}, kFree, {0, 20, 10, 10}, 4},
        {"top left through the opposite corner", 0, {20, -10}, kFree, {10, 0, 20, -10}, 2},
        {"zero-width box keeps its x", 2, {8, -10}, kFree, {5, 10, 5, -10}, 2, {5, 0}, {5, 10}},
        {"onto the anchor changes nothing", 5, {0, 5}, kFree, {0, 10, 10, 0}, 5},
        {"index out of range", 8, {20, 20}, kFree, {0, 10, 10, 0}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestBoxShape shape(c.p0, c.p1);
        // DragHandle updates the index through its argument, so it works on a copy and leaves the
        // case as it was.
        int index = c.index;
        shape.DragHandle(nullptr, index, c.to, c.aspect);
        ExpectRect(shape.GetBoundRect(nullptr), c.box);
        EXPECT_EQ(index, c.newIndex);
    }
}

// Holds one best point across several searches, the way a search over many shapes runs. The best
// point refers to its shape and outlives the locals of a test, so a shape that may be found is
// held by a CObjectPtr; plain local shapes serve where nothing is to be found.
class SnapTest : public ::testing::Test {
protected:
    // Takes the distance to beat and returns the new best distance, or the given one when nothing
    // nearer was found. Feeding each result into the next call is what makes several shapes
    // compete.
    double Find(CCadShape& shape, uint32_t mask, const CFloatPoint& from,
                const CFloatRect& searchRect, double best) {
        return shape.FindSnapPoint(m_proxy, m_best, from, searchRect, mask, best);
    }

    CScreenViewProxy m_proxy{nullptr, nullptr};
    CSnapPoint m_best;
    // Larger than any distance in these tests, so the first point found wins.
    static constexpr double kFar = 1e300;
};

TEST_F(SnapTest, TheFirstOfEquallyNearPointsStays) {
    CObjectPtr<CTestBoxShape> first(new CTestBoxShape({0, 0}, {10, 10}));
    CObjectPtr<CTestBoxShape> second(new CTestBoxShape({0, 0}, {10, 10}));
    const CFloatRect everywhere(-20, 20, 20, -20);

    // All four corners are the same distance from (5,5), about 7.07, and the first one asked, the
    // top left, is kept. A point must be strictly nearer to replace the best, so the result does
    // not flicker between equal ones.
    double best = Find(*first, kSnapEndPoint, {5, 5}, everywhere, kFar);
    EXPECT_DOUBLE_EQ(best, std::hypot(5, 5));
    EXPECT_EQ(m_best.position, CFloatPoint(0, 10));
    EXPECT_EQ(m_best.kind, kSnapEndPoint);
    EXPECT_EQ(m_best.shape.Get(), first.Get());

    best = Find(*second, kSnapEndPoint, {5, 5}, everywhere, best);
    EXPECT_EQ(m_best.shape.Get(), first.Get());

    // The centre lies exactly on the cursor. Its distance of 0 beats the corner, and shape, kind
    // and position are replaced together.
    best = Find(*second, kSnapEndPoint | kSnapCenter, {5, 5}, everywhere, best);
    EXPECT_EQ(best, 0);
    EXPECT_EQ(m_best.kind, kSnapCenter);
    EXPECT_EQ(m_best.shape.Get(), second.Get());
}

TEST_F(SnapTest, OnlyPointsOfTheMaskInsideTheSearchRectangleCount) {
    CObjectPtr<CTestBoxShape> shape(new CTestBoxShape({0, 0}, {10, 10}));
    // The rectangle runs from 8 to 12 across and from -2 to 2 up, so (10,0) is the one corner
    // inside, although the other three are equally near.
    const double best = Find(*shape, kSnapEndPoint, {5, 5}, {8, 2, 12, -2}, kFar);
    EXPECT_EQ(m_best.position, CFloatPoint(10, 0));
    EXPECT_DOUBLE_EQ(best, std::hypot(5, 5));

    // The middles of the sides are 5 away and cannot beat the given 3. The distance comes back
    // unchanged and the earlier best point stays in place.
    EXPECT_EQ(Find(*shape, kSnapMidPoint | kSnapCross, {5, 5}, {-20, 20, 20, -20}, 3), 3);
    EXPECT_EQ(m_best.position, CFloatPoint(10, 0));
}

TEST_F(SnapTest, AShapeWhoseBoxMissesTheSearchIsNotAsked) {
    CTestBoxShape shape({0, 0}, {10, 10});
    EXPECT_EQ(Find(shape, kSnapEndPoint, {30, 30}, {25, 35, 35, 25}, 42), 42);
    // The counter shows that the shape was not even asked for its snap points: comparing
    // rectangles first spares that work for shapes far from the cursor.
    EXPECT_EQ(shape.m_snapCountCalls, 0);
    EXPECT_EQ(m_best.kind, 0u);
}

// A shape collapsed onto the origin meets any search rectangle only in the all-zero
// rectangle, which stands for "no overlap": it can be neither snapped to nor hit. The same
// shape anywhere else can.
TEST_F(SnapTest, AShapeCollapsedOntoTheOriginIsNeitherSnappedToNorHit) {
    CTestBoxShape atOrigin({0, 0}, {0, 0});
    EXPECT_EQ(Find(atOrigin, kSnapEndPoint | kSnapCenter, {0, 0}, {-1, 1, 1, -1}, kFar), kFar);
    EXPECT_EQ(atOrigin.m_snapCountCalls, 0);
    EXPECT_EQ(atOrigin.HitTest(m_proxy, {0, 0}, 1), 0);

    // Here the overlap is a single point too, but at (1,1), so its rectangle is not all zero and
    // both the snap and the hit succeed.
    CObjectPtr<CTestBoxShape> elsewhere(new CTestBoxShape({1, 1}, {1, 1}));
    EXPECT_EQ(Find(*elsewhere, kSnapEndPoint | kSnapCenter, {1, 1}, {0, 2, 2, 0}, kFar), 0);
    EXPECT_EQ(elsewhere->HitTest(m_proxy, {1, 1}, 1), 1);
}

TEST(CadShapeTest, HitTestMeetsTheDrawingRectangleWithinTheTolerance) {
    CScreenViewProxy proxy(nullptr, nullptr);
    CTestBoxShape shape({0, 0}, {10, 10});
    // The line width of 1 grows the drawing rectangle to run from -1 to 11. The point at x = 13 is
    // therefore 2 away, and a distance equal to the tolerance still hits.
    shape.SetLineWidth(1);
    EXPECT_EQ(shape.HitTest(proxy, {5, 5}, 0), 1);
    EXPECT_EQ(shape.HitTest(proxy, {13, 5}, 2), 1);
    EXPECT_EQ(shape.HitTest(proxy, {13, 5}, 1.9), 0);
    // This point is 2 away on each axis but about 2.83 along the diagonal, and a tolerance of 2
    // hits. The rectangle is widened by the tolerance, so the corners reach further than a circle
    // would.
    EXPECT_EQ(shape.HitTest(proxy, {-3, -3}, 2), 1);
    EXPECT_EQ(shape.HitTest(proxy, {-3, -3}, 1.9), 0);
}

// The box from (10, -40) to (40, -10) mm covers pixels 38 to 151 of a 96 dpi proxy.
TEST(CadShapeTest, PixelHitTestFindsTheDrawnOutlineOnEitherBackground) {
    struct Case {
        const char* name;
        QPoint pixel;
        // In pixels, counted from the drawn outline at 38: pixel 41 is 3 away and hits with 3,
        // pixel 42 does not. From 44 the outline is 6 away, so a tolerance of 8 reaches it. With 0
        // not even the edge itself is hit.
        int tolerance;
        int hit;
    };
    const Case cases[] = {
        {"on the left edge", {38, 95}, 3, 1},
        {"within the tolerance of the edge", {41, 95}, 3, 1},
        {"beyond the tolerance of the edge", {42, 95}, 3, 0},
        {"inside, far from the outline", {95, 95}, 3, 0},
        {"inside, with a tolerance reaching the outline", {44, 95}, 8, 1},
        {"outside the drawing rectangle", {20, 95}, 3, 0},
        {"no tolerance", {38, 95}, 0, 0},
    };
    CScreenViewProxy proxy(nullptr, nullptr);
    CTestBoxShape shape({10, -40}, {40, -10});
    // The same white line must be found with the black background on and off, so the answer must
    // not depend on the contrast between line and background.
    shape.SetLineColor(0xFFFFFF);
    for (bool blackBackground : {false, true}) {
        CDispColorManager::SetBlackBackground(blackBackground);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (blackBackground ? " on black" : ""));
            EXPECT_EQ(shape.HitTestPixel(proxy, c.pixel.x(), c.pixel.y(), c.tolerance), c.hit);
        }
    }
    // The background is a static setting that outlasts this test. The loop uses EXPECT and not
    // ASSERT, so a failed case still gets here.
    CDispColorManager::SetBlackBackground(false);
}

TEST(CadShapeTest, ColourVisibilityDependsOnTheDevice) {
    QImage image(4, 4, QImage::Format_RGB32);
    plat::Dc imageDc(image);
    // One painter per image: each device gets its own.
    QImage printerImage(4, 4, QImage::Format_RGB32);
    plat::Dc printerDc(printerImage, plat::DeviceKind::Printer);
    QImage metafileImage(4, 4, QImage::Format_RGB32);
    plat::Dc metafileDc(metafileImage, plat::DeviceKind::Metafile);
    // An image without any pixels cannot be painted on, which makes the device on top of it
    // invalid.
    QImage nullImage;
    plat::Dc invalidDc(nullImage);
    struct Case {
        int color;
        int onImage;
        int onInvalid;
        // On a printer and in a metafile alike.
        int onPaper;
    };
    // The byte above the three colour bytes decides, not the colour itself: with 0 or 3 it is
    // visible everywhere, with 1 nowhere, and with 2 just on the valid image. The value -1, with
    // all bits set, is visible everywhere too.
    const Case cases[] = {
        {0, 1, 1, 1},          {0xFFFFFF, 1, 1, 1},   {0x01000000, 0, 0, 0}, {0x01FFFFFF, 0, 0, 0},
        {0x02000000, 1, 0, 0}, {0x02FFFFFF, 1, 0, 0}, {0x03000000, 1, 1, 1}, {-1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(CCadShape::IsColorVisible(imageDc, c.color), c.onImage);
        EXPECT_EQ(CCadShape::IsColorVisible(invalidDc, c.color), c.onInvalid);
        EXPECT_EQ(CCadShape::IsColorVisible(printerDc, c.color), c.onPaper);
        EXPECT_EQ(CCadShape::IsColorVisible(metafileDc, c.color), c.onPaper);
    }
}

TEST(CadShapeTest, DrawOnlyWhereTheShapeIsVisible) {
    CScreenViewProxy proxy(nullptr, nullptr);
    QImage image(100, 100, QImage::Format_RGB32);
    plat::Dc dc(image);
    // Visible positions have a negative y, because y points up from the top left corner of the
    // view. At 96 dpi the 100 pixels cover about 26 mm, so this box is in view and the one at 50
    // mm is not.
    CTestBoxShape inView({5, -5}, {10, -10});
    // The answer tells how the shape was drawn: 1 normally, 2 greyed, 0 not at all. The counters
    // show that each mode calls its own drawing method and not both.
    EXPECT_EQ(inView.Draw(proxy, dc, DrawMode::Normal), 1);
    EXPECT_EQ(inView.Draw(proxy, dc, DrawMode::Greyed), 2);
    EXPECT_EQ(inView.m_drawShapeCalls, 1);
    EXPECT_EQ(inView.m_drawGreyedCalls, 1);

    CTestBoxShape outOfView({50, -50}, {60, -60});
    EXPECT_EQ(outOfView.Draw(proxy, dc, DrawMode::Normal), 0);
    EXPECT_EQ(outOfView.m_drawShapeCalls, 0);

    QImage nullImage;
    plat::Dc invalidDc(nullImage);
    // A visible shape still answers 0 when the device cannot be painted on.
    EXPECT_EQ(inView.Draw(proxy, invalidDc, DrawMode::Normal), 0);
}

TEST(CadShapeTest, BoxesThatOnlyTouchDoNotIntersectUnlessContained) {
    CTestBoxShape a({0, 0}, {10, 10});
    CTestBoxShape touching({10, 10}, {20, 20});
    CTestBoxShape inside({2, 2}, {4, 4});
    // The two boxes share just the corner (10,10), which has no area and does not count. A box
    // lying wholly inside the other one counts, although their outlines do not meet.
    EXPECT_EQ(a.IntersectsShape(nullptr, touching), 0);
    EXPECT_EQ(inside.IntersectsShape(nullptr, a), 1);
}

// m_shape is the shape being exploded, with a start arrowhead of kind 2 and no end arrowhead.
// m_line is the line that replaces it, and m_target collects the new shapes. The arrowhead
// function is global, so its value is saved when the fixture is built, before a test body can
// change it, and restored in TearDown.
class ExplodeArrowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_shape.m_startKind = 2;
        m_shape.m_startSize = 3;
        m_shape.m_endKind = 0;
        m_shape.SetLineWidth(0.25);
        m_shape.SetLineColor(255);
    }
    void TearDown() override { SetArrowExplodeFunction(m_savedHook); }
    ArrowExplodeFunction m_savedHook = GetArrowExplodeFunction();

    // Stands in for the arrow styles: it notes its arguments, adds one box as the arrowhead's
    // shape and answers 1 for success.
    static int RecordArrow(CCadDocument* document, CShapeArray& target, int flags, int kind,
                           const CFloatPoint& tip, double angle, double size, double lineWidth,
                           int lineColor) {
        s_calls.push_back({kind, tip, angle, size, lineWidth, lineColor});
        target.Add(new CTestBoxShape);
        return 1;
    }

    struct Call {
        int kind;
        CFloatPoint tip;
        double angle;
        double size;
        double lineWidth;
        int lineColor;
    };
    // Static because the hook is a plain function pointer that cannot carry the fixture along. It
    // lasts from one test to the next, so a test has to clear it before counting calls.
    static inline std::vector<Call> s_calls;

    CTestRichShape m_shape;
    CTestRichShape m_line;
    CShapeArray m_target;
};

TEST_F(ExplodeArrowTest, KeptArrowheadsStayOnTheLine) {
    SetArrowExplodeFunction(&RecordArrow);
    // The keep flag is decided before the function is used: although one is installed, no shape is
    // added. Kind and size are copied onto the line, which goes on showing the arrowhead itself.
    EXPECT_EQ(
        m_shape.ExplodeStartArrow(nullptr, m_target, kExplodeKeepArrows, m_line, {0, 0}, {0, 1}),
        0);
    EXPECT_EQ(m_line.m_startKind, 2);
    EXPECT_EQ(m_line.m_startSize, 3);
    EXPECT_EQ(m_target.GetCount(), 0);
}

TEST_F(ExplodeArrowTest, WithoutArrowStylesTheArrowheadStaysOnTheLine) {
    // No function is installed here, so the test depends on the one found at the start making no
    // arrowhead. The arrowhead then passes to the line and is not lost.
    EXPECT_EQ(m_shape.ExplodeStartArrow(nullptr, m_target, 0, m_line, {0, 0}, {0, 1}), 0);
    EXPECT_EQ(m_line.m_startKind, 2);
}

TEST_F(ExplodeArrowTest, TheArrowStyleMakesTheShapesAndTheLineLosesTheArrowhead) {
    SetArrowExplodeFunction(&RecordArrow);
    s_calls.clear();
    // Kind 4 is there to be overwritten: once the arrowhead exists as shapes, the line must drop
    // its own or it would be drawn twice.
    m_line.m_startKind = 4;
    EXPECT_EQ(m_shape.ExplodeStartArrow(nullptr, m_target, 0, m_line, {1, 1}, {1, 5}), 1);
    EXPECT_EQ(m_line.m_startKind, 0);
    EXPECT_EQ(m_target.GetCount(), 1);
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(s_calls[0].kind, 2);
    EXPECT_EQ(s_calls[0].tip, CFloatPoint(1, 1));
    // The angle points from the tip (1,1) towards the other end (1,5), straight up, hence pi / 2.
    EXPECT_DOUBLE_EQ(s_calls[0].angle, std::numbers::pi / 2);
    EXPECT_EQ(s_calls[0].size, 3);
    EXPECT_EQ(s_calls[0].lineWidth, 0.25);
    EXPECT_EQ(s_calls[0].lineColor, 255);

    // The shape has no end arrowhead, so there is nothing to explode: the answer is 0, the
    // function is not called and the line's own end kind stays at 6.
    m_line.m_endKind = 6;
    EXPECT_EQ(m_shape.ExplodeEndArrow(nullptr, m_target, 0, m_line, {1, 5}, {1, 1}), 0);
    EXPECT_EQ(m_line.m_endKind, 6);
    EXPECT_EQ(s_calls.size(), 1u);
}

TEST(CadShapeTest, ShapeArraysHoldOnlyShapesAndKnowTheirExtent) {
    CObjectPtr<CShapeArray> shapes(new CShapeArray);
    EXPECT_TRUE(shapes->GetBoundingBox(nullptr).IsRectNull());
    shapes->Add(new CTestBoxShape({1, 1}, {2, 2}));
    // Growing the count adds an empty slot. The extent must pass over it and join the two boxes:
    // left -3 and top 5 come from the second, right 2 and bottom 1 from the first.
    shapes->SetCount(2);
    shapes->Add(new CTestBoxShape({-3, 5}, {0, 4}));
    ExpectRect(shapes->GetBoundingBox(nullptr), {-3, 5, 2, 1});

    CObjectPtr<CVertexArray> notAShape(new CVertexArray);
    CCadObject* element = notAShape.Get();
    // Both ways of putting in an element by pointer check its class. The vertex array is refused
    // each time, and the count stays at 3: two boxes and the empty slot.
    EXPECT_EQ(shapes->ParametersInfo(OBJPI_ARRAY_ADD, &element, 0), 0);
    EXPECT_EQ(shapes->SetData(sizeof element, &element), 0);
    EXPECT_EQ(shapes->GetCount(), 3);
}

} // namespace
