/*
 * Turns tool movements into G-code text while tracking where the tool is. WriteHeader() comes
 * first, as it resets the position, depth, cut length and line count that the other methods share.
 * MoveTo() then brings the tool to a start point and depth, LineTo(), ArcTo() and FullCircle() cut
 * on from the current point, and WriteFooter() lifts the tool and returns it to zero. Points stay
 * in paper lengths throughout and become model lengths only when their text is made.
 */
#include "CncPlotter.h"

#include "BrivelExports.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace spindra {

namespace {

// Fixed, so the output has the same line ends on each platform.
constexpr const char* kLineBreak = "\r\n";

// Paper lengths to model lengths of the current sheet.
CFloatPoint ToModel(CFloatPoint paper) {
    double values[2] = {paper.x, paper.y};
    CC_DocumentParametersInfo(DOCPI_PAPER_TO_MODEL, values, 2);
    return {values[0], values[1]};
}

// Measures unconverted points, so the cut length and the pocket comparison in MoveTo() are in
// paper lengths.
double Distance(CFloatPoint a, CFloatPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool SamePoint(CFloatPoint a, CFloatPoint b) {
    return CC_FLOAT_EQ(a.x, b.x) && CC_FLOAT_EQ(a.y, b.y);
}

} // namespace

// to_chars writes a period whatever the locale is, and here ten decimals: 1.5 gives 1.5000000000.
std::string FormatFixed(double value) {
    // The largest double has 309 digits before the period; with sign, period and ten decimals that
    // makes 321 characters.
    char text[400];
    // Adding zero turns a negative zero into zero, so no "-0.0000000000" is written.
    const auto result =
        std::to_chars(text, text + sizeof text, value + 0.0, std::chars_format::fixed, 10);
    if (result.ec != std::errc())
        return "0.0000000000";
    return std::string(text, result.ptr);
}

// Subtracts the header's reference point first, so that point itself comes out as X0 Y0.
std::string CCNCPlotter::Coordinates(CFloatPoint point) const {
    const CFloatPoint model = ToModel({point.x - m_origin.x, point.y - m_origin.y});
    return " X" + FormatFixed(model.x) + " Y" + FormatFixed(model.y);
}

// Takes a difference of two points, from arc start to centre, so the origin must not be subtracted
// again.
std::string CCNCPlotter::Offsets(CFloatPoint vector) const {
    const CFloatPoint model = ToModel(vector);
    return " I" + FormatFixed(model.x) + " J" + FormatFixed(model.y);
}

// The height is written as given; only the point goes through the model conversion.
std::string CCNCPlotter::MoveText(const char* word, CFloatPoint point, double z) const {
    return word + Coordinates(point) + " Z" + FormatFixed(z);
}

// The one place where a line ends, which keeps m_lineCount equal to the lines written since the
// header.
void CCNCPlotter::EndLine(std::ostream& out) {
    out << kLineBreak;
    ++m_lineCount;
}

void CCNCPlotter::WriteLine(std::ostream& out, const std::string& text) {
    out << text;
    EndLine(out);
}

void CCNCPlotter::WriteHeader(std::ostream& out, CFloatPoint reference, double startHeight,
                              double travelHeight, double feed, double spindleSpeed,
                              double diameter, int addG61) {
    m_lineCount = 0;
    m_origin = m_currentPoint = reference;
    m_currentDepth = 0;
    m_previousDepth = 0;
    // Until the first plunge MoveTo() may not link outlines through the material.
    m_plunged = false;
    m_startHeight = startHeight;
    m_travelHeight = travelHeight;
    m_feed = feed;
    m_spindleSpeed = spindleSpeed;
    m_diameter = diameter;
    WriteLine(out, "F" + FormatFixed(feed));
    if (addG61)
        WriteLine(out, "G61");
    WriteLine(out, "G0 X0.000000 Y0.000000 Z0.000000");
    WriteLine(out, "M3");
    WriteLine(out, "S" + FormatFixed(spindleSpeed));
    m_cutLength = 0;
}

void CCNCPlotter::WriteFooter(std::ostream& out) {
    WriteLine(out, MoveText("G0", m_currentPoint, TravelZ()));
    WriteLine(out, "M5");
    // With a travel height of zero this line would repeat the position of the next one, so it is
    // left out.
    if (!CC_FLOAT_EQ(TravelZ(), 0))
        WriteLine(out, "G0 X0.000000 Y0.000000 Z" + FormatFixed(TravelZ()));
    WriteLine(out, "G0 X0.000000 Y0.000000 Z0.000000");
}

// Approach modes 1 and 2 first go down quickly, then G1 does the rest; other modes use G1 all the
// way. With clearance 2, start height 0 and previous depth 3, mode 1 stops at Z2 and mode 2 at
// Z-1.
void CCNCPlotter::Plunge(std::ostream& out, double depth) {
    if (m_approachMode == 1)
        WriteLine(out, MoveText("G0", m_currentPoint, m_clearanceHeight - m_startHeight));
    else if (m_approachMode == 2)
        WriteLine(out, MoveText("G0", m_currentPoint,
                                m_clearanceHeight - m_startHeight - m_previousDepth));
    std::string text = MoveText("G1", m_currentPoint, CuttingZ(depth));
    if (m_separateZFeed)
        text += " F" + FormatFixed(m_zFeed);
    WriteLine(out, text);
    m_currentDepth = depth;
    m_plunged = true;
}

void CCNCPlotter::EndCutLine(std::ostream& out) {
    // A feed stays in force until the next F word, so after a plunge with its own feed the cut has
    // to name the cutting feed again.
    if (m_separateZFeed)
        out << " F" << FormatFixed(m_feed);
    EndLine(out);
}

void CCNCPlotter::CheckCutLength(std::ostream& out) {
    if (!LimitReached())
        return;
    WriteLine(out, MoveText("G0", m_currentPoint, TravelZ()));
    // Returns to the same point and depth, so the cut goes on where it was broken off.
    Plunge(out, m_currentDepth);
    m_cutLength = 0;
}

void CCNCPlotter::TravelTo(std::ostream& out, CFloatPoint point, double depth) {
    // The lift is written at the old point, before m_currentPoint changes; otherwise the tool
    // would move sideways while still down.
    WriteLine(out, MoveText("G0", m_currentPoint, TravelZ()));
    m_currentPoint = point;
    WriteLine(out, MoveText("G0", point, TravelZ()));
    m_cutLength = 0;
    Plunge(out, depth);
}

void CCNCPlotter::MoveTo(std::ostream& out, CFloatPoint point, double depth) {
    // Tested first, so a reached limit forces a lift even if the tool is already at the point.
    if (LimitReached()) {
        TravelTo(out, point, depth);
    } else if (SamePoint(point, m_currentPoint)) {
        if (CC_FLOAT_EQ(depth, m_currentDepth))
            return;
        m_currentPoint = point;
        Plunge(out, depth);
    } else if (m_pocket && m_plunged && Distance(m_currentPoint, point) <= m_diameter) {
        // The tool stays in the material between neighbouring outlines. Before the first
        // plunge it is still above the work and travels like any other start.
        m_currentPoint = point;
        out << MoveText("G1", point, CuttingZ(m_currentDepth));
        EndCutLine(out);
        // The link is cut at the old depth, and only then does the tool go to the new one. With a
        // diameter of 6, a start 4 away is linked like this and one 8 away is travelled to.
        if (!CC_FLOAT_EQ(depth, m_currentDepth))
            Plunge(out, depth);
    } else {
        TravelTo(out, point, depth);
    }
}

void CCNCPlotter::LineTo(std::ostream& out, CFloatPoint point, int checkLength) {
    // Needs the old point, so the length is added before m_currentPoint moves on.
    m_cutLength += Distance(m_currentPoint, point);
    m_currentPoint = point;
    out << MoveText("G1", point, CuttingZ(m_currentDepth));
    EndCutLine(out);
    if (checkLength)
        CheckCutLength(out);
}

// The end point equals the start, which G2 with centre offsets takes as a whole turn, so
// m_currentPoint stays. The length limit is not tested here but at the next MoveTo() or checked
// LineTo().
void CCNCPlotter::FullCircle(std::ostream& out, CFloatPoint centre) {
    const double radius = Distance(m_currentPoint, centre);
    m_cutLength += 2 * std::numbers::pi * radius;
    out << "G2" << Coordinates(m_currentPoint)
        << Offsets({centre.x - m_currentPoint.x, centre.y - m_currentPoint.y});
    EndCutLine(out);
}

void CCNCPlotter::ArcTo(std::ostream& out, CFloatPoint centre, CFloatPoint end,
                        int counterClockwise) {
    CFloatPoint from(m_currentPoint.x - centre.x, m_currentPoint.y - centre.y);
    CFloatPoint to(end.x - centre.x, end.y - centre.y);
    // The sweep is measured counter-clockwise from the arc's own start to its own end.
    if (!counterClockwise)
        std::swap(from, to);
    const double startAngle = from.GetAngle();
    double endAngle = to.GetAngle();
    // A smaller end angle means the arc passes the point where angles start over, so a full turn
    // is added.
    if (endAngle < startAngle)
        endAngle += 2 * std::numbers::pi;
    // Radius times sweep in radians: radius 10 over a quarter turn adds about 15.7.
    m_cutLength += Distance(m_currentPoint, centre) * (endAngle - startAngle);
    // Kept because the centre offsets are counted from the arc's start, while m_currentPoint
    // already holds its end.
    const CFloatPoint start = m_currentPoint;
    m_currentPoint = end;
    out << (counterClockwise ? "G3" : "G2") << Coordinates(end)
        << Offsets({centre.x - start.x, centre.y - start.y});
    EndCutLine(out);
}

} // namespace spindra
