// The trim tool: each picked line that crosses the dragged band's border loses the part inside
// the band beyond the nearest other picked line that crosses it there, in one undo step.

#include "PickedLines.h"
#include "StandardFrame.h"
#include "StandardRect.h"
#include "StandardTools.h"

#include <array>
#include <limits>

namespace {

// Turns a band selection into replacement pieces for the picked lines. Control runs from the
// select message to TrimPicks, which reads the band and the picks once, has TrimLine look for
// border crossings on each line, and commits at the end. TrimLine asks FindCut how far to cut back
// from each crossing. The two option flags are shared state that MayCut reads for each pair of
// lines.
constexpr int kImage = 107;
constexpr int kPanel = 105;
constexpr int kStyleCheck = 1000;
constexpr int kLayerCheck = 1001;
constexpr int kBandSelectFlags = 258;
constexpr int kPickTypes[] = {kTypeLine};
// Both bits must be set, so a result of 1 or 8 alone is no border crossing.
constexpr uint32_t kInsideBoth = 0x1 | 0x8;

CPluginTool* g_tool = nullptr;
int g_sameStyle = 0;
int g_sameLayer = 0;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// Consecutive border points form the edges, so the five points give four; rect serves the inside
// test.
struct Band {
    BandRect rect;
    std::array<CFloatPoint, 5> border;
};

// An option that is off sets no condition. Only the cutter's isLine is tested, as TrimPicks has
// already checked the line to be cut.
bool MayCut(const PickedLine& cutter, const PickedLine& line) {
    return cutter.isLine && (!g_sameStyle || cutter.style == line.style) &&
           (!g_sameLayer || OnSameLayer(cutter, line));
}

// Among the other lines allowed to cut line i, the crossing inside the band nearest to x.
bool FindCut(const std::vector<PickedLine>& lines, size_t i, const Band& band, CFloatPoint x,
             CFloatPoint& cut) {
    const LineShapeData& line = lines[i].ends;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < lines.size(); ++j) {
        if (j == i || !MayCut(lines[j], lines[i]))
            continue;
        CFloatPoint y;
        if (!CC_CrossLinePoint(&line.p0, &line.p1, &lines[j].ends.p0, &lines[j].ends.p1, &y) ||
            !IsFinitePoint(y) || !CC_PtInRect(band.rect.data(), &y))
            continue;
        const double distance = (y - x).Length();
        // On equal distances the line earlier in the list wins.
        if (distance < nearest) {
            nearest = distance;
            cut = y;
        }
    }
    // Still infinite when no cutter qualified; cut is then left unset.
    return std::isfinite(nearest);
}

// The pieces of line i, one per border crossing that has a cut; whether any was made.
bool TrimLine(const std::vector<PickedLine>& lines, size_t i, const Band& band) {
    const PickedLine& picked = lines[i];
    bool cutAny = false;
    for (size_t k = 0; k + 1 < band.border.size(); ++k) {
        CFloatPoint x;
        const int flags = CC_CrossLinePoint(&band.border[k], &band.border[k + 1], &picked.ends.p0,
                                            &picked.ends.p1, &x);
        CFloatPoint y;
        if ((uint32_t(flags) & kInsideBoth) != kInsideBoth || !FindCut(lines, i, band, x, y))
            continue;
        // Each crossing starts from the full line, so one line can yield two pieces: for a line
        // from 0 to 10, a band from 3 to 7 and cutters at 4 and 6, they are 0 to 4 and 6 to 10.
        LineShapeData piece = picked.ends;
        // A positive product means p0 lies on the same side of x as the cut, so p0 is the end to
        // move. With p0 at 0, x at 7 and y at 6 it is 7 * 1, and the piece runs from 6 to p1.
        if (DotProduct(x - piece.p0, x - y) > 0)
            piece.p0 = y;
        else
            piece.p1 = y;
        ObjectRef clone(CloneObject(AsObject(picked.pick.location.shape)));
        // A failed piece leaves cutAny as it was; if none succeeds, TrimPicks keeps the original
        // line.
        if (!clone || !WriteBlock(clone.get(), piece))
            continue;
        AddNewShape(g_tool, &picked.pick.location, clone.get(), 0);
        cutAny = true;
    }
    return cutAny;
}

void TrimPicks() {
    const BandRect rect = ReadToolBand(g_tool);
    const Band band{rect, RectBorder(rect)};
    // Cuts are computed from these ends as first read, so trimming one line does not shift the
    // cuts of the next.
    const std::vector<PickedLine> lines = ReadPickedLines(g_tool);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].isLine && TrimLine(lines, i, band))
            AddToolDelete(g_tool, &lines[i].pick.location);
    CommitTool(g_tool);
}

constexpr IntControl kIntControls[] = {{kStyleCheck, &g_sameStyle}, {kLayerCheck, &g_sameLayer}};

} // namespace

intptr_t TrimCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT,
         [](int, void*, intptr_t) -> intptr_t {
             if (GetToolPickCount(g_tool) > 0)
                 TrimPicks();
             return 1;
         }},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, {}},
        .tool = g_tool,
        .onAttach =
            [] {
                AddToolCheckOption(g_tool, "STYLE", kStyleCheck);
                AddToolCheckOption(g_tool, "LAYER", kLayerCheck);
            },
        .activation = {.selectFlags = kBandSelectFlags, .pickTypes = kPickTypes, .pickPrompt = 14},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
