// The milling program: the two goldens byte for byte, the pass schedule, the choice of the
// next shape and the moves of the writer in each of its modes.

#include "SpindraTestSupport.h"

#include <locale>

namespace {

using spindra::CCNCPlotter;
using spindra::CutSettings;

TEST_F(SpindraTest, TheSquareWithDefaultSettingsMatchesItsGolden) {
    int lines = 0;
    const std::string program = Program(
        CutSettings{}, {0, 0}, {Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true)}, &lines);
    // Compares the whole text, so line endings and number formatting count too.
    EXPECT_EQ(program, ReadFile(SpindraData("square.ncd")));
    EXPECT_EQ(lines, 26);
}

TEST_F(SpindraTest, TheMixedDrawingAtHalfScaleMatchesItsHandWorkedGolden) {
    // The scale has to be set before the program is written, as the writer turns paper coordinates
    // into model coordinates.
    SetSheetScale(0.5);
    int lines = 0;
    const std::string program = Program(MixedSettings(), {5, 5}, MixedDrawing(), &lines);
    // Compared by lines first, which makes a difference easy to find; the byte comparison after it
    // also covers the line ends.
    EXPECT_EQ(ProgramLines(program), ProgramLines(ReadFile(SpindraData("mixed.ncd"))));
    EXPECT_EQ(program, ReadFile(SpindraData("mixed.ncd")));
    EXPECT_EQ(lines, 66);
}

// A decimal comma in the global C++ locale, as a European desktop may set it.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: under this locale a plain stream would write 1234.5 as 1.234,5,
    // which no longer reads as the same number in a program.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(SpindraTest, AGlobalDecimalCommaLeavesTheProgramsUnchanged) {
    // The locale takes ownership of the facet. String streams pick up the global locale when they
    // are constructed, so it must be in place before Program creates its own.
    const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaPunct));
    SetSheetScale(0.5);
    const std::string mixed = Program(MixedSettings(), {5, 5}, MixedDrawing());
    SetSheetScale(1);
    const std::string square =
        Program(CutSettings{}, {0, 0}, {Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true)});
    // Restored before the checks, so that reading the goldens, reporting failures and later tests
    // run under the usual locale.
    std::locale::global(previous);
    EXPECT_EQ(mixed, ReadFile(SpindraData("mixed.ncd")));
    EXPECT_EQ(square, ReadFile(SpindraData("square.ncd")));
}

TEST(PassDepths, StepFromTheFirstCutAndEndAtTheDepth) {
    // Each pass adds one step to the first cut and the last is cut back to the depth: 0.4, 1.2,
    // then 2.0 becomes 1.5. A depth of 0 still gives one pass, but a step too small to count gives
    // none.
    const struct {
        double firstCut, step, depth;
        std::vector<double> passes;
    } cases[] = {
        {0.4, 0.8, 1.5, {0.4, 1.2, 1.5}}, // half a step first
        {0.8, 0.8, 1.6, {0.8, 1.6}},      // an exact multiple: no extra pass
        {3, 0.8, 1.5, {1.5}},             // a first cut deeper than the depth is clamped
        {0.5, 0.5, 1.5, {0.5, 1.0, 1.5}},
        {0.8, 0.8, 0, {0}},      // at least one pass
        {0.8, 0.00001, 1.5, {}}, // a step that counts as 0 cuts nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstCut << " / " << c.step << " / " << c.depth);
        const std::vector<double> passes = spindra::PassDepths(c.firstCut, c.step, c.depth);
        ASSERT_EQ(passes.size(), c.passes.size());
        for (size_t index = 0; index < passes.size(); ++index)
            EXPECT_NEAR(passes[index], c.passes[index], 1e-9);
    }
}

TEST_F(SpindraTest, TheNearestStartPointIsChosenAndTiesKeepTheEarlierCandidate) {
    const std::vector<spindra::ToolpathShape> shapes =
        Read({Circle({0, 0}, 1), Line({10, 0}, {5, 0}), Polygon({{20, 0}, {25, 5}, {30, 0}}, false),
              Polygon({{40, 0}}, true)});
    // The start number names a quadrant of a circle, an end of a line or a vertex of a polyline.
    // Only these points are measured: (5.5, 0) lies on the line itself, yet the answer is its end
    // at (5, 0), 0.5 away. From (40, 0) the polyline's end at distance 10 wins over the single
    // vertex at distance 0.
    const struct {
        CFloatPoint position;
        int index, start;
    } cases[] = {
        {{0, 0}, 0, 0},   // all four quadrants tie: (1, 0) first
        {{0, 5}, 0, 1},   // (0, 1)
        {{-3, 0}, 0, 2},  // (-1, 0)
        {{5.5, 0}, 1, 1}, // a line's end point
        {{31, 0}, 2, 2},  // an open polyline's last vertex
        {{40, 0}, 2, 2},  // a polygon of one vertex is never chosen
    };
    // Holds pointers into the shapes above, so that vector must not change while they are in use.
    // The index returned is a position in this list.
    std::vector<const spindra::ToolpathShape*> remaining;
    for (const auto& shape : shapes)
        remaining.push_back(&shape);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
        int index = -1;
        int start = -1;
        ASSERT_TRUE(spindra::FindNearestShape(c.position, remaining, &index, &start));
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(start, c.start);
    }
    // A null entry stands for a shape already cut. With nothing but nulls the search fails and
    // sets the index to -1, which is why the index starts at 0 here.
    const std::vector<const spindra::ToolpathShape*> done(4, nullptr);
    int index = 0;
    int start = 0;
    EXPECT_FALSE(spindra::FindNearestShape({0, 0}, done, &index, &start));
    EXPECT_EQ(index, -1);
}

// A plotter after the header of start height 10, travel height 2, F 150, diameter 1.5.
std::vector<std::string> Moves(CCNCPlotter& plotter,
                               const std::function<void(std::ostream&)>& moves) {
    // The header gives the plotter its heights, feed and diameter and must come first. It goes to
    // a stream of its own, so only the lines of the moves are returned.
    std::ostringstream header;
    // Z counts from the start height of 10 above the work: the travel height 2 is written as Z-8,
    // the surface would be Z-10, and a depth of 1 is Z-11.
    plotter.WriteHeader(header, {0, 0}, 10, 2, 150, 150, 1.5, 0);
    std::ostringstream out;
    moves(out);
    return ProgramLines(out.str());
}

TEST_F(SpindraTest, EachApproachModeDescendsToItsOwnHeight) {
    // Mode 0 feeds all the way down from the travel height. Mode 1 first drops rapidly to the
    // clearance of 1 above the surface, Z-9. Mode 2 drops to the same clearance above the previous
    // depth of 0.5, Z-9.5, and so feeds through less air.
    const struct {
        int mode;
        std::vector<std::string> lines;
    } cases[] = {
        {0,
         {"G0 X0.0000000000 Y0.0000000000 Z-8.0000000000",
          "G0 X5.0000000000 Y0.0000000000 Z-8.0000000000",
          "G1 X5.0000000000 Y0.0000000000 Z-11.0000000000"}},
        {1,
         {"G0 X0.0000000000 Y0.0000000000 Z-8.0000000000",
          "G0 X5.0000000000 Y0.0000000000 Z-8.0000000000",
          "G0 X5.0000000000 Y0.0000000000 Z-9.0000000000",
          "G1 X5.0000000000 Y0.0000000000 Z-11.0000000000"}},
        {2,
         {"G0 X0.0000000000 Y0.0000000000 Z-8.0000000000",
          "G0 X5.0000000000 Y0.0000000000 Z-8.0000000000",
          "G0 X5.0000000000 Y0.0000000000 Z-9.5000000000",
          "G1 X5.0000000000 Y0.0000000000 Z-11.0000000000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CCNCPlotter plotter;
        plotter.SetApproach(c.mode, 1);
        const auto lines = Moves(plotter, [&](std::ostream& out) {
            plotter.SetPreviousDepth(0.5);
            plotter.MoveTo(out, {5, 0}, 1);
        });
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(SpindraTest, APocketLinkWithinOneDiameterStaysAtDepth) {
    // The tool diameter is 1.5 and the last cut ends at (10, 0). A start exactly 1.5 away still
    // counts as near and is reached by a cut at depth; 2 away means lift, travel and plunge.
    const struct {
        CFloatPoint next;
        std::vector<std::string> lines;
    } cases[] = {
        {{11.5, 0}, {"G1 X11.5000000000 Y0.0000000000 Z-11.0000000000"}},
        {{10, 1}, {"G1 X10.0000000000 Y1.0000000000 Z-11.0000000000"}},
        {{12, 0},
         {"G0 X10.0000000000 Y0.0000000000 Z-8.0000000000",
          "G0 X12.0000000000 Y0.0000000000 Z-8.0000000000",
          "G1 X12.0000000000 Y0.0000000000 Z-11.0000000000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next.x);
        CCNCPlotter plotter;
        plotter.SetPocket(1);
        std::vector<std::string> lines = Moves(plotter, [&](std::ostream& out) {
            plotter.MoveTo(out, {0, 0}, 1);
            plotter.LineTo(out, {10, 0}, 0);
            plotter.MoveTo(out, c.next, 1);
        });
        // Drops the plunge at the origin and the cut to (10, 0). The first move writes only one
        // line because the tool already stands above its target.
        lines.erase(lines.begin(), lines.begin() + 2);
        EXPECT_EQ(lines, c.lines);
    }
    // At the start of the program the tool is above the work: a near start is travelled to.
    CCNCPlotter plotter;
    plotter.SetPocket(1);
    const auto lines = Moves(plotter, [&](std::ostream& out) { plotter.MoveTo(out, {1, 0}, 1); });
    EXPECT_EQ(lines, (std::vector<std::string>{"G0 X0.0000000000 Y0.0000000000 Z-8.0000000000",
                                               "G0 X1.0000000000 Y0.0000000000 Z-8.0000000000",
                                               "G1 X1.0000000000 Y0.0000000000 Z-11.0000000000"}));
}

TEST_F(SpindraTest, TheCutLengthLimitLiftsAfterTheFirstEdgePastIt) {
    CCNCPlotter plotter;
    // With a separate Z feed each plunge carries F20, so the cut after it has to state F150 again.
    plotter.SetZFeed(1, 20);
    // Two edges of 10 make 20 and pass the limit of 15, which brings the lift. The count then
    // starts again from zero: otherwise the third edge would lift as well.
    plotter.SetCutLengthLimit(1, 15);
    const std::vector<spindra::ToolpathShape> square =
        Read({Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true)});
    const auto lines = Moves(plotter, [&](std::ostream& out) {
        spindra::CutShape(out, plotter, 1, square[0], 0);
        plotter.MoveTo(out, {0, 20}, 1);
    });
    const std::vector<std::string> expected = {
        "G1 X0.0000000000 Y0.0000000000 Z-11.0000000000 F20.0000000000",
        "G1 X10.0000000000 Y0.0000000000 Z-11.0000000000 F150.0000000000",
        "G1 X10.0000000000 Y10.0000000000 Z-11.0000000000 F150.0000000000",
        "G0 X10.0000000000 Y10.0000000000 Z-8.0000000000", // 20 past 15: lift and plunge
        "G1 X10.0000000000 Y10.0000000000 Z-11.0000000000 F20.0000000000",
        "G1 X0.0000000000 Y10.0000000000 Z-11.0000000000 F150.0000000000",
        "G1 X0.0000000000 Y0.0000000000 Z-11.0000000000 F150.0000000000", // last edge: no check
        "G0 X0.0000000000 Y0.0000000000 Z-8.0000000000", // the next move travels, even nearby
        "G0 X0.0000000000 Y20.0000000000 Z-8.0000000000",
        "G1 X0.0000000000 Y20.0000000000 Z-11.0000000000 F20.0000000000"};
    EXPECT_EQ(lines, expected);
}

TEST_F(SpindraTest, TheFooterLiftsToTravelHeightUnlessThatIsTheStartHeight) {
    // With the travel height at 2 the tool goes home at Z-8 and only then rises to Z0. At 10 the
    // travel height is the start height, so the first lift already reaches Z0 and the separate
    // last rise is left out.
    const struct {
        double travelHeight;
        std::vector<std::string> footer;
    } cases[] = {
        {2,
         {"G0 X0.0000000000 Y0.0000000000 Z-8.0000000000", "M5",
          "G0 X0.000000 Y0.000000 Z-8.0000000000", "G0 X0.000000 Y0.000000 Z0.000000"}},
        {10,
         {"G0 X0.0000000000 Y0.0000000000 Z0.0000000000", "M5",
          "G0 X0.000000 Y0.000000 Z0.000000"}},
    };
    for (const auto& c : cases) {
        CCNCPlotter plotter;
        std::ostringstream header;
        plotter.WriteHeader(header, {0, 0}, 10, c.travelHeight, 150, 150, 1.5, 1);
        EXPECT_EQ(
            ProgramLines(header.str()),
            (std::vector<std::string>{"F150.0000000000", "G61", "G0 X0.000000 Y0.000000 Z0.000000",
                                      "M3", "S150.0000000000"}));
        std::ostringstream footer;
        plotter.WriteFooter(footer);
        EXPECT_EQ(ProgramLines(footer.str()), c.footer);
        // The plotter counts across both streams: 5 header lines plus 4 or 3 of the footer, 9 or 8
        // in all.
        EXPECT_EQ(plotter.GetLineCount(), 5 + static_cast<int>(c.footer.size()));
    }
}

TEST_F(SpindraTest, AtHalfScaleCoordinatesDoubleAndHeightsStay) {
    SetSheetScale(0.5);
    CCNCPlotter plotter;
    const auto lines = Moves(plotter, [&](std::ostream& out) {
        // Each call starts where the one before ended. Model coordinates are the drawn ones
        // divided by 0.5, so (3, 4) is written as (6, 8), while Z-8 and Z-11 are the same as at
        // full scale.
        plotter.MoveTo(out, {3, 4}, 1);
        plotter.ArcTo(out, {3, 5}, {3, 6}, 1);
        // A full circle ends where it starts, at (3, 6) on paper, so only the centre offset of (1,
        // 0), written as I2 J0, tells its size.
        plotter.FullCircle(out, {4, 6});
    });
    const std::vector<std::string> expected = {
        "G0 X0.0000000000 Y0.0000000000 Z-8.0000000000",
        "G0 X6.0000000000 Y8.0000000000 Z-8.0000000000",
        "G1 X6.0000000000 Y8.0000000000 Z-11.0000000000",
        "G3 X6.0000000000 Y12.0000000000 I0.0000000000 J2.0000000000",
        "G2 X6.0000000000 Y12.0000000000 I2.0000000000 J0.0000000000"};
    EXPECT_EQ(lines, expected);
}

} // namespace
