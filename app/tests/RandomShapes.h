/*
 * Turns one seeded random engine into shapes placed around a point the caller gives. The draws
 * share that engine and advance it, so repeating a drawing takes the same seed and the same calls
 * in the same order. One extra draw shifts the values that follow.
 */
#pragma once
// Random shapes of every kind, for the tests that compare drawings and searches made two ways
// on the same random drawing.

#include "DocumentTestSupport.h"

#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"
#include "shapes/GroupShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/SplineShape.h"
#include "shapes/TextShape.h"

#include <random>

class RandomShapes {
public:
    explicit RandomShapes(std::mt19937::result_type seed) : m_random(seed) {}

    double Real(double low, double high) {
        return std::uniform_real_distribution(low, high)(m_random);
    }
    // Both ends can come up, while the range of Real is half-open; low must not exceed high in
    // either.
    int Integer(int low, int high) { return std::uniform_int_distribution(low, high)(m_random); }
    std::mt19937& Engine() { return m_random; }

    CCadShape* Line(const CFloatPoint& at) {
        // Braces evaluate left to right, so x is drawn before y on every compiler.
        return MakeLine(at, {at.x + Real(-30, 30), at.y + Real(-30, 30)});
    }
    CCadShape* Circle(const CFloatPoint& at) {
        auto* circle = new CCircleShape;
        circle->SetCenterPoint(at);
        circle->SetRadius(Real(0.5, 20));
        return circle;
    }
    CCadShape* Arc(const CFloatPoint& at) {
        auto* arc = new CCircleArcShape;
        arc->SetCenterPoint(at);
        arc->SetRadius(Real(0.5, 40));
        arc->SetStartAngle(Real(0, 360));
        // Drawn independently of the start, so the end may be the smaller angle, such as 300 to
        // 40.
        arc->SetEndAngle(Real(0, 360));
        return arc;
    }
    // A polygon or a spline, open or closed.
    CCadShape* Polyline(const CFloatPoint& at) {
        // The cast gives both branches a common pointer type, which the conditional needs.
        auto* polyline =
            Integer(0, 1) ? static_cast<CVertexListShape*>(new CPolygonShape) : new CSplineShape;
        // The count is drawn once, as the loop starts: 2 to 6 vertices.
        for (int i = Integer(2, 6); i > 0; --i)
            polyline->AddVertex({at.x + Real(-20, 20), at.y + Real(-20, 20)});
        polyline->SetLoop(Integer(0, 1));
        return polyline;
    }
    CCadShape* Text(const CFloatPoint& at) {
        auto* text = new CTextShape;
        text->SetText("Ab12");
        text->SetFontHeight(Real(1, 8));
        text->SetTextAngle(Real(0, 360));
        text->Move(at);
        return text;
    }
    // A line and a circle.
    CCadShape* Group(const CFloatPoint& at) {
        auto* group = new CGroupShape;
        // The fixed rise of 5 gives the line length even when the x offset is 0.
        const CObjectPtr<CCadShape> line(MakeLine(at, {at.x + Real(-9, 9), at.y + 5}));
        auto* circle = new CCircleShape;
        circle->SetCenterPoint({at.x + 3, at.y});
        circle->SetRadius(Real(0.5, 6));
        const CObjectPtr<CCadShape> member(circle);
        group->AddChild(line.Get());
        group->AddChild(member.Get());
        return group;
    }

private:
    std::mt19937 m_random;
};
