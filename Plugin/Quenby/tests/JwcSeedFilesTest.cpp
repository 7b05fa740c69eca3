// The fuzz target's seeds and malformed inputs are files of the test-side builder. The test
// checks that the committed files are still what the builder makes; with
// BRIVEL_UPDATE_JWC_FILES set it writes them afresh.

#include "JwcTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

namespace fs = std::filesystem;

// Base of nearly all the drawings below. A change here changes the bytes of every file derived
// from it, so the committed files must then be written again or the test fails.
jwc_test::Drawing EveryKind() {
    jwc_test::Drawing file;
    file.lines = {{10, 20, 110, 20, 2, 3, 0x23}, {0, 0, 50, 50, 9, 1, 0}};
    file.circles = {{50, 50, 10, 5000, 0, 0, 0, 1, 2, 5},
                    {60, 60, 5, 10000, 0, 5898240, 0, 4, 1, 2}};
    file.texts = {{0, 0, 30, 0, "AB", 9, 0}, {5, 5, 5, 35, "\x82\xa0", 3, 1, 0x20}};
    file.points = {{7, 8, 200, 4}};
    file.markers = {{1, 2, 200}};
    file.layerNames[5] = "ABCDEFGH";
    file.groupNames[0] = "Ground";
    return file;
}

// Replaces one header token and leaves the records alone. The index counts from 0, so 9 is the
// tenth token, the drawing's scale, and 30 the thirty-first, the paper units. It must lie within
// the tokens, as nothing here checks it. The drawing is taken by value, so the caller's stays as
// it was.
std::string WithTokens(jwc_test::Drawing file, int index, const char* token) {
    std::vector<std::string> tokens = file.Tokens();
    tokens[index] = token;
    return file.Bytes(jwc_test::Join(tokens));
}

// Works on a copy, so the same symbol can be passed again with another scale.
std::string WithScale(jwc_test::Symbol file, const char* scale) {
    file.scale = scale;
    return file.Bytes();
}

struct NamedFile {
    const char* path; // under tests/data/fuzz/jwc
    std::string bytes;
};

// Builds the whole set in memory. Each variant starts from its own EveryKind() and differs in a
// few fields, so a file shows one condition at a time.
std::vector<NamedFile> Files() {
    jwc_test::Drawing real = EveryKind();
    real.version = jwc_test::kRealScales;
    jwc_test::Drawing fixed = EveryKind();
    fixed.version = jwc_test::kFixedUnit;
    jwc_test::Symbol symbol;
    symbol.lines = {{0, 0, 10, 0}};
    symbol.circles = {{5, 5, 2}};
    symbol.points = {{1, 1}};
    symbol.texts = {{0, 0, 10, 0, "X", 9}};
    jwc_test::Drawing nan = EveryKind();
    nan.lines[0].x1 = std::numeric_limits<float>::quiet_NaN();
    jwc_test::Drawing badType = EveryKind();
    badType.texts[0].type = 50;
    jwc_test::Drawing wrongMagic = EveryKind();
    wrongMagic.magic = "jw_cad(c)sym........";
    jwc_test::Drawing wrongVersion = EveryKind();
    wrongVersion.version = "a.b.................";
    // What real files hold: flags above a line type, equal non-zero angles, a 1:50000 group.
    jwc_test::Drawing flags = EveryKind();
    // 0x32 has 2 in its low four bits and 3 in the bits above them.
    flags.lines[0].lineType = 0x32;
    // Equal angles other than 0, unlike the first circle, whose start and end are both 0.
    flags.circles[1].start = flags.circles[1].end = 5898240;
    // 50000 is above 32767, so a scale read as a signed 16-bit number would come out as -15536.
    flags.groupScales[2] = 50000;
    // Old files leave 0 as the scale of a layer group in use; other scales no positive number.
    jwc_test::Drawing zeroGroupScale = EveryKind();
    // Group 2 is in use through the line on layer 0x23 and the text on 0x20; a zero in an unused
    // group would not matter.
    zeroGroupScale.groupScales[2] = 0;
    jwc_test::Drawing unusableGroupScales = EveryKind();
    // NaN can only be stored with real scales, so the version is set along with the values. Groups
    // 0 and 12 are both in use, 12 through layer 200.
    unusableGroupScales.version = jwc_test::kRealScales;
    unusableGroupScales.groupScales[0] = -50;
    unusableGroupScales.groupScales[12] = std::numeric_limits<double>::quiet_NaN();
    // Old files leave the drawing's scale at 0, and text types of height 0 (here type 3; type
    // 9, which a text uses too, of a negative height).
    jwc_test::Drawing zeroHeights = EveryKind();
    // The heights start at index 22, so type 3 is at 25 and type 9 at 31. The two texts use
    // exactly these types.
    zeroHeights.textTypes[22 + 3] = 0;
    zeroHeights.textTypes[22 + 9] = -5;
    // Kept in a variable because it serves twice, whole as a seed and without its last ten bytes
    // as the truncated file.
    const std::string sound = EveryKind().Bytes();
    return {
        {"seeds/drawing-short-scales.jwc", sound},
        {"seeds/drawing-real-scales.jwc", real.Bytes()},
        {"seeds/drawing-fixed-unit.jwc", fixed.Bytes()},
        {"seeds/symbol.jwk", symbol.Bytes()},
        {"seeds/drawing-real-file-flags.jwc", flags.Bytes()},
        {"seeds/empty-drawing.jwc", jwc_test::Drawing().Bytes()},
        {"seeds/drawing-group-scale-zero.jwc", zeroGroupScale.Bytes()},
        {"seeds/drawing-group-scales-unusable.jwc", unusableGroupScales.Bytes()},
        {"seeds/drawing-header-scale-zero.jwc", WithTokens(EveryKind(), 9, "0")},
        {"seeds/drawing-header-scale-minus-one.jwc", WithTokens(EveryKind(), 9, "-1")},
        {"seeds/drawing-text-heights-zero.jwc", zeroHeights.Bytes()},
        // The drawing's scale as C runtimes print a value that is none.
        {"seeds/drawing-header-scale-nan.jwc", WithTokens(EveryKind(), 9, "nan")},
        {"seeds/drawing-header-scale-inf.jwc", WithTokens(EveryKind(), 9, "inf")},
        {"seeds/drawing-header-scale-qnan.jwc", WithTokens(EveryKind(), 9, "1.#QNAN")},
        {"seeds/drawing-header-scale-minus-ind.jwc", WithTokens(EveryKind(), 9, "-1.#IND")},
        {"seeds/symbol-scale-zero.jwk", WithScale(symbol, "0")},
        {"seeds/symbol-scale-qnan.jwk", WithScale(symbol, "1.#QNAN")},
        {"malformed/unit-count-inf.jwc", WithTokens(EveryKind(), 30, "1.#INF")},
        {"malformed/truncated.jwc", sound.substr(0, sound.size() - 10)},
        {"malformed/count-minus-one.jwc", WithTokens(EveryKind(), 0, "-1")},
        {"malformed/count-max.jwc", WithTokens(EveryKind(), 1, "2147483647")},
        {"malformed/markers-200.jwc", WithTokens(EveryKind(), 4, "200")},
        {"malformed/text-type-50.jwc", badType.Bytes()},
        {"malformed/nan-coordinate.jwc", nan.Bytes()},
        {"malformed/area-end-before-start.jwc",
         EveryKind().Bytes(jwc_test::Join(EveryKind().Tokens()), "6834:0010,6834:0000,0")},
        {"malformed/header-of-3-tokens.jwc", EveryKind().Bytes("1,2,1")},
        {"malformed/zero-unit-count.jwc", WithTokens(EveryKind(), 30, "0")},
        {"malformed/no-zero-in-area.jwc",
         EveryKind().Bytes(jwc_test::Join(EveryKind().Tokens()), "6834:0000,6834:0002,0")},
        {"malformed/wrong-magic.jwc", wrongMagic.Bytes()},
        {"malformed/wrong-version.jwc", wrongVersion.Bytes()},
        {"malformed/text-outside-area.jwc",
         EveryKind().Bytes(jwc_test::Join(EveryKind().Tokens()), "6834:0000,6834:0003,0")},
    };
}

// Binary mode and stream buffer iterators keep each byte, line ends and blanks included. A file
// that cannot be opened gives an empty string, which then fails the comparison.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(JwcSeedFiles, AreTheBuilderFiles) {
    const fs::path root = fs::path(BRIVEL_TEST_DATA_DIR) / "fuzz" / "jwc";
    // Only the presence of the variable counts, so setting it to 0 also rewrites the files.
    const bool update = std::getenv("BRIVEL_UPDATE_JWC_FILES") != nullptr;
    // Goes by the list, not the directory: a file on disk that the list does not name is not
    // looked at.
    for (const NamedFile& file : Files()) {
        SCOPED_TRACE(file.path);
        const fs::path path = root / file.path;
        if (update) {
            fs::create_directories(path.parent_path());
            // The stream is a temporary, closed at the end of this statement, so the bytes are on
            // file before they are read back below.
            std::ofstream(path, std::ios::binary) << file.bytes;
        }
        // Also runs after an update, so a write that failed is reported. EXPECT lets one run name
        // all the files that differ.
        EXPECT_EQ(ReadBytes(path), file.bytes);
    }
}
