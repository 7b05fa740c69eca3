// The line cleanup tool: among the picked lines, zero-length lines go and collinear lines that
// overlap or touch become one, on a right click, in one undo step.

#include "ReduceLine.h"

#include "PickedLines.h"
#include "StandardFrame.h"
#include "StandardTools.h"

namespace {

constexpr int kImage = 174;
constexpr int kPanel = 276;
constexpr int kColorCheck = 1039;
constexpr int kStyleCheck = 1000;
constexpr int kSelectFlags = 3;
constexpr int kPickTypes[] = {kTypeLine};

CPluginTool* g_tool = nullptr;
int g_sameColor = 1;
int g_sameStyle = 1;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// Line a is not tested for being a line here, because Run has done so before MergeInto starts. A
// switched-off option makes its property irrelevant, while page, sheet and layer must match in any
// case.
bool MayMerge(const PickedLine& a, const PickedLine& b) {
    return b.isLine && (!g_sameColor || a.color == b.color) &&
           (!g_sameStyle || a.style == b.style) && OnSameLayer(a, b);
}

bool IsZeroLength(const LineShapeData& line) {
    const CFloatPoint d = line.p1 - line.p0;
    // The squared length is what meets the tolerance, which avoids a square root.
    return FloatEq(DotProduct(d, d), 0);
}

SegmentRelation Compare(const LineShapeData& a, const LineShapeData& b, CFloatPoint (&merged)[2]) {
    const CFloatPoint first[2] = {a.p0, a.p1};
    const CFloatPoint second[2] = {b.p0, b.p1};
    return CompareSegments(first, second, merged);
}

// The picks in order; a deleted line stays in the list marked as gone, which is what removing
// its pick would do, without moving the lines after it.
struct Cleanup {
    // This member must stay declared before gone, whose initializer reads lines.size() and so
    // needs the list already filled.
    std::vector<PickedLine> lines;
    std::vector<bool> gone = std::vector<bool>(lines.size(), false);
    bool changed = false;

    // Queues the deletion with the host and marks the entry, so later comparisons skip it while
    // every index stays valid.
    void Delete(size_t index) {
        AddToolDelete(g_tool, &lines[index].pick.location);
        gone[index] = true;
        changed = true;
    }

    // The new line is a clone of the original with only its ends rewritten, placed at the
    // original's location. The clone's reference is released when the function returns.
    void Replace(const PickedLine& line, const LineShapeData& ends) {
        ObjectRef clone(CloneObject(AsObject(line.pick.location.shape)));
        if (clone && WriteBlock(clone.get(), ends))
            AddNewShape(g_tool, &line.pick.location, clone.get(), 0);
    }

    // Compares line a with every later line, merging as it goes; whether a itself goes.
    bool MergeInto(size_t a) {
        // The growing union is kept apart from lines[a], whose location and shape Replace still
        // needs for the clone.
        LineShapeData working = lines[a].ends;
        bool merged = false;
        bool within = false;
        for (size_t b = a + 1; b < lines.size();) {
            if (gone[b]) {
                ++b;
                continue;
            }
            CFloatPoint both[2];
            const SegmentRelation relation = MayMerge(lines[a], lines[b])
                                                 ? Compare(working, lines[b].ends, both)
                                                 : SegmentRelation::Apart;
            switch (relation) {
            case SegmentRelation::BInA:
                Delete(b++);
                break;
            case SegmentRelation::AInB:
                // Line a lies inside a line that stays, so a can go without a replacement. The
                // scan still continues, since a may also cover or touch later lines.
                within = true;
                ++b;
                break;
            case SegmentRelation::Overlap:
                working = {both[0], both[1]};
                merged = true;
                Delete(b);
                b = a + 1;
                break;
            case SegmentRelation::Apart:
                ++b;
                break;
            }
        }
        if (merged)
            Replace(lines[a], working);
        return merged || within;
    }

    // A zero-length line goes without being compared, since it has no direction to compare along.
    // Picks that are not lines are left alone.
    void Run() {
        for (size_t a = 0; a < lines.size(); ++a)
            if (!gone[a] && lines[a].isLine && (IsZeroLength(lines[a].ends) || MergeInto(a)))
                Delete(a);
    }
};

intptr_t OnRightClick() {
    if (GetToolPickCount(g_tool) < 1)
        return 0;
    Cleanup cleanup{ReadPickedLines(g_tool)};
    cleanup.Run();
    if (cleanup.changed)
        CommitTool(g_tool);
    // The picks are cleared even when nothing changed, and only after they have been read and the
    // changes committed.
    ClearToolPicks(g_tool, 1);
    return 1;
}

constexpr IntControl kIntControls[] = {{kColorCheck, &g_sameColor}, {kStyleCheck, &g_sameStyle}};

} // namespace

SegmentRelation CompareSegments(const CFloatPoint (&a)[2], const CFloatPoint (&b)[2],
                                CFloatPoint (&merged)[2]) {
    const CFloatPoint a0 = a[0];
    const CFloatPoint d = a[1] - a0;
    CFloatPoint b0 = b[0];
    CFloatPoint b1 = b[1];
    // Reversing B when it runs against A guarantees that b0 comes first along A, so t0 is not
    // greater than t1.
    if (DotProduct(d, b1 - b0) < 0)
        std::swap(b0, b1);
    const double length = d.Length();
    const double squared = length * length;
    // The zero-length test must come first: it short-circuits the divisions by length. Each cross
    // product over the length is the distance of one end of B from A's line.
    if (FloatEq(squared, 0) || !FloatEq(CrossProduct(d, b0 - a0) / length, 0) ||
        !FloatEq(CrossProduct(d, b1 - a0) / length, 0))
        return SegmentRelation::Apart;
    // Positions along A as fractions of its length, 0 at a0 and 1 at a[1]. For A from 0 to 10 and
    // B from 15 to 5, the swap gives 5 to 15, so t0 is 0.5 and t1 is 1.5: an overlap covering 0 to
    // 15.
    const double t0 = DotProduct(b0 - a0, d) / squared;
    const double t1 = DotProduct(b1 - a0, d) / squared;
    if (FloatLt(t0, 0)) {
        if (!FloatGe(t1, 0))
            return SegmentRelation::Apart;
        merged[0] = b0;
        const bool endsInA = FloatLt(t1, 1);
        merged[1] = endsInA ? a[1] : b1;
        return endsInA ? SegmentRelation::Overlap : SegmentRelation::AInB;
    }
    if (FloatLe(t0, 1) && FloatGe(t1, 0)) {
        merged[0] = a0;
        // Reaching A's end within the tolerance counts as Overlap, not BInA. Two identical lines
        // therefore both go and one clone replaces them.
        const bool endsInA = FloatLt(t1, 1);
        merged[1] = endsInA ? a[1] : b1;
        return endsInA ? SegmentRelation::BInA : SegmentRelation::Overlap;
    }
    return SegmentRelation::Apart;
}

intptr_t ReduceLineCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_RBUTTON, [](int, void*, intptr_t) { return OnRightClick(); }},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, {}},
        .tool = g_tool,
        .onAttach =
            [] {
                AddToolCheckOption(g_tool, "COLOR", kColorCheck);
                AddToolCheckOption(g_tool, "STYLE", kStyleCheck);
            },
        .activation = {.selectFlags = kSelectFlags, .pickTypes = kPickTypes, .pickPrompt = 68},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
