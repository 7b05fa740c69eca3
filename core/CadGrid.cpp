#include "core/CadGrid.h"

#include "core/CadDocument.h"
#include "core/DispColorManager.h"
#include "core/OptionManager.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Half the length of a cross's strokes, in pixels: each stroke covers centre - 3 .. centre + 3.
constexpr int kCrossArm = 3;
// An area more than this many nodes wide or high is not a screen's; such a lattice is left
// undrawn rather than allowed to run for minutes.
constexpr double kMaxNodesPerAxis = 1 << 20;

double RoundHalfAwayFromZero(double x) {
    return x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
}

bool IsUsablePitch(double pitch) {
    return std::isfinite(pitch) && pitch != 0;
}

// How many whole pixels a length spans at a scale, as the view rounds it.
double PixelSpan(double scale, double length) {
    return std::trunc(std::abs(scale * length) + 0.5);
}

int SubGridDivisions() {
    return std::max(1, GetOptionManager().gridDiv);
}

double NearestNode(double value, double origin, double pitch) {
    return RoundHalfAwayFromZero((value - origin) / pitch) * pitch + origin;
}

// The part of the clip box, grown by reach pixels on every side, that shows paper, one pixel
// more on every side; none when the clip box is empty or the area shows no paper. A node whose
// mark reaches reach pixels from it marks the clip box when it lies within the area, so that
// drawing the clip box alone (a band, a repaint) leaves the pixels of drawing it all.
std::optional<plat::PixelRect> PaperClipArea(const CViewProxy& proxy, const plat::Dc& dc,
                                             const CFloatPoint& paperExtent, int reach) {
    const plat::PixelRect box = dc.GetClipBox();
    if (box.IsEmpty())
        return std::nullopt;
    const plat::PixelRect clip{box.left - reach, box.top - reach, box.right + reach,
                               box.bottom + reach};
    const plat::PixelRect paper =
        Normalized(proxy.PaperToLPRect({0, paperExtent.y, paperExtent.x, 0}));
    const plat::PixelRect area{std::max(clip.left, paper.left), std::max(clip.top, paper.top),
                               std::min(clip.right, paper.right),
                               std::min(clip.bottom, paper.bottom)};
    if (area.IsEmpty())
        return std::nullopt;
    return plat::PixelRect{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
}

// One grid line of a lattice along one axis: its pixel, and whether it is also a line of the
// main lattice.
struct GridLine {
    int pixel;
    bool isMainLine;
};

enum class Axis { X, Y };

int PixelOf(const CViewProxy& proxy, Axis axis, double value) {
    return axis == Axis::X ? proxy.PaperToLP({value, 0}).x() : proxy.PaperToLP({0, value}).y();
}

// The lines origin + n * pitch within [low, high]. The first and last n come straight from
// the range, so no pitch, however small, can keep the enumeration from ending. Every
// divisions-th line (counted from the origin) is a main line. Neighbouring lines that fall on
// one pixel are drawn once, as a main line when either is one, so that a pitch finer than a
// pixel costs no more to draw than one line per pixel.
std::vector<GridLine> LinesInRange(const CViewProxy& proxy, Axis axis, double low, double high,
                                   double origin, double pitch, int divisions) {
    const double first = std::ceil((low - origin) / pitch);
    const double last = std::floor((high - origin) / pitch);
    std::vector<GridLine> lines;
    if (!std::isfinite(first) || !std::isfinite(last) || last < first ||
        last - first >= kMaxNodesPerAxis)
        return lines;
    // Counted by an integer: far from the origin, adding 1 to n may not change it.
    const auto count = std::size_t(last - first) + 1;
    for (std::size_t step = 0; step < count; ++step) {
        const double n = first + double(step);
        const GridLine line{PixelOf(proxy, axis, origin + n * pitch), std::fmod(n, divisions) == 0};
        if (!lines.empty() && lines.back().pixel == line.pixel)
            lines.back().isMainLine = lines.back().isMainLine || line.isMainLine;
        else
            lines.push_back(line);
    }
    return lines;
}

// The sub-grid pass leaves out the main nodes and lines, which the main pass has drawn.
enum class LatticePass { Main, Sub };

// A lattice ready to draw: its columns and rows, the pixel area it covers, and whether the
// main nodes and lines among them are left out.
struct Lattice {
    std::vector<GridLine> columns;
    std::vector<GridLine> rows;
    plat::PixelRect area;
    bool skipMain;
};

// A row of dots at a time: on a main row of the sub-grid pass only the columns between the
// main ones.
void DrawDots(plat::Dc& dc, const Lattice& lattice, plat::COLORREF color) {
    std::vector<int> everyColumn;
    std::vector<int> betweenMainColumns;
    everyColumn.reserve(lattice.columns.size());
    for (const GridLine& column : lattice.columns) {
        everyColumn.push_back(column.pixel);
        if (!column.isMainLine)
            betweenMainColumns.push_back(column.pixel);
    }
    for (const GridLine& row : lattice.rows) {
        const bool skipMainColumns = lattice.skipMain && row.isMainLine;
        dc.SetPixelsInRow(row.pixel, skipMainColumns ? betweenMainColumns : everyColumn, color);
    }
}

void DrawLines(plat::Dc& dc, const Lattice& lattice, plat::COLORREF color) {
    const plat::Pen oldPen = dc.SelectPen({plat::PS_SOLID, 0, color});
    for (const GridLine& row : lattice.rows) {
        if (lattice.skipMain && row.isMainLine)
            continue;
        dc.MoveTo(lattice.area.left, row.pixel);
        dc.LineTo(lattice.area.right, row.pixel);
    }
    for (const GridLine& column : lattice.columns) {
        if (lattice.skipMain && column.isMainLine)
            continue;
        dc.MoveTo(column.pixel, lattice.area.top);
        dc.LineTo(column.pixel, lattice.area.bottom);
    }
    dc.SelectPen(oldPen);
}

void DrawCrosses(plat::Dc& dc, const Lattice& lattice, plat::COLORREF color) {
    const plat::Pen oldPen = dc.SelectPen({plat::PS_SOLID, 0, color});
    for (const GridLine& row : lattice.rows) {
        for (const GridLine& column : lattice.columns) {
            if (lattice.skipMain && row.isMainLine && column.isMainLine)
                continue;
            const int x = column.pixel;
            const int y = row.pixel;
            dc.MoveTo(x - kCrossArm, y);
            dc.LineTo(x + kCrossArm + 1, y);
            dc.MoveTo(x, y - kCrossArm);
            dc.LineTo(x, y + kCrossArm + 1);
        }
    }
    dc.SelectPen(oldPen);
}

plat::COLORREF MainDotColor(const plat::Dc& dc) {
    return CDispColorManager::MapColor(dc, 0);
}
plat::COLORREF SubDotColor(const plat::Dc&) {
    return CDispColorManager::GetSubDotColor();
}
plat::COLORREF GridGray(const plat::Dc&) {
    return CDispColorManager::GetGrayColor();
}
plat::COLORREF SubGridGray(const plat::Dc&) {
    return CDispColorManager::GetSubGridColor();
}

struct GridStyle {
    int type;
    void (*draw)(plat::Dc&, const Lattice&, plat::COLORREF);
    plat::COLORREF (*mainColor)(const plat::Dc&);
    plat::COLORREF (*subColor)(const plat::Dc&);
    // How many pixels a node's mark reaches from the node's pixel.
    int reach;
};

constexpr GridStyle kDotStyle{GRIDTYPE_DOT, &DrawDots, &MainDotColor, &SubDotColor, 0};
constexpr GridStyle kGridStyles[] = {
    kDotStyle,
    {GRIDTYPE_LINE, &DrawLines, &GridGray, &SubGridGray, 0},
    {GRIDTYPE_CROSS, &DrawCrosses, &GridGray, &SubGridGray, kCrossArm},
};

const GridStyle& StyleOf(int gridType) {
    for (const GridStyle& style : kGridStyles) {
        if (style.type == gridType)
            return style;
    }
    return kDotStyle;
}

} // namespace

int RoundToInt(double x) {
    const double rounded = RoundHalfAwayFromZero(x);
    if (std::isnan(rounded))
        return 0;
    return int(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
}

CCadGrid::CCadGrid(double pitchX, double pitchY, int minimumSpacing)
    : m_pitchX(pitchX), m_pitchY(pitchY), m_minimumSpacing(minimumSpacing) {}

void CCadGrid::Draw(const CViewProxy& proxy, plat::Dc& dc) const {
    const CCadDocument* document = proxy.GetDocument();
    if (!document)
        return;
    const GridStyle& style = StyleOf(GetOptionManager().gridType);
    const std::optional<plat::PixelRect> area =
        PaperClipArea(proxy, dc, document->GetPaperExtent(), style.reach);
    if (!area)
        return;
    dc.FillRect(*area, CDispColorManager::GetPaperColor());
    if (!IsVisible(proxy))
        return;

    CFloatRect paperArea = proxy.LPToPaperRect(*area);
    paperArea.Normalize();
    const auto latticeOf = [&](double pitchX, double pitchY, LatticePass pass) {
        const int divisions = pass == LatticePass::Main ? 1 : SubGridDivisions();
        return Lattice{LinesInRange(proxy, Axis::X, paperArea.left, paperArea.right, m_origin.x,
                                    pitchX, divisions),
                       LinesInRange(proxy, Axis::Y, paperArea.bottom, paperArea.top, m_origin.y,
                                    pitchY, divisions),
                       *area, pass == LatticePass::Sub};
    };
    style.draw(dc, latticeOf(std::abs(m_pitchX), std::abs(m_pitchY), LatticePass::Main),
               style.mainColor(dc));
    if (IsSubGridVisible(proxy))
        style.draw(dc, latticeOf(SubPitchX(), SubPitchY(), LatticePass::Sub), style.subColor(dc));
}

bool CCadGrid::IsVisible(const CViewProxy& proxy) const {
    return GetOptionManager().gridShow != 0 && HasPitch() &&
           PixelSpan(proxy.GetScaleX(), m_pitchX) >= m_minimumSpacing;
}

bool CCadGrid::IsSubGridVisible(const CViewProxy& proxy) const {
    return IsVisible(proxy) && GetOptionManager().subGridOn != 0 && IsUsablePitch(SubPitchX()) &&
           IsUsablePitch(SubPitchY()) &&
           PixelSpan(proxy.GetScaleX(), SubPitchX()) >= m_minimumSpacing;
}

bool CCadGrid::SnapPoint(const CViewProxy& proxy, CFloatPoint& point) const {
    if (!HasPitch())
        return false;
    const COptionManager& options = GetOptionManager();
    const bool onlyVisibleNodes = options.gridMode == GRIDMODE_VISIBLE;
    bool useSubGrid = options.subGridOn != 0;
    if (onlyVisibleNodes) {
        if (!IsVisible(proxy))
            return false;
        useSubGrid = IsSubGridVisible(proxy);
    }
    const double pitchX = useSubGrid ? SubPitchX() : std::abs(m_pitchX);
    const double pitchY = useSubGrid ? SubPitchY() : std::abs(m_pitchY);
    const CFloatPoint node{NearestNode(point.x, m_origin.x, pitchX),
                           NearestNode(point.y, m_origin.y, pitchY)};
    if (!std::isfinite(node.x) || !std::isfinite(node.y))
        return false;
    if (onlyVisibleNodes && !IsNodeInReach(proxy, point, node))
        return false;
    point = node;
    return true;
}

double CCadGrid::SubPitchX() const {
    return std::abs(m_pitchX) / SubGridDivisions();
}

double CCadGrid::SubPitchY() const {
    return std::abs(m_pitchY) / SubGridDivisions();
}

bool CCadGrid::HasPitch() const {
    return IsUsablePitch(m_pitchX) && IsUsablePitch(m_pitchY);
}

bool CCadGrid::IsNodeInReach(const CViewProxy& proxy, const CFloatPoint& point,
                             const CFloatPoint& node) const {
    const QPoint pixel = proxy.PaperToLP(point);
    CFloatRect reach =
        proxy.LPToPaperRect({pixel.x() - kGridSnapReachPixels, pixel.y() - kGridSnapReachPixels,
                             pixel.x() + kGridSnapReachPixels, pixel.y() + kGridSnapReachPixels});
    reach.Normalize();
    return reach.PtInRect(node);
}
