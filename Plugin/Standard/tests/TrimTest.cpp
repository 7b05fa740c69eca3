// The trim tool through the loaded library: a band over picked lines cuts each line that
// crosses its border back to the nearest other line crossing it inside the band.

#include "StandardTestSupport.h"

namespace {

constexpr int kStyleCheck = 1000;
constexpr int kLayerCheck = 1001;

using Lines = std::vector<LineEnds>;

using Trim = StandardToolTest;

// The band runs from 3 to 12 both ways. A line from x = 0 to 8 crosses its border at x = 3 and
// ends inside, so it is cut back to the cutter at x = 5 and keeps the part outside. A line from 0
// to 20 crosses at 3 and at 12 and leaves the pieces 0 to 5 and 5 to 20. With cutters at 6 and 8
// the one at 6 is met first from the border at 3.
TEST_F(Trim, CutsEachBorderCrossingBackToTheNearestCutter) {
    enum class Apart { None, Style, Layer };
    const struct Case {
        const char* name;
        Lines lines; // the last one is the cutter that Apart may set apart
        CFloatPoint band[2];
        Apart apart;
        int sameStyle;
        int sameLayer;
        Lines expected; // empty: nothing changes, no undo step
    } cases[] = {
        {"the crossing becomes a corner",
         {{{0, 5}, {8, 5}}, {{5, 0}, {5, 8}}},
         {{3, 3}, {12, 12}},
         Apart::None,
         0,
         0,
         {{{0, 5}, {5, 5}}, {{5, 0}, {5, 5}}}},
        {"a line through the band gives a piece per crossing",
         {{{0, 5}, {20, 5}}, {{5, 0}, {5, 8}}},
         {{3, 3}, {12, 12}},
         Apart::None,
         0,
         0,
         {{{5, 5}, {20, 5}}, {{0, 5}, {5, 5}}, {{5, 0}, {5, 5}}}}, // right border first
        {"the nearest of two cutters", // the cutters lie wholly inside the band
         {{{0, 5}, {10, 5}}, {{8, 4}, {8, 6}}, {{6, 4}, {6, 6}}},
         {{3, 3}, {12, 12}},
         Apart::None,
         0,
         0,
         {{{0, 5}, {6, 5}}, {{8, 4}, {8, 6}}, {{6, 4}, {6, 6}}}},
        {"no cutter", {{{0, 5}, {8, 5}}}, {{3, 3}, {12, 12}}, Apart::None, 0, 0, {}},
        {"a cutter outside the band",
         {{{0, 5}, {8, 5}}, {{20, 0}, {20, 8}}},
         {{3, 3}, {12, 12}},
         Apart::None,
         0,
         0,
         {}},
        {"STYLE keeps another line style from cutting",
         {{{0, 5}, {8, 5}}, {{5, 4}, {5, 6}}},
         {{3, 3}, {12, 12}},
         Apart::Style,
         1,
         0,
         {}},
        {"without STYLE any style cuts",
         {{{0, 5}, {8, 5}}, {{5, 4}, {5, 6}}},
         {{3, 3}, {12, 12}},
         Apart::Style,
         0,
         0,
         {{{0, 5}, {5, 5}}, {{5, 4}, {5, 6}}}},
        {"LAYER keeps another layer from cutting",
         {{{0, 5}, {8, 5}}, {{5, 4}, {5, 6}}},
         {{3, 3}, {12, 12}},
         Apart::Layer,
         0,
         1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty document and no undo steps.
        TearDown();
        SetUp();
        Use("Trim");
        m_tool->SetInt(kStyleCheck, c.sameStyle);
        m_tool->SetInt(kLayerCheck, c.sameLayer);
        std::vector<CShapeLocation> picked;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const bool last = i + 1 == c.lines.size();
            // The layer is made current before the line is added, so that the cutter lands on it.
            if (last && c.apart == Apart::Layer) {
                CObjectPtr<CCadLayer> layer;
                ASSERT_TRUE(m_document.AddLayer(layer, nullptr, "B", LAYER_SHOW | LAYER_SELECT));
                m_document.SetCurrentLayer(layer.Get(), ViewNotify::No);
            }
            picked.push_back(AddLine(c.lines[i].start, c.lines[i].end));
            // The style is a property of the shape, so it can be set once the line exists.
            if (last && c.apart == Apart::Style) {
                const PropValue dashed = PropValue::FromInt(2);
                CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(picked.back().m_shape.Get()),
                                        OBJPI_SET_PROPERTY, const_cast<PropValue*>(&dashed),
                                        PROP_LINE_STYLE);
            }
        }
        // The first line's layer is made current again before the band is drawn, so the tool does
        // not run with the cutter's layer as the current one.
        if (c.apart == Apart::Layer)
            m_document.SetCurrentLayer(picked.front().m_layer.Get(), ViewNotify::No);
        Band(c.band[0], c.band[1], picked);
        if (c.expected.empty()) {
            // The layer case is judged by the undo count alone.
            if (c.apart != Apart::Layer)
                ExpectLines(c.lines);
            EXPECT_EQ(UndoAll(), 0);
            continue;
        }
        ExpectLines(c.expected);
        // However many lines are cut and split, the whole band is one undo step, and undoing it
        // must bring back the very lines the case began with.
        EXPECT_EQ(UndoAll(), 1);
        ExpectLines(c.lines);
    }
}

} // namespace
