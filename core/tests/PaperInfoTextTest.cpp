/*
 * Checks the text form in which paper sizes and scales are archived: a keyed block with one nested
 * block per field, written by WriteText and read back by ReadText. ReadInto drives the reading and
 * returns an outcome code, so a test can tell success from an archive exception. A well-formed
 * value that is out of range is passed over and reading goes on, while broken syntax or a number
 * that is not finite ends in kMalformed.
 */
#include "core/PaperInfo.h"
#include "core/tests/TextArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the block's key, then the body with the value's ReadText.
template <class Value>
int ReadInto(Value& value, const std::string& text) {
    TextSource source(text);
    // ReadText starts after the block's key, so the key is taken first. Both steps run inside the
    // lambda so that an exception from either becomes the outcome.
    return ReadOutcome([&] {
        source.lexer.NextToken(source.archive);
        value.ReadText(nullptr, source.archive, source.lexer);
    });
}

TEST(PaperInfoTextTest, PaperSizeWritesAndReadsBack) {
    const CPaperSizeInfo letter("Letter", 279.4, 215.9);
    const std::string text = WrittenBytes([&](plat::Archive& a) { letter.WriteText(nullptr, a); });
    EXPECT_EQ(text, "PAPERSIZE(NAME(\"Letter\")WIDTH(279.4)HEIGHT(215.9))\n");

    CPaperSizeInfo read;
    ASSERT_EQ(ReadInto(read, text), kReadOk);
    EXPECT_STREQ(read.m_name, "Letter");
    EXPECT_EQ(read.m_width, 279.4);
    EXPECT_EQ(read.m_height, 215.9);
}

TEST(PaperInfoTextTest, PaperScaleWritesAndReadsBack) {
    const CPaperScaleInfo scale("1:100", -100);
    const std::string text = WrittenBytes([&](plat::Archive& a) { scale.WriteText(nullptr, a); });
    // The factor is not written; reading works it out again from the numerator, here 1 / 100.
    EXPECT_EQ(text, "PAPERSCALE(NAME(\"1:100\")NUMERATOR(-100))\n");

    CPaperScaleInfo read;
    ASSERT_EQ(ReadInto(read, text), kReadOk);
    EXPECT_STREQ(read.m_name, "1:100");
    EXPECT_EQ(read.m_numerator, -100);
    EXPECT_DOUBLE_EQ(read.m_factor, 0.01);
}

TEST(PaperInfoTextTest, ScaleIsAnOlderNameOfNumerator) {
    CPaperScaleInfo read;
    ASSERT_EQ(ReadInto(read, "PAPERSCALE(NAME(\"1:50\")SCALE(-50))"), kReadOk);
    EXPECT_EQ(read.m_numerator, -50);
    EXPECT_DOUBLE_EQ(read.m_factor, 0.02);
}

TEST(PaperInfoTextTest, RefusedPaperSidesKeepTheirValues) {
    struct Case {
        const char* body;
        double width;
        double height;
    };
    // Each side is judged alone: in the first row the width 0 is refused but the height 100 is
    // taken. Fields may come in any order, and the unknown X block is skipped whole, including the
    // parenthesis inside its quoted string. The limits are those of parsing: 1 and 100000 are
    // taken, 0.5 and 100000.5 are not.
    const Case cases[] = {
        {"(WIDTH(0)HEIGHT(100))", 297, 100},
        {"(WIDTH(-5)HEIGHT(-1e-9))", 297, 210},
        {"(HEIGHT(1)X(Y(1,2)Z(\"(\"))WIDTH(400))", 400, 1},
        {"(WIDTH(42021474)HEIGHT(0.5))", 297, 210},
        {"(WIDTH(100000)HEIGHT(100000.5))", 100000, 210},
    };
    for (const Case& c : cases) {
        CPaperSizeInfo size("A4", 297, 210);
        ASSERT_EQ(ReadInto(size, std::string("PAPERSIZE") + c.body), kReadOk) << c.body;
        EXPECT_EQ(size.m_width, c.width) << c.body;
        EXPECT_EQ(size.m_height, c.height) << c.body;
        EXPECT_STREQ(size.m_name, "A4");
    }
}

TEST(PaperInfoTextTest, ZeroNumeratorKeepsTheScale) {
    // -0.00001 counts as zero here. A zero numerator, like an absent one, leaves both the
    // numerator and its factor alone.
    for (const char* body : {"(NUMERATOR(0))", "(SCALE(-0.00001))", "()"}) {
        CPaperScaleInfo scale("1:20", -20);
        ASSERT_EQ(ReadInto(scale, std::string("PAPERSCALE") + body), kReadOk) << body;
        EXPECT_EQ(scale.m_numerator, -20) << body;
        EXPECT_DOUBLE_EQ(scale.m_factor, 0.05) << body;
    }
    CPaperScaleInfo fresh;
    ASSERT_EQ(ReadInto(fresh, "PAPERSCALE(NAME(\"x\"))"), kReadOk);
    EXPECT_EQ(fresh.m_numerator, 1);
    EXPECT_EQ(fresh.m_factor, 1);
}

TEST(PaperInfoTextTest, MalformedBodiesRaiseTheArchiveException) {
    // In order: no opening parenthesis, a number too large for a double, an infinity, a number
    // where a key belongs, a missing closing parenthesis and a name without quotes.
    const char* sizeBodies[] = {"WIDTH(1))", "(WIDTH(1e999))", "(HEIGHT(inf))",
                                "(5)",       "(NAME(\"A4\")",  "(NAME(A4))"};
    for (const char* body : sizeBodies) {
        CPaperSizeInfo size("A4", 297, 210);
        EXPECT_EQ(ReadInto(size, std::string("PAPERSIZE") + body),
                  plat::ArchiveException::kMalformed)
            << body;
        // The first body has a valid width of 1, but it must not be stored, because the block was
        // never opened.
        EXPECT_EQ(size.m_width, 297);
    }
    const char* scaleBodies[] = {"SCALE(1))", "(SCALE(1e999))", "(NUMERATOR(nan))", "(\"x\")"};
    for (const char* body : scaleBodies) {
        CPaperScaleInfo scale;
        EXPECT_EQ(ReadInto(scale, std::string("PAPERSCALE") + body),
                  plat::ArchiveException::kMalformed)
            << body;
        EXPECT_EQ(scale.m_numerator, 1);
    }
}

TEST(PaperInfoTextTest, LongNamesAreCutToTheField) {
    CPaperSizeInfo size;
    // An overlong name is no error: the read succeeds and the name is cut, with one byte left for
    // the terminating zero.
    ASSERT_EQ(ReadInto(size, "PAPERSIZE(NAME(\"" + std::string(300, 'n') + "\"))"), kReadOk);
    EXPECT_EQ(std::string(size.m_name), std::string(kPaperNameSize - 1, 'n'));
}

} // namespace
