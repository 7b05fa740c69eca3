/*
 * Runs two interactive tools, one that lays a row of circles along a dragged line and one that
 * notches the right-angled corners of a picked polygon. Each keeps its host tool pointer and
 * options in a global state record, filled on attaching and changed through the option messages,
 * which both pass to one shared handler. The row is rebuilt as pending shapes at every step, while
 * the polygon is replaced and committed as soon as it is picked. Option lengths are model lengths
 * and are converted to paper lengths just before the geometry is computed.
 */
#include "ReliefTools.h"

#include "BrivelTypes.h"
#include "SpindraDialogs.h"
#include "SpindraFrame.h"
#include "SpindraHost.h"
#include "SpindraText.h"

#include "PluginGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace spindra {

namespace {

constexpr int kRadiusControl = 1027;
constexpr int kSpaceControl = 1024;
constexpr int kMarginControl = 1038;
constexpr int kOutlineControl = 1011;
constexpr int kBendHoleImage = 122;
constexpr int kCornerDentImage = 123;
constexpr int kStepRelease = 2;

bool Positive(double value) {
    // NaN fails this comparison and the one below, so neither accepts it.
    return value > 0;
}
bool NotNegative(double value) {
    return value >= 0;
}

// A one-number option of a tool: its control, where the value is kept and what it takes.
struct ValueOption {
    int id;
    // Points into the tool's global state, so a set message changes the value that the next step
    // or pick uses.
    double* value;
    bool (*accept)(double);
};

// Messages 208 to 210 over the tool's one-number options; 0 for another control.
intptr_t AnswerValueOption(std::span<const ValueOption> options, int message, void* data) {
    auto* values = static_cast<PluginValueData*>(data);
    if (!values)
        return 0;
    for (const ValueOption& option : options) {
        if (option.id != values->controlId)
            continue;
        // Reading an option needs a record to fill but not a valid one; checking and setting also
        // need its content to be valid, finite and accepted.
        const bool hasRecord = values->values && values->count >= 1;
        const OptionValue* first = hasRecord ? values->values : nullptr;
        const bool acceptable = first && first->valid && std::isfinite(first->GetValue()) &&
                                option.accept(first->GetValue());
        switch (message) {
        case PLUGIN_MSG_IS_VALID_VALUE:
            return acceptable ? 1 : 0;
        case PLUGIN_MSG_GET_VALUE:
            if (!hasRecord)
                return 0;
            values->values[0].SetValue(*option.value);
            values->values[0].valid = 1;
            values->count = 1;
            return 1;
        default:
            // This is the set message, because callers let only the three value messages through.
            // A refused value leaves the old one in force.
            if (!acceptable)
                return 0;
            *option.value = first->GetValue();
            return 1;
        }
    }
    return 0;
}

bool IsValueMessage(int message) {
    return message == PLUGIN_MSG_IS_VALID_VALUE || message == PLUGIN_MSG_GET_VALUE ||
           message == PLUGIN_MSG_SET_VALUE;
}

// --- BendHole ------------------------------------------------------------------------------

struct BendHoleState {
    CPluginTool* tool = nullptr;
    double radius = 1.0;
    double space = 8.0;
    double margin = 4.0;
    CFloatPoint start;
    CFloatPoint end;
};
BendHoleState g_bend;

COptionDialog& BendHolePanel() {
    // Built on the first call, not while the plugin's globals are being initialised.
    static COptionDialog panel(kBendHolePanelId);
    return panel;
}

// The holes of the line from start to end as pending shapes with the current attributes.
void AddBendHoles() {
    const double r = ModelToPaper(g_bend.radius);
    CFloatPoint v = g_bend.end - g_bend.start;
    // Taken before Normalize, which discards the length.
    const double length = v.Length();
    v.Normalize();
    const double m = ModelToPaper(g_bend.margin);
    const double span = length - 2 * m;
    // Written as a negated test so that NaN is refused too. A line no longer than its two margins
    // gets no holes, which also covers the first click, where start and end coincide.
    if (!(span > 0 && g_bend.radius > 0 && g_bend.space > 0))
        return;
    for (const double offset : BendHoleOffsets(span, ModelToPaper(g_bend.space))) {
        // Offsets count from the end of the first margin, so m is added back. At a scale of 1, a
        // line of 38 with margins of 4 and spacing 8 has a span of 30 and holes at 7, 15, 23 and
        // 31.
        const EllipseRecord circle{g_bend.start + v * (m + offset), r, 1.0, 0};
        std::unique_ptr<CCadObject, ObjectRelease> hole(
            CC_CreateObject(kTypeCircle, &circle, sizeof circle));
        if (hole)
            CC_ToolInfo(g_bend.tool, TOOLI_ADD_SHAPE, hole.get(), 1);
    }
}

intptr_t BendHoleStep(const PluginStepData* given) {
    if (!given)
        return 0;
    // The previous preview goes first; otherwise every mouse move would add another row on top of
    // it.
    RemoveAllPending(g_bend.tool);
    // ConstrainStepPoint works on the step it is given, so it gets a copy and the host's record
    // stays as it was.
    PluginStepData step = *given;
    if (step.stepCount == 0) {
        g_bend.start = g_bend.end = step.point;
    } else {
        ConstrainStepPoint(&step, &g_bend.start);
        g_bend.end = step.point;
    }
    CFloatPoint guide[2] = {g_bend.start, g_bend.end};
    CC_ToolInfo(g_bend.tool, TOOLI_SET_GUIDE, guide, 0);
    AddBendHoles();
    // Only the release of the second point answers 1; every other step just refreshes the preview.
    return step.phase == kStepRelease && step.stepCount == 1 ? 1 : 0;
}

// --- CornerDent ----------------------------------------------------------------------------

struct CornerDentState {
    CPluginTool* tool = nullptr;
    double radius = 0.5;
    int outline = 1;
};
CornerDentState g_dent;

COptionDialog& CornerDentPanel() {
    static COptionDialog panel(kCornerDentPanelId);
    return panel;
}

// The picked polygon replaced by the points in one undo step.
void ReplacePolygon(const PluginSelectionEntry& pick, const std::vector<CFloatPoint>& points) {
    // Starting from a clone lets the new polygon keep what the original carries besides its
    // vertices, which are cleared and filled again below.
    std::unique_ptr<CCadObject, ObjectRelease> clone(reinterpret_cast<CCadObject*>(
        CC_ObjectParametersInfo(AsObject(pick.location.shape), OBJPI_CLONE, nullptr, 0)));
    if (!clone)
        return;
    CC_ObjectParametersInfo(clone.get(), OBJPI_CLEAR_VERTICES, nullptr, 0);
    CC_ObjectParametersInfo(clone.get(), OBJPI_SET_DATA, nullptr, 0);
    for (CFloatPoint point : points)
        CC_ObjectParametersInfo(clone.get(), OBJPI_ADD_VERTEX, &point, 0);
    // The entry reuses the pick's location, so the replacement is filed where the original was.
    PluginPendingEntry replacement{pick.location, AsShape(clone.get())};
    CC_ToolInfo(g_dent.tool, TOOLI_ADD_PENDING, &replacement, 0);
    // Our own hold on the clone ends only after the pending entry has been handed over.
    clone.reset();
    PluginShapeLocation location = pick.location;
    CC_ToolInfo(g_dent.tool, TOOLI_ADD_DELETE, &location, 0);
    // Addition and deletion are committed together, so a single undo brings the old polygon back.
    CC_ToolInfo(g_dent.tool, TOOLI_COMMIT, nullptr, 0);
}

void CornerDentSelect() {
    PluginSelectionEntry pick;
    if (GetPickCount(g_dent.tool) < 1 || !GetPick(g_dent.tool, 0, pick))
        return;
    CCadObject* shape = AsObject(pick.location.shape);
    // An open polygon is refused with a message, whereas a closed one without a fitting corner is
    // only unpicked.
    if (!CC_ObjectParametersInfo(shape, OBJPI_GET_CLOSED, nullptr, 0)) {
        ShowMessage(SpindraStringUtf8(kStringPolygonNotClosed));
        RemovePick(g_dent.tool, 0);
        return;
    }
    std::vector<CFloatPoint> points;
    if (!MakeCornerDents(shape, points, g_dent.radius, g_dent.outline)) {
        RemovePick(g_dent.tool, 0);
        return;
    }
    ReplacePolygon(pick, points);
}

} // namespace

std::vector<double> BendHoleOffsets(double span, double spacing) {
    if (!(span > 0) || !(spacing > 0))
        return {};
    // The count as a double: a tiny spacing would overflow an integer.
    const double fitting = std::floor(span / spacing);
    // A quotient of 9999 can give 10000 holes, one more than the number of whole spacings, so the
    // limit is tested with >=.
    if (!std::isfinite(fitting) || fitting >= kMaxBendHoles)
        return {};
    // Half of what the whole spacings leave over goes before the first hole. Span 30 and spacing 8
    // fit 3 times and leave 6, so the offsets are 3, 11, 19 and 27.
    const double first = (span - fitting * spacing) / 2;
    std::vector<double> offsets;
    for (int index = 0; first + index * spacing < span; ++index)
        offsets.push_back(first + index * spacing);
    return offsets;
}

bool AddCornerDents(std::vector<CFloatPoint> points, std::vector<CFloatPoint>& out,
                    double paperRadius, bool outline) {
    out.clear();
    RemoveDuplicatePoints(points);
    if (points.size() < 4)
        return false;
    std::vector<double> xy;
    for (const CFloatPoint& point : points)
        xy.insert(xy.end(), {point.x, point.y});
    // The sign of the cross product tells convex from concave only for a known direction, so the
    // points are made counter-clockwise first. The previous point must be picked after this, as
    // reversing changes which one is last.
    if (!CC_IsPolygonLeft(xy.data(), static_cast<int>(points.size())))
        std::reverse(points.begin(), points.end());
    bool relieved = false;
    CFloatPoint previous = points.back();
    for (size_t index = 0; index < points.size(); ++index) {
        const CFloatPoint current = points[index];
        const CFloatPoint next = points[(index + 1) % points.size()];
        CFloatPoint f = current - previous;
        CFloatPoint g = next - current;
        const double cross = CrossProduct(f, g);
        // Every vertex is copied before any test, so corners that are not notched stay in the
        // outline. Moving previous on here keeps it right for the continue statements below.
        out.push_back(current);
        previous = current;
        // In counter-clockwise order a right turn is negative and concave, a left turn positive
        // and convex. Straight runs and zero-length edges give 0 and qualify in neither mode,
        // which also keeps the division below from a zero length.
        const bool qualifies = outline ? CC_FLOAT_LT(cross, 0) : CC_FLOAT_GT(cross, 0);
        if (!qualifies)
            continue;
        // The sine of the turning angle, which is 1 only at a right angle; other corners are left
        // alone.
        const double sine = std::abs(cross) / (f.Length() * g.Length());
        if (!CC_FLOAT_EQ(sine, 1))
            continue;
        f.Normalize();
        g.Normalize();
        // For perpendicular unit vectors f - g has length sqrt(2) and points along the bisector
        // into the material, in both modes. The reach is therefore about 0.414 of the radius.
        CFloatPoint u = (f - g) * (1 / sine);
        const double reach = u.Length() - 1;
        if (!CC_FLOAT_GT(reach, 0))
            continue;
        u.Normalize();
        // Example: at corner (1, 1), arriving along (-1, 0) and leaving along (0, 1) with radius
        // 0.5, the notch is 0.207 long and ends near (0.854, 0.854). The corner is then repeated
        // so that the outline returns to it before going on.
        out.push_back(current + u * (reach * paperRadius));
        out.push_back(current);
        relieved = true;
    }
    return relieved;
}

int MakeCornerDents(CCadObject* polygon, std::vector<CFloatPoint>& out, double radius,
                    int outline) {
    out.clear();
    const intptr_t count = CC_ObjectParametersInfo(polygon, OBJPI_VERTEX_COUNT, nullptr, 0);
    if (count < 4)
        return 0;
    std::vector<CFloatPoint> points;
    for (intptr_t index = 0; index < count; ++index) {
        CFloatPoint vertex;
        // One unreadable vertex gives up the whole polygon, with out still empty, rather than
        // notching a shape that lacks a corner.
        if (!CC_ObjectParametersInfo(polygon, OBJPI_GET_VERTEX, &vertex, index))
            return 0;
        points.push_back(vertex);
    }
    return AddCornerDents(std::move(points), out, ModelToPaper(radius), outline != 0) ? 1 : 0;
}

intptr_t BendHoleToolProc(int message, void* data, intptr_t) {
    // The margin alone may be 0, which lets the row use the full line.
    const ValueOption options[] = {{kRadiusControl, &g_bend.radius, Positive},
                                   {kSpaceControl, &g_bend.space, Positive},
                                   {kMarginControl, &g_bend.margin, NotNegative}};
    // Handled before the switch, whose default would answer these messages with 0.
    if (IsValueMessage(message))
        return AnswerValueOption(options, message, data);
    switch (message) {
    case PLUGIN_MSG_ATTACH:
        g_bend.tool = ToolOf(data);
        AddValueOption(g_bend.tool, "RADIUS", kRadiusControl);
        AddValueOption(g_bend.tool, "SPACE", kSpaceControl);
        AddValueOption(g_bend.tool, "MARGIN", kMarginControl);
        return 1;
    case PLUGIN_MSG_ACTIVATE:
        CC_ToolInfo(g_bend.tool, TOOLI_SET_SELECT_MODE, nullptr, 0);
        SetPrompts(g_bend.tool, SpindraString(kStringBendHolePrompts), nullptr);
        return 1;
    case PLUGIN_MSG_GET_BITMAP:
        return AnswerToolImage(kBendHoleImage, data);
    case PLUGIN_MSG_STEP:
        return BendHoleStep(static_cast<const PluginStepData*>(data));
    case PLUGIN_MSG_CREATE_OPTION_DIALOG:
        return BendHolePanel().Create(data);
    default:
        return 0;
    }
}

intptr_t CornerDentToolProc(int message, void* data, intptr_t param) {
    const ValueOption options[] = {{kRadiusControl, &g_dent.radius, Positive}};
    if (IsValueMessage(message))
        return AnswerValueOption(options, message, data);
    // For the integer messages data is the control number itself, not an address, so it is
    // compared and never dereferenced.
    const bool outlineControl = reinterpret_cast<intptr_t>(data) == kOutlineControl;
    switch (message) {
    case PLUGIN_MSG_ATTACH:
        g_dent.tool = ToolOf(data);
        AddValueOption(g_dent.tool, "RADIUS", kRadiusControl);
        CC_ToolInfo(g_dent.tool, TOOLI_ADD_CHECK_OPTION, const_cast<char*>("OUTLINE"),
                    kOutlineControl);
        return 1;
    case PLUGIN_MSG_ACTIVATE: {
        int polygonType = kTypePolygon;
        CC_ToolInfo(g_dent.tool, TOOLI_SET_SELECT_MODE, nullptr, 1);
        CC_ToolInfo(g_dent.tool, TOOLI_SET_PICK_TYPES, &polygonType, 1);
        SetPrompts(g_dent.tool, nullptr, SpindraString(kStringCornerDentPrompt));
        return 1;
    }
    case PLUGIN_MSG_ON_SELECT:
        CornerDentSelect();
        return 1;
    case PLUGIN_MSG_GET_BITMAP:
        return AnswerToolImage(kCornerDentImage, data);
    case PLUGIN_MSG_CREATE_OPTION_DIALOG:
        return CornerDentPanel().Create(data);
    case PLUGIN_MSG_SET_INT:
        if (!outlineControl)
            return 0;
        // Any non-zero value counts as outline, since MakeCornerDents compares it with 0.
        g_dent.outline = static_cast<int>(param);
        return 1;
    case PLUGIN_MSG_GET_INT:
        // Here param carries the address that receives the value, while in the set message it is
        // the value itself.
        if (!outlineControl || !param)
            return 0;
        *reinterpret_cast<int*>(param) = g_dent.outline;
        return 1;
    default:
        return 0;
    }
}

} // namespace spindra
