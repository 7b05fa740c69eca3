/*
 * Builds programs together with the rules they must satisfy, from the stored goldens or from
 * random shapes and settings. RulesFor derives the allowed Z values and an outline test from the
 * same objects, settings, reference and factor that the program was made with; if any of these
 * differ, correct programs are reported as faulty. The program speaks in model coordinates and the
 * shapes are in paper coordinates, so each point is converted back before OnOutline compares it.
 */
#pragma once
// Programs for random drawings and settings, with the rules a checker holds them to.

#include "GCodeChecker.h"

#include <random>

struct CheckedProgram {
    std::string text;
    GCodeRules rules;
};

class ProgramTest : public SpindraTest {
protected:
    // Whether the paper point lies on an outline of one of the shapes.
    static bool OnOutline(const std::vector<spindra::ToolpathShape>& shapes, CFloatPoint p) {
        // The point was parsed from program text and scaled back, so it can miss the outline by a
        // rounding error.
        constexpr double tolerance = 1e-6;
        const auto onSegment = [&](CFloatPoint a, CFloatPoint b) {
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length2 = dx * dx + dy * dy;
            // t is the nearest place on the segment, clamped to its ends: for (0, 0) to (10, 0)
            // and the point (12, 0), 1.2 becomes 1 and the distance is 2. A segment of zero length
            // would divide by zero, so it is treated as its first point.
            const double t =
                length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0)
                            : 0.0;
            return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) < tolerance;
        };
        for (const auto& shape : shapes) {
            const auto& v = shape.points;
            switch (shape.type) {
            case kTypeLine:
                if (onSegment(v[0], v[1]))
                    return true;
                break;
            case kTypeCircle:
                if (std::abs(std::hypot(p.x - shape.centre.x, p.y - shape.centre.y) -
                             shape.radius) < tolerance)
                    return true;
                break;
            case kTypeArc:
                // radius is filled for circles only, so an arc's radius is measured from its
                // centre to its start point.
                if (std::abs(std::hypot(p.x - shape.centre.x, p.y - shape.centre.y) -
                             std::hypot(v[0].x - shape.centre.x, v[0].y - shape.centre.y)) <
                    tolerance)
                    return true;
                break;
            case kTypeMark:
                if (std::hypot(p.x - v[0].x, p.y - v[0].y) < tolerance)
                    return true;
                break;
            case kTypePolygon:
                // Written as i + 1 < size because size() - 1 would wrap around for an empty
                // polygon. The edge from last to first vertex is no part of this loop and counts
                // only when the polygon is closed.
                for (size_t i = 0; i + 1 < v.size(); ++i)
                    if (onSegment(v[i], v[i + 1]))
                        return true;
                if (shape.closed && v.size() > 1 && onSegment(v.back(), v.front()))
                    return true;
                break;
            default:
                break;
            }
        }
        return false;
    }

    // The rules of a program over the objects with the settings, the reference point and the
    // sheet's factor (paper = model x factor).
    static GCodeRules RulesFor(const std::vector<CCadObject*>& objects,
                               const spindra::CutSettings& settings, CFloatPoint reference,
                               double factor) {
        GCodeRules rules;
        // Machine Z is negative below the reference plane and includes the start height: the
        // defaults give -10.4, -11.2 and -11.5.
        for (double depth : spindra::PassDepths(settings.firstCut, settings.step, settings.depth))
            rules.cuttingZ.push_back(-(settings.startHeight + depth));
        // The shapes are read once and owned by the function, with copies of the reference and
        // factor, because the rules outlive this call. With reference (5, 5) and factor 0.5, model
        // point (10, 0) becomes paper point (10, 5).
        rules.onOutline = [shapes = Read(objects), reference, factor](double x, double y) {
            return OnOutline(shapes, {reference.x + x * factor, reference.y + y * factor});
        };
        return rules;
    }

    // Any name other than square.ncd gets the rules of the mixed drawing. The factor is fixed
    // here, so the caller has to set the sheet to the same scale.
    CheckedProgram Golden(const std::string& name) {
        if (name == "square.ncd") {
            const std::vector<CCadObject*> square = {
                Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true)};
            return {ReadFile(SpindraData(name)),
                    RulesFor(square, spindra::CutSettings{}, {0, 0}, 1)};
        }
        return {ReadFile(SpindraData(name)),
                RulesFor(MixedDrawing(), MixedSettings(), {5, 5}, 0.5)};
    }

    // A drawing of a dozen random shapes with random settings, written at a random scale.
    CheckedProgram RandomProgram(std::mt19937& random) {
        // Every draw advances the shared generator, so adding, removing or reordering one changes
        // all later drawings of a seed. The distributions may also give other values with another
        // standard library.
        std::uniform_real_distribution<double> coordinate(-50, 150);
        std::uniform_real_distribution<double> size(0.5, 30);
        std::uniform_real_distribution<double> angle(0, 360);
        std::uniform_int_distribution<int> kind(0, 5);
        const auto point = [&] { return CFloatPoint(coordinate(random), coordinate(random)); };
        std::vector<CCadObject*> objects;
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int index = 0; index < count; ++index) {
            switch (kind(random)) {
            case 0:
                objects.push_back(Line(point(), point()));
                break;
            case 1:
                objects.push_back(Circle(point(), size(random)));
                break;
            case 2:
                objects.push_back(Arc(point(), size(random), angle(random), angle(random)));
                break;
            case 3:
            // Two of the six kinds give polygons, making them twice as frequent as any other
            // shape. The extra draw of kind only serves as an even chance of closed or open.
            case 4: {
                std::vector<CFloatPoint> vertices(
                    std::uniform_int_distribution<size_t>(2, 6)(random));
                for (auto& vertex : vertices)
                    vertex = point();
                objects.push_back(Polygon(vertices, kind(random) % 2 == 0));
                break;
            }
            default:
                objects.push_back(Mark(point()));
            }
        }
        spindra::CutSettings settings;
        // A step of at least 0.1 never counts as 0, so there is always a pass to cut, and with
        // depths below 5 there are about fifty at most.
        settings.step = std::uniform_real_distribution<double>(0.1, 2)(random);
        settings.depth = std::uniform_real_distribution<double>(0, 5)(random);
        // May exceed the depth on purpose of coverage: a first cut of 2.5 with a depth of 1 gives
        // one pass at 1.
        settings.firstCut = std::uniform_real_distribution<double>(0.05, 3)(random);
        settings.approachMode = std::uniform_int_distribution<int>(0, 2)(random);
        settings.separateZFeed = random() % 2;
        settings.pocket = random() % 2;
        settings.diameter = size(random);
        settings.limitOn = random() % 2;
        settings.limit = size(random);
        settings.addG61 = random() % 2;
        const double factor = random() % 2 ? 1 : 0.5;
        // Program is not given the factor, so the sheet must have its scale before the program is
        // written; the rules receive the same factor directly.
        SetSheetScale(factor);
        const CFloatPoint reference = point();
        return {Program(settings, reference, objects),
                RulesFor(objects, settings, reference, factor)};
    }
};
