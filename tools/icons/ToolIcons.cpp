#include "tools/icons/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
};

struct IconStroke {
    Stroke kind;
    std::vector<double> values;
};

struct ToolIcon {
    int bitmapId;
    std::vector<IconStroke> strokes;
};

using enum Stroke;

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
        {208,                                                                      // zoom
         {{Ellipse, {6, 6, 4, 4}},
          {Line, {4, 6, 8, 6}},
          {Line, {6, 4, 6, 8}},
          {Line, {9, 9, 14, 14}},
          {Line, {10, 9, 14, 13}}}},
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

constexpr QRgb kLineColour = 0xFF000000;
constexpr QRgb kPointColour = 0xFFD00000;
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
        return 4;
    case Polyline:
    case Polygon:
    case Point:
        return 2;
    case Arc:
        return 5;
    case Curve:
        return 8;
    }
    return SIZE_MAX;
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
    }
}

} // namespace

QImage DrawToolBitmap(int bitmapId) {
    const std::vector<ToolIcon>& icons = ToolIcons();
    const auto icon = std::find_if(icons.begin(), icons.end(), [bitmapId](const ToolIcon& i) {
        return i.bitmapId == bitmapId;
    });
    if (bitmapId == 0 || icon == icons.end())
        return {};
    QImage image(kToolBitmapSize, kToolBitmapSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor::fromRgba(kLineColour), 0));
    painter.setBrush(Qt::NoBrush);
    for (const IconStroke& stroke : icon->strokes)
        DrawStroke(painter, stroke);
    return image;
}
