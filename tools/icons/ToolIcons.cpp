#include "tools/icons/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

// The strokes a picture is made of; the values are pixel coordinates of the 16 x 16 square.
enum class Stroke {
    Line,       // x1 y1 x2 y2
    Polyline,   // x y pairs, open
    Polygon,    // x y pairs, closed
    Ellipse,    // centre x y, radii x y, optional tilt in degrees (counter-clockwise)
    Arc,        // centre x y, radius, start and span in degrees (counter-clockwise)
    Rect,       // left top width height
    DashedRect, // left top width height
    Curve,      // a cubic: start, two control points, end
    Arrow,      // an arrowhead: tip x y, then a point the arrow comes from
    Point,      // a defining point x y, marked in red
    Sheet,      // left top width height: a rectangle filled white, over what lies below
    Shaded,     // left top width height: a rectangle filled grey
    Plus,       // centre x y: a red "+", something added
    Cross,      // centre x y: a red "x", something taken away
    Minus,      // centre x y: a red "-", something made less
};

struct IconStroke {
    Stroke kind;
    std::vector<double> values;
};

struct ToolIcon {
    int bitmapId; // or, for a command's picture, the command id
    std::vector<IconStroke> strokes;
};

using enum Stroke;

std::vector<IconStroke> With(std::vector<IconStroke> base, std::vector<IconStroke> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// A magnifying glass, the start of the zoom commands' pictures.
const std::vector<IconStroke> kLens = {
    {Ellipse, {6, 6, 4, 4}}, {Line, {9, 9, 14, 14}}, {Line, {10, 9, 14, 13}}};
// The zoom tool: the glass with a cross in it.
const std::vector<IconStroke> kZoomTool = With(kLens, {{Line, {4, 6, 8, 6}}, {Line, {6, 4, 6, 8}}});

const std::vector<ToolIcon>& ToolIcons() {
    static const std::vector<ToolIcon> icons = {
        {151, {{Line, {2, 13, 13, 2}}, {Point, {2, 13}}, {Point, {13, 2}}}},  // line
        {152, {{Polygon, {4, 1, 4, 13, 7, 10, 9, 14, 11, 13, 9, 9, 13, 9}}}}, // select
        {154, {{Ellipse, {8, 8, 6, 6}}, {Point, {8, 8}}}},                    // circle
        {155, {{Ellipse, {8, 8, 6, 6}}, {Point, {8, 2}}, {Point, {3, 11}}, {Point, {13, 11}}}},
        {163, {{Ellipse, {8, 8, 7, 4}}, {Point, {8, 8}}}},                    // ellipse
        {164, {{Ellipse, {8, 8, 6, 4}}, {Point, {2, 4}}, {Point, {14, 12}}}}, // 2 points
        {165, {{Ellipse, {8, 8, 7, 3.5, 35}}, {Point, {8, 8}}}},              // tilted
        {173, {{Polyline, {3, 14, 8, 2, 13, 14}}, {Line, {5, 10, 11, 10}}}},  // text
        {178, {{Polyline, {2, 4, 13, 4, 13, 14}}, {Point, {13, 4}}}},         // corner
        {180, {{Arc, {8, 11, 6, 0, 180}}, {Point, {8, 11}}}},                 // arc
        {184, {{Polyline, {2, 13, 5, 4, 9, 10, 13, 3, 14, 12}}, {Point, {2, 13}}}},
        {186, {{Rect, {2, 4, 12, 9}}, {Point, {2, 4}}, {Point, {14, 13}}}}, // rectangle
        {197,                                                               // horizontal dimension
         {{Line, {2, 3, 2, 14}},
          {Line, {13, 3, 13, 14}},
          {Line, {3, 7, 12, 7}},
          {Arrow, {3, 7, 8, 7}},
          {Arrow, {12, 7, 7, 7}}}},
        {198, // label
         {{Line, {2, 13, 8, 5}}, {Line, {8, 5, 14, 5}}, {Arrow, {2, 13, 8, 5}}}},
        {200, // radius
         {{Ellipse, {8, 8, 6, 6}}, {Line, {8, 8, 12, 4}}, {Arrow, {12, 4, 8, 8}}}},
        {201, // vertical dimension
         {{Line, {3, 2, 14, 2}},
          {Line, {3, 13, 14, 13}},
          {Line, {7, 3, 7, 12}},
          {Arrow, {7, 3, 7, 8}},
          {Arrow, {7, 12, 7, 7}}}},
        {202, // dimension
         {{Line, {1, 10, 5, 14}},
          {Line, {10, 1, 14, 5}},
          {Line, {4, 11, 11, 4}},
          {Arrow, {4, 11, 8, 7}},
          {Arrow, {11, 4, 7, 8}}}},
        {203, // angle
         {{Line, {2, 13, 14, 13}}, {Line, {2, 13, 11, 3}}, {Arc, {2, 13, 8, 0, 48}}}},
        {204, // balloon
         {{Line, {2, 14, 7, 9}}, {Arrow, {2, 14, 7, 9}}, {Ellipse, {10, 6, 4.5, 4.5}}}},
        {205, // spline
         {{Curve, {2, 12, 5, 0, 10, 16, 14, 4}}, {Point, {2, 12}}, {Point, {14, 4}}}},
        {206, // diameter
         {{Ellipse, {8, 8, 6, 6}},
          {Line, {4, 12, 12, 4}},
          {Arrow, {12, 4, 8, 8}},
          {Arrow, {4, 12, 8, 8}}}},
        {207, {{DashedRect, {2, 3, 12, 10}}, {Point, {2, 3}}, {Point, {14, 13}}}}, // print area
        {208, kZoomTool},                                                          // zoom
        {209, // text of several lines
         {{Polyline, {2, 7, 4, 2, 6, 7}},
          {Line, {8, 4, 14, 4}},
          {Line, {2, 10, 14, 10}},
          {Line, {2, 13, 11, 13}}}},
        {210, // hatching
         {{Rect, {2, 2, 12, 12}},
          {Line, {2, 6, 6, 2}},
          {Line, {2, 10, 10, 2}},
          {Line, {2, 14, 14, 2}},
          {Line, {6, 14, 14, 6}},
          {Line, {10, 14, 14, 10}}}},
        {211, // arc through three points
         {{Arc, {8, 11, 6, 0, 180}}, {Point, {2, 11}}, {Point, {8, 5}}, {Point, {14, 11}}}},
        {4109, // origin
         {{Line, {8, 1, 8, 15}}, {Line, {1, 8, 15, 8}}, {Ellipse, {8, 8, 3, 3}}}},
        {4110, // measure length
         {{Rect, {1, 9, 14, 5}},
          {Line, {4, 9, 4, 11}},
          {Line, {7, 9, 7, 12}},
          {Line, {10, 9, 10, 11}},
          {Line, {2, 4, 13, 4}},
          {Arrow, {2, 4, 7, 4}},
          {Arrow, {13, 4, 8, 4}}}},
        {4112, // copy along a line
         {{Line, {3, 12, 13, 4}},
          {Ellipse, {3, 12, 1.5, 1.5}},
          {Ellipse, {8, 8, 1.5, 1.5}},
          {Ellipse, {13, 4, 1.5, 1.5}}}},
    };
    return icons;
}

// A page with a folded corner, the start of the page commands' pictures.
const std::vector<IconStroke> kPage = {{Polyline, {3, 1, 10, 1, 13, 4, 13, 14, 3, 14, 3, 1}},
                                       {Polyline, {10, 1, 10, 4, 13, 4}}};
// Two sheets, one over the other, the start of the sheet commands' pictures.
const std::vector<IconStroke> kSheets = {{Sheet, {5, 1, 10, 9}}, {Sheet, {1, 5, 10, 9}}};
// A part (a valve symbol), the start of the parts commands' pictures.
const std::vector<IconStroke> kPart = {{Polygon, {1, 2, 6, 5, 1, 8}},
                                       {Polygon, {11, 2, 6, 5, 11, 8}}};
// A parts library: a book with lines.
const std::vector<IconStroke> kLibrary = {
    {Rect, {2, 1, 9, 12}}, {Line, {4, 4, 9, 4}}, {Line, {4, 7, 9, 7}}, {Line, {4, 10, 8, 10}}};

// The pictures of the command buttons of the panes, the overview's bar and the selection
// tool's bar, by command id.
const std::vector<ToolIcon>& CommandPictures() {
    static const std::vector<ToolIcon> pictures = {
        {36874, With(kPage, {{Plus, {12, 12}}})},                                  // new page
        {37229, With(kPage, {{Line, {0, 8, 8, 8}}, {Arrow, {8, 8, 0, 8}}})},       // insert file
        {37243, With(kPage, {{Cross, {8, 8}}})},                                   // delete page
        {37245, With(kPage, {{Line, {5, 7, 11, 7}}, {Line, {5, 10, 10, 10}}})},    // page settings
        {37387, With(kSheets, {{Plus, {12, 12}}})},                                // new sheet
        {37389, With(kSheets, {{Cross, {6, 10}}})},                                // delete sheet
        {37390, With(kSheets, {{Line, {3, 8, 9, 8}}, {Line, {3, 11, 8, 11}}})},    // settings
        {37391, {{DashedRect, {5, 1, 10, 9}}, {Sheet, {1, 5, 10, 9}}}},            // others hidden
        {37392, {{Shaded, {5, 1, 10, 9}}, {Sheet, {1, 5, 10, 9}}}},                // others grey
        {37405, With(kSheets, {{Point, {14, 1}}, {Ellipse, {14, 1, 2.5, 2.5}}})},  // snap
        {37336, With(kPart, {{Plus, {12, 12}}})},                                  // add part
        {37334, With(kPart, {{Line, {1, 11, 11, 11}}, {Line, {1, 14, 8, 14}}})},   // part name
        {37335, With(kPart, {{Cross, {12, 12}}})},                                 // delete part
        {37337, With(kLibrary, {{Plus, {13, 13}}})},                               // add library
        {37340, With(kLibrary, {{Cross, {13, 13}}})},                              // remove library
        {37375, With(kPart, {{Line, {1, 13, 10, 13}}, {Arrow, {10, 13, 1, 13}}})}, // import
        {37217,
         {{Line, {8, 1, 8, 15}},
          {Polygon, {6, 4, 1, 12, 6, 12}},
          {Polygon, {10, 4, 15, 12, 10, 12}}}},
        {37218,
         {{Line, {1, 8, 15, 8}},
          {Polygon, {4, 6, 12, 1, 12, 6}},
          {Polygon, {4, 10, 12, 15, 12, 10}}}},
        {37219, {{Arc, {8, 8, 5, -30, 270}}, {Arrow, {5.5, 12.3, 2.9, 10.8}}}},    // left
        {37220, {{Arc, {8, 8, 5, 210, -270}}, {Arrow, {10.5, 12.3, 13.1, 10.8}}}}, // right
        {37314,
         {{Line, {2, 13, 14, 13}},
          {Line, {2, 13, 11, 4}},
          {Arc, {2, 13, 7, 0, 45}},
          {Arrow, {6.9, 8.1, 9.1, 10.2}}}}, // by an angle
        {37315,
         {{Line, {8, 1, 8, 15}},
          {Line, {1, 8, 15, 8}},
          {Arrow, {8, 1, 8, 5}},
          {Arrow, {8, 15, 8, 11}},
          {Arrow, {1, 8, 5, 8}},
          {Arrow, {15, 8, 11, 8}}}},
        {37316,
         {{DashedRect, {1, 2, 13, 13}},
          {Rect, {1, 9, 6, 6}},
          {Line, {5, 11, 13, 3}},
          {Arrow, {13, 3, 5, 11}}}}, // scale
        {37323,
         {{Polygon, {1, 4, 10, 4, 14, 1, 5, 1}},
          {Polygon, {1, 14, 10, 14, 14, 11, 5, 11}},
          {Line, {7, 5, 7, 11}},
          {Arrow, {7, 11, 7, 5}}}}, // to another layer
        {37221, {{DashedRect, {1, 1, 14, 14}}, {Ellipse, {5, 10, 2.5, 2.5}}, {Rect, {8, 3, 5, 5}}}},
        {37222,
         {{Ellipse, {4, 11, 3, 3}},
          {Rect, {9, 1, 5, 5}},
          {Arrow, {1, 14, 4, 11}},
          {Arrow, {15, 0, 12, 3}}}}, // ungroup
        {37276,
         {{Line, {1, 13, 4, 5}},
          {Line, {6, 5, 9, 12}},
          {Line, {11, 12, 15, 3}},
          {Point, {4, 5}},
          {Point, {6, 5}},
          {Point, {9, 12}},
          {Point, {11, 12}}}}, // lines
        {37275, {{Polyline, {1, 13, 5, 4, 10, 12, 15, 3}}, {Point, {1, 13}}, {Point, {15, 3}}}},
        {37274,
         {{Rect, {2, 2, 8, 8}},
          {Rect, {1, 1, 2, 2}},
          {Rect, {9, 9, 2, 2}},
          {Line, {11, 11, 15, 15}},
          {Arrow, {15, 15, 11, 11}}}},                                      // drag a handle
        {37345, {{DashedRect, {1, 3, 9, 9}}, {Line, {5, 15, 15, 5}}}},      // band crossing
        {37286, {{Polyline, {1, 13, 7, 4, 14, 11}}, {Rect, {5, 2, 4, 4}}}}, // point edit
        {37374, {{Polyline, {1, 12, 5, 4, 10, 12, 14, 4}}, {Point, {5, 4}}, {Point, {10, 12}}}},
        {37321, {{Sheet, {1, 1, 9, 9}}, {Shaded, {6, 6, 9, 9}}}}, // to the front
        {37320, {{Shaded, {6, 6, 9, 9}}, {Sheet, {1, 1, 9, 9}}}}, // to the back
        {32772, With(kLens, {{Plus, {13, 3}}})},                  // zoom in
        {32773, With(kLens, {{Minus, {13, 3}}})},                 // zoom out
        {37263, kZoomTool},                                       // the zoom tool
        {37228,
         {{Rect, {4, 5, 8, 6}},
          {Line, {1, 1, 4, 4}},
          {Line, {15, 1, 12, 4}},
          {Line, {1, 15, 4, 12}},
          {Line, {15, 15, 12, 12}},
          {Arrow, {1, 1, 4, 4}},
          {Arrow, {15, 1, 12, 4}},
          {Arrow, {1, 15, 4, 12}},
          {Arrow, {15, 15, 12, 12}}}}, // the whole paper
    };
    return pictures;
}

constexpr QRgb kLineColour = 0xFF000000;
constexpr QRgb kPointColour = 0xFFD00000;
constexpr QRgb kSheetColour = 0xFFFFFFFF;
constexpr QRgb kShadeColour = 0xFFA8A8A8;
constexpr double kMarkArm = 2; // half the size of a "+" or "x"
constexpr double kArrowLength = 3;
constexpr double kArrowHalfWidth = 2;

QPointF PointAt(const std::vector<double>& values, size_t index) {
    return {values[index], values[index + 1]};
}

QPolygonF PointsOf(const std::vector<double>& values) {
    QPolygonF points;
    for (size_t i = 0; i + 1 < values.size(); i += 2)
        points << PointAt(values, i);
    return points;
}

void DrawEllipse(QPainter& painter, const std::vector<double>& v) {
    painter.save();
    painter.translate(v[0], v[1]);
    if (v.size() > 4)
        painter.rotate(-v[4]);
    painter.drawEllipse(QPointF(0, 0), v[2], v[3]);
    painter.restore();
}

// An open arrowhead: two short strokes back from the tip, so that arrows stay clear at
// this size.
void DrawArrow(QPainter& painter, const std::vector<double>& v) {
    const QPointF tip = PointAt(v, 0);
    const QPointF back = PointAt(v, 2) - tip;
    const double length = std::hypot(back.x(), back.y());
    if (length == 0)
        return;
    const QPointF along = back / length;
    const QPointF across(-along.y(), along.x());
    const QPointF base = tip + along * kArrowLength;
    painter.drawLine(tip, base + across * kArrowHalfWidth);
    painter.drawLine(tip, base - across * kArrowHalfWidth);
}

// The fewest values each kind of stroke reads.
size_t MinimumValues(Stroke kind) {
    switch (kind) {
    case Line:
    case Ellipse:
    case Rect:
    case DashedRect:
    case Arrow:
    case Sheet:
    case Shaded:
        return 4;
    case Polyline:
    case Polygon:
    case Point:
    case Plus:
    case Minus:
    case Cross:
        return 2;
    case Arc:
        return 5;
    case Curve:
        return 8;
    }
    return SIZE_MAX;
}

// A red mark: one stroke through the centre for each arm, from -arm to +arm.
void DrawMark(QPainter& painter, QPointF centre, std::initializer_list<QPointF> arms) {
    painter.save();
    painter.setPen(QPen(QColor::fromRgba(kPointColour), 1.5));
    for (const QPointF& arm : arms)
        painter.drawLine(centre - arm, centre + arm);
    painter.restore();
}

void DrawStroke(QPainter& painter, const IconStroke& stroke) {
    const std::vector<double>& v = stroke.values;
    if (v.size() < MinimumValues(stroke.kind))
        return;
    switch (stroke.kind) {
    case Line:
        painter.drawLine(PointAt(v, 0), PointAt(v, 2));
        break;
    case Polyline:
        painter.drawPolyline(PointsOf(v));
        break;
    case Polygon:
        painter.drawPolygon(PointsOf(v));
        break;
    case Ellipse:
        DrawEllipse(painter, v);
        break;
    case Arc: {
        const QRectF box(v[0] - v[2], v[1] - v[2], 2 * v[2], 2 * v[2]);
        painter.drawArc(box, int(v[3] * 16), int(v[4] * 16));
        break;
    }
    case Rect:
        painter.drawRect(QRectF(v[0], v[1], v[2], v[3]));
        break;
    case DashedRect: {
        painter.save();
        painter.setPen(QPen(QColor::fromRgba(kLineColour), 0, Qt::DashLine));
        painter.drawRect(QRectF(v[0], v[1], v[2], v[3]));
        painter.restore();
        break;
    }
    case Curve: {
        QPainterPath path(PointAt(v, 0));
        path.cubicTo(PointAt(v, 2), PointAt(v, 4), PointAt(v, 6));
        painter.drawPath(path);
        break;
    }
    case Arrow:
        DrawArrow(painter, v);
        break;
    case Point:
        painter.fillRect(QRectF(v[0] - 1, v[1] - 1, 3, 3), QColor::fromRgba(kPointColour));
        break;
    case Sheet:
    case Shaded:
        painter.save();
        painter.setBrush(QColor::fromRgba(stroke.kind == Sheet ? kSheetColour : kShadeColour));
        painter.drawRect(QRectF(v[0], v[1], v[2], v[3]));
        painter.restore();
        break;
    case Plus:
        DrawMark(painter, PointAt(v, 0), {{kMarkArm, 0}, {0, kMarkArm}});
        break;
    case Minus:
        DrawMark(painter, PointAt(v, 0), {{kMarkArm, 0}});
        break;
    case Cross:
        DrawMark(painter, PointAt(v, 0), {{kMarkArm, kMarkArm}, {kMarkArm, -kMarkArm}});
        break;
    }
}

QImage DrawStrokes(const std::vector<IconStroke>& strokes) {
    QImage image(kToolBitmapSize, kToolBitmapSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor::fromRgba(kLineColour), 0));
    painter.setBrush(Qt::NoBrush);
    for (const IconStroke& stroke : strokes)
        DrawStroke(painter, stroke);
    return image;
}

QImage DrawFromTable(const std::vector<ToolIcon>& table, int id) {
    const auto icon = std::find_if(table.begin(), table.end(),
                                   [id](const ToolIcon& i) { return i.bitmapId == id; });
    if (id == 0 || icon == table.end())
        return {};
    return DrawStrokes(icon->strokes);
}

} // namespace

QImage DrawToolBitmap(int bitmapId) {
    return DrawFromTable(ToolIcons(), bitmapId);
}

QImage DrawCommandPicture(int commandId) {
    return DrawFromTable(CommandPictures(), commandId);
}
