// The jw_cad parsers alone: sound files read field by field, and a table of files with one
// fault each that must fail with the offset and the reason.

#include "JwcParser.h"
#include "JwcTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using jwc_test::Join;

// The span borrows the string's bytes and copies nothing, so the string must outlive it. A
// temporary handed straight to a parse call lives until that full expression ends. The length
// comes from size(), so zero bytes inside a file do not cut it short.
std::span<const std::uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Each call builds a new drawing, so a test may damage its copy freely. The layers count
// elsewhere: the high four bits give the group, so 0x23 is in group 2 and 200 (0xC8) in group 12.
// A changed layer here also changes what the group scale test expects.
jwc_test::Drawing SampleDrawing() {
    jwc_test::Drawing file;
    file.lines = {{10, 20, 110, 20, 2, 3, 0x23}};
    // The first circle has start and end both 0 and must read as a full one; the second differs in
    // its end, 5898240.
    file.circles = {{50, 50, 10, 5000, 0, 0, 0, 1, 2, 5},
                    {60, 60, 5, 10000, 0, 5898240, 0, 9, 1, 2}};
    // The second text has two bytes outside ASCII. The parser is expected to hand them back as
    // they are, without converting them.
    file.texts = {{0, 0, 30, 0, "AB", 9, 0}, {5, 5, 5, 35, "\x82\xa0", 3, 1, 0x20}};
    file.points = {{7, 8, 200, 4}};
    file.markers = {{1, 2, 200}};
    file.layerNames[5] = "ABCDEFGH"; // a full name has no zero byte
    file.groupNames[0] = "Ground";
    return file;
}

} // namespace

TEST(JwcParser, ReadsEveryRecordKindOfADrawing) {
    jwc_test::Drawing file = SampleDrawing();
    // The sample leaves the version to the builder, which gives short scales, so a whole number
    // such as 50 survives the round trip.
    file.groupScales[2] = 50;
    const std::string bytes = file.Bytes();
    jwc::Drawing drawing;
    jwc::ParseError error;
    ASSERT_TRUE(jwc::ParseDrawing(Span(bytes), drawing, error)) << error.offset << error.what;
    EXPECT_EQ(drawing.version, jwc::Version::ShortScales);
    EXPECT_EQ(drawing.scale.denominator, 100);
    EXPECT_EQ(drawing.paperUnits, 518);
    EXPECT_EQ(drawing.groupScales[2], 50);
    // Sizes are checked with ASSERT because the lines after them index the vector; an EXPECT would
    // carry on and read past the end of an empty one.
    ASSERT_EQ(drawing.shapes.lines.size(), 1u);
    const jwc::LineRecord& line = drawing.shapes.lines[0];
    EXPECT_EQ(line.x2, 110);
    EXPECT_EQ(line.lineType, 2);
    EXPECT_EQ(line.pen, 3);
    EXPECT_EQ(line.layer, 0x23);
    ASSERT_EQ(drawing.shapes.circles.size(), 2u);
    EXPECT_TRUE(drawing.shapes.circles[0].IsFullCircle());
    EXPECT_EQ(drawing.shapes.circles[0].flatness, 5000);
    EXPECT_EQ(drawing.shapes.circles[1].end, 5898240u);
    ASSERT_EQ(drawing.shapes.texts.size(), 2u);
    EXPECT_EQ(drawing.shapes.texts[0].text, "AB");
    EXPECT_EQ(drawing.shapes.texts[1].text, "\x82\xa0");
    EXPECT_TRUE(drawing.shapes.texts[1].IsVertical());
    ASSERT_EQ(drawing.shapes.points.size(), 1u);
    // 200 does not fit a signed byte, where it would come out as -56, so this shows that high
    // layer numbers stay positive.
    EXPECT_EQ(drawing.shapes.points[0].layer, 200);
    ASSERT_EQ(drawing.markers.size(), 1u);
    EXPECT_EQ(drawing.markers[0].layer, 200);
    EXPECT_EQ(drawing.layerNames[5], "ABCDEFGH");
    EXPECT_EQ(drawing.groupNames[0], "Ground");
    // The sample sets no text types. These values, like the scale of 100 and the 518 paper units
    // above, are the builder's defaults and change with them.
    EXPECT_EQ(drawing.textTypes[9].colour, 7);
    EXPECT_DOUBLE_EQ(drawing.textTypes[9].height, 10.0);
    EXPECT_DOUBLE_EQ(drawing.textTypes[9].width, 10.0);
    EXPECT_DOUBLE_EQ(drawing.textTypes[3].spacing, 0.5);
}

TEST(JwcParser, VersionsDecideScalesAndPaperUnits) {
    const struct {
        const char* version;
        jwc::Version expected;
        int units;
    } cases[] = {{jwc_test::kRealScales, jwc::Version::RealScales, 600},
                 {jwc_test::kShortScales, jwc::Version::ShortScales, 600},
                 {jwc_test::kFixedUnit, jwc::Version::FixedUnit, 518}}; // token 31 not read
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        jwc_test::Drawing file = SampleDrawing();
        file.version = c.version;
        // The same 600 is put into every version's header, so the expected 518 in the last row
        // shows that the token was passed over, not that it was missing.
        file.paperUnits = "600";
        // A half tells the versions apart: real scales keep 0.5, while the other two are expected
        // to give 0.
        file.groupScales[0] = 0.5;
        const std::string bytes = file.Bytes();
        jwc::Drawing drawing;
        jwc::ParseError error;
        ASSERT_TRUE(jwc::ParseDrawing(Span(bytes), drawing, error)) << error.what;
        EXPECT_EQ(drawing.version, c.expected);
        EXPECT_EQ(drawing.paperUnits, c.units);
        EXPECT_EQ(drawing.groupScales[0], c.expected == jwc::Version::RealScales ? 0.5 : 0);
        EXPECT_EQ(drawing.shapes.texts[1].text, "\x82\xa0");
    }
}

// Each row is a sound file with one fault; it fails with its reason at its offset.
TEST(JwcParser, DamagedDrawingsFailWithOffsetAndReason) {
    using Bytes = std::function<std::string(jwc_test::Drawing&)>;
    // Makes a row's function that takes the sound file's header tokens, edits them and writes the
    // file with them. The records stay as they were, so an edited count disagrees with what
    // follows it. The edit is captured by value because the returned function outlives this call's
    // parameter.
    const auto withTokens = [](std::function<void(std::vector<std::string>&)> edit) -> Bytes {
        return [edit](jwc_test::Drawing& file) {
            std::vector<std::string> tokens = file.Tokens();
            edit(tokens);
            return file.Bytes(Join(tokens));
        };
    };
    // Keeps the tokens and replaces only the block that gives the text area's start and end. With
    // an end of 0003 the area holds just "AB" and its zero, so the second text falls outside:
    // record 24 + field 16. With 0002 the zero of "AB" is cut off, and the first record's field at
    // 16 is reported.
    const auto withArea = [](const char* block) -> Bytes {
        return [block](jwc_test::Drawing& file) { return file.Bytes(Join(file.Tokens()), block); };
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both offsets come from the undamaged sample. They hold for the damaged files too, as the
    // rows that use them neither add nor remove records.
    const std::size_t linesOffset = SampleDrawing().LinesOffset();
    const std::size_t textsOffset = SampleDrawing().TextsOffset();
    const struct {
        const char* name;
        Bytes bytes;
        // Expected error.offset; 0 means that the row asks for no exact offset, only for one
        // inside the file.
        std::size_t offset;
        // A part of the message, not the whole of it, so the wording around it may change.
        const char* reason;
    } cases[] = {
        {"truncated body",
         [](jwc_test::Drawing& file) {
             const std::string bytes = file.Bytes();
             return bytes.substr(0, bytes.size() - 10);
         },
         0, "途中で終わって"},
        {"negative count", withTokens([](auto& t) { t[0] = "-1"; }), 200, "範囲外"},
        {"count past the end", withTokens([](auto& t) { t[1] = "2147483647"; }), 0,
         "途中で終わって"},
        {"marker count 200", withTokens([](auto& t) { t[4] = "200"; }), 200, "100 を超えて"},
        {"text type 50",
         [](jwc_test::Drawing& file) {
             // The type is at byte 20 of the text record, after the reference to the text at byte
             // 16.
             file.texts[0].type = 50;
             return file.Bytes();
         },
         textsOffset + 20, "文字種 50"},
        {"text outside the area", withArea("6834:0000,6834:0003,0"), textsOffset + 24 + 16,
         "文字領域の外"},
        {"no zero in the area", withArea("6834:0000,6834:0002,0"), textsOffset + 16,
         "文字の終わり"},
        {"area ends before it starts", withArea("6834:0010,6834:0000,0"), 600, "より前"},
        {"area without separators", withArea("68340000"), 600, "読めません"},
        {"header of 3 tokens", [](jwc_test::Drawing& file) { return file.Bytes("1,2,1"); }, 200,
         "4 番目の値がありません"},
        {"no paper unit token", withTokens([](auto& t) { t.resize(30); }), 200,
         "31 番目の値がありません"},
        {"no scale token", withTokens([](auto& t) { t.resize(9); }), 200,
         "10 番目の値がありません"},
        {"zero unit count", withTokens([](auto& t) { t[30] = "0"; }), 200, "31 番目の値が正の数"},
        {"unit count a C runtime's infinity", withTokens([](auto& t) { t[30] = "1.#INF"; }), 200,
         "31 番目の値が有限"},
        {"NaN coordinate",
         [nan](jwc_test::Drawing& file) {
             // y2 is the fourth float of the first line record, so the error is expected 3 * 4 =
             // 12 bytes into it.
             file.lines[0].y2 = nan;
             return file.Bytes();
         },
         linesOffset + 12, "座標が有限"},
        {"NaN marker",
         [nan](jwc_test::Drawing& file) {
             file.markers[0].y = nan;
             return file.Bytes();
         },
         800 + 404 + 4, "マーカーの座標"},
        {"wrong magic",
         [](jwc_test::Drawing& file) {
             // The replacement is also 20 characters long, so the version still starts at byte 20
             // and the magic is the only fault.
             file.magic = "jw_cad(c)sym........";
             return file.Bytes();
         },
         0, "jw_cad のファイルではありません"},
        {"wrong version",
         [](jwc_test::Drawing& file) {
             file.version = "a.b.................";
             return file.Bytes();
         },
         20, "版が分かりません"},
        {"shorter than a block", [](jwc_test::Drawing&) { return std::string("jw_cad"); }, 0,
         "途中で終わって"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows change the drawing they are given, so each starts from a new sample and no fault
        // reaches the next row.
        jwc_test::Drawing file = SampleDrawing();
        const std::string bytes = c.bytes(file);
        jwc::Drawing drawing;
        jwc::ParseError error;
        // EXPECT rather than ASSERT, so that one failing row does not hide the results of the rows
        // after it.
        EXPECT_FALSE(jwc::ParseDrawing(Span(bytes), drawing, error));
        EXPECT_NE(error.what.find(c.reason), std::string::npos) << error.what;
        if (c.offset) {
            EXPECT_EQ(error.offset, c.offset);
        }
        // An offset equal to the size is allowed: it points at the end of the file, where a
        // missing byte would have been.
        EXPECT_LE(error.offset, bytes.size());
    }
}

// A scale token is read as it stands, whatever it holds: a number, one of the forms C runtimes
// write for no number, or a word. Whether it gives a scale is the import's to judge, for the
// drawing's (the tenth token) and a symbol's (the ninth) alike.
TEST(JwcParser, ScaleTokensAreKeptAsWrittenWhetherOrNotTheyGiveAScale) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* token;
        // "inf" and "-inf" are read as infinities, but "1.#INF" counts as no number and gives NaN
        // like "x".
        double denominator; // NaN: no number
        // Being a positive finite number is not enough: 1e30 and 1e-30 are read exactly and still
        // give no scale.
        bool usable;
    } cases[] = {
        {"100", 100, true},          {"0.5", 0.5, true},       {"0", 0, false},
        {"-1", -1, false},           {"nan", kNan, false},     {"inf", kInfinity, false},
        {"-inf", -kInfinity, false}, {"1.#QNAN", kNan, false}, {"-1.#IND", kNan, false},
        {"1.#INF", kNan, false},     {"x", kNan, false},       {"1e30", 1e30, false},
        {"1e-30", 1e-30, false},     {"1e300", 1e300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        jwc_test::Drawing file = SampleDrawing();
        file.scale = c.token;
        jwc_test::Symbol symbol;
        symbol.lines = {{0, 0, 10, 0}};
        symbol.scale = c.token;
        jwc::Drawing drawing;
        jwc::Symbol readSymbol;
        jwc::ParseError error;
        ASSERT_TRUE(jwc::ParseDrawing(Span(file.Bytes()), drawing, error)) << error.what;
        ASSERT_TRUE(jwc::ParseSymbol(Span(symbol.Bytes()), readSymbol, error)) << error.what;
        // One loop holds both scales to the same expectations, so the two parsers cannot drift
        // apart in how they read the token.
        for (const jwc::ScaleValue& scale : {drawing.scale, readSymbol.scale}) {
            EXPECT_EQ(scale.text, c.token);
            // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
            if (std::isnan(c.denominator))
                EXPECT_TRUE(std::isnan(scale.denominator)) << scale.denominator;
            else
                EXPECT_EQ(scale.denominator, c.denominator);
            EXPECT_EQ(jwc::IsUsableScale(scale.denominator), c.usable);
            // The factor is the reciprocal, 0.01 for 100 and 2 for 0.5. A denominator that is not
            // usable gives 1, which leaves sizes unchanged.
            EXPECT_EQ(jwc::ScaleFactorOf(scale.denominator), c.usable ? 1 / c.denominator : 1);
        }
        // An unusable scale must not cost the drawing its shapes.
        EXPECT_EQ(drawing.shapes.lines.size(), 1u);
    }
}

// The sample's shapes and marker lie on layer groups 0, 2 and 12. Of those, a group whose scale
// is no positive finite number, or beyond the scales the program works with, is named, in group
// order; an unused group is not.
TEST(JwcParser, GroupModeNamesTheGroupsInUseWithoutAScale) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* version;
        // Group and denominator. Groups not named here keep the builder's scale, which the rows
        // expecting an empty list show to be usable.
        std::vector<std::pair<int, double>> scales;
        // Ascending, whatever order the scales were set in: the third row sets 12, 0 and 2 and
        // expects 0, 2, 12.
        std::vector<int> unusable;
    } cases[] = {
        {jwc_test::kShortScales, {{3, 0}}, {}},
        {jwc_test::kShortScales, {{3, 0}, {2, 0}}, {2}},
        {jwc_test::kRealScales, {{12, kNan}, {0, -50}, {2, kInfinity}}, {0, 2, 12}},
        {jwc_test::kRealScales, {{2, 1e-30}}, {2}},
        {jwc_test::kRealScales, {{2, 1e-5}, {12, 1e5}}, {}},
    };
    for (const auto& c : cases) {
        jwc_test::Drawing file = SampleDrawing();
        // The version has to suit the row's values: NaN, infinity and fractions such as 1e-5 need
        // real scales.
        file.version = c.version;
        for (const auto& [group, scale] : c.scales)
            file.groupScales[group] = scale;
        jwc::Drawing drawing;
        jwc::ParseError error;
        ASSERT_TRUE(jwc::ParseDrawing(Span(file.Bytes()), drawing, error)) << error.what;
        EXPECT_EQ(jwc::UnusableGroupScales(drawing), c.unusable) << c.version;
    }
}

TEST(JwcParser, SymbolHeadersMayEndEarly) {
    jwc_test::Symbol file;
    file.lines = {{0, 0, 10, 0}};
    file.points = {{1, 1}};
    // This text is what makes the eighth token, the text area's size, necessary; the last part of
    // the test removes it.
    file.texts = {{0, 0, 10, 0, "X", 9}};
    file.baseX = "5.5";
    file.baseY = "-2";
    const struct {
        // How many header tokens are written. With a text present, both 7 and 5 tokens fail on the
        // missing eighth, even though 5 also lacks half of the base point.
        int tokens;
        double baseX, baseY, scale;
        bool reads;
    } cases[] = {{9, 5.5, -2, 100, true},
                 {8, 5.5, -2, 100, true},
                 {7, 5.5, -2, 0, false},
                 {5, 0, 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tokens);
        file.tokenCount = c.tokens;
        // 50 differs from the default of 100, so a scale that was read can be told from one that
        // was filled in.
        file.scale = "50";
        jwc::Symbol symbol;
        jwc::ParseError error;
        const std::string bytes = file.Bytes();
        ASSERT_EQ(jwc::ParseSymbol(Span(bytes), symbol, error), c.reads) << error.what;
        if (!c.reads) {
            EXPECT_NE(error.what.find("8 番目の値がありません"), std::string::npos);
            continue;
        }
        EXPECT_EQ(symbol.baseX, c.baseX);
        EXPECT_EQ(symbol.baseY, c.baseY);
        // The scale is the ninth token: nine tokens give the 50 written above, eight fall back to
        // 100.
        EXPECT_EQ(symbol.scale.denominator, c.tokens == 9 ? 50 : 100);
        ASSERT_EQ(symbol.shapes.texts.size(), 1u);
        EXPECT_EQ(symbol.shapes.texts[0].text, "X");
    }
    // Without texts the text-area size is not needed: the base point is (0, 0).
    file.texts.clear();
    // Four tokens stop short of the fifth and sixth, the base point, so the 5.5 and -2 still set
    // in the builder do not reach the file.
    file.tokenCount = 4;
    jwc::Symbol symbol;
    jwc::ParseError error;
    ASSERT_TRUE(jwc::ParseSymbol(Span(file.Bytes()), symbol, error)) << error.what;
    EXPECT_EQ(symbol.baseX, 0);
    EXPECT_EQ(symbol.scale.denominator, 100);
}

TEST(JwcParser, DamagedSymbolsFail) {
    const struct {
        const char* name;
        // Edits a sound symbol in place. The base point is held as token text, which lets a row
        // write something that is no number.
        std::function<void(jwc_test::Symbol&)> damage;
        const char* reason;
    } cases[] = {
        {"base point that is no number", [](auto& f) { f.baseX = "x"; }, "5 番目の値が有限"},
        {"base point a C runtime's NaN", [](auto& f) { f.baseY = "-1.#IND"; }, "6 番目の値が有限"},
        {"wrong magic", [](auto& f) { f.magic = "jw_cad(c)data......."; }, "ではありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, with one line and no texts, so the row's damage is the only
        // thing wrong with it.
        jwc_test::Symbol file;
        file.lines = {{0, 0, 10, 0}};
        c.damage(file);
        jwc::Symbol symbol;
        jwc::ParseError error;
        EXPECT_FALSE(jwc::ParseSymbol(Span(file.Bytes()), symbol, error));
        EXPECT_NE(error.what.find(c.reason), std::string::npos) << error.what;
    }
}
