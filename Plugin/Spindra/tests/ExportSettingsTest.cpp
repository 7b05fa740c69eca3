// The export's settings lines and its file: defaults, malformed fields, the exact text written
// back, and files that cannot be written.

#include "SpindraTestSupport.h"

#include "ExportSettings.h"

#include <locale>

namespace {

using spindra::ExportParameters;

TEST(ExportSettings, EmptyLinesGiveTheDefaultsWhichAreWrittenBackExactly) {
    const ExportParameters parameters = spindra::ParseSettings("", "");
    EXPECT_EQ(spindra::FormatSettingsLine1(parameters),
              "10.000000,1.500000,0.800000,2.000000,150.000000,150.000000");
    EXPECT_EQ(spindra::FormatSettingsLine2(parameters),
              "1,1,20.000000,0,1.500000,1,0,100.000000,1,1.000000,1,1.000000,0");
    EXPECT_DOUBLE_EQ(parameters.cut.firstCut, 0.4);
}

TEST(ExportSettings, FieldsAreReadAsTheCLibraryReadsThem) {
    const struct {
        const char* line1;
        double startHeight, depth, step;
    } cases[] = {
        {"5,2,0.5", 5, 2, 0.5},         // missing fields take their defaults
        {"abc,2x,  +0.25", 0, 2, 0.25}, // a non-number is 0, a number's prefix counts
        {"5,,2", 5, 2, 0.8},            // an empty field moves the later ones up
        {"1e2\t-3 0x10", 100, -3, 0},   // tabs and spaces separate too; no hex
        {"1,5;2", 1, 5, 0.8},           // a decimal comma is a separator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line1);
        const ExportParameters p = spindra::ParseSettings(c.line1, "");
        EXPECT_DOUBLE_EQ(p.cut.startHeight, c.startHeight);
        EXPECT_DOUBLE_EQ(p.cut.depth, c.depth);
        EXPECT_DOUBLE_EQ(p.cut.step, c.step);
    }
    const ExportParameters p = spindra::ParseSettings("", "7,0,x,1,2.5,9,1,99999999999,2,3,2,0.7");
    EXPECT_EQ(p.reserved1, 7);
    EXPECT_EQ(p.cut.separateZFeed, 0);
    EXPECT_EQ(p.cut.zFeed, 0);
    EXPECT_EQ(p.cut.pocket, 1);
    EXPECT_EQ(p.reserved6, 9);
    EXPECT_EQ(p.cut.approachMode, 2);
    EXPECT_EQ(p.firstCutMode, 2);
    EXPECT_DOUBLE_EQ(p.cut.firstCut, 0.7);
    EXPECT_EQ(p.cut.addG61, 0); // the thirteenth field is missing
    EXPECT_EQ(spindra::FormatSettingsLine2(p),
              "7,0,0.000000,1,2.500000,9,1,99999999999.000000,2,3.000000,2,0.700000,0");
}

// A decimal comma in the global C++ locale, as a European desktop may set it.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(ExportSettings, TheLinesIgnoreTheGlobalLocale) {
    const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaPunct));
    const ExportParameters p = spindra::ParseSettings("12.5,1.25", "");
    const std::string line = spindra::FormatSettingsLine1(p);
    std::locale::global(previous);
    EXPECT_DOUBLE_EQ(p.cut.startHeight, 12.5);
    EXPECT_EQ(line, "12.500000,1.250000,0.800000,2.000000,150.000000,150.000000");
}

TEST_F(SpindraTest, AProgramReachesItsFileOnlyWhenAllOfItWasWritten) {
    const std::vector<spindra::ToolpathShape> shapes = Read({Line({0, 0}, {10, 0})});
    const spindra::PassFunction pass = [&](std::ostream& out, spindra::CCNCPlotter& plotter,
                                           double depth) {
        spindra::CutShapes(out, plotter, depth, shapes);
    };
    const std::string path = FilePath("out.ncd");
    const auto lines = spindra::ExportProgramToFile(path, spindra::CutSettings{}, {0, 0}, pass);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(ProgramLines(ReadFile(path)).size(), static_cast<size_t>(*lines));

    // A step that counts as 0 writes nothing and leaves the file as it was.
    spindra::CutSettings noStep;
    noStep.step = 0.00001;
    const std::string before = ReadFile(path);
    EXPECT_FALSE(spindra::ExportProgramToFile(path, noStep, {0, 0}, pass).has_value());
    EXPECT_EQ(ReadFile(path), before);

    // A folder that does not exist.
    EXPECT_FALSE(spindra::ExportProgramToFile(FilePath("missing/out.ncd"), spindra::CutSettings{},
                                              {0, 0}, pass));
}

} // namespace
