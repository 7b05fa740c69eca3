/*
 * Builds sample shapes in paper millimetres that lie within one 200 by 160 pixel picture, so that
 * a test can loop over the kinds with one fixed view. Simple shapes are assembled through their
 * setters; the rest are parsed from the text form that drawings use. The table at the end holds a
 * name and a maker function for each sample. A maker builds a new shape whenever it is called, so
 * a test may change what it gets without affecting the next one.
 */
#pragma once
// One shape of every kind, as the tests that go over every kind make them, each inside the
// picture of a proxy of kPixelsPerMm whose top row is paper y = kTopMm.

#include "core/FaceColor.h"
#include "core/ShapeCommands.h"
#include "core/tests/TestDocument.h"
#include "platform/TextCodec.h"
#include "shapes/BitmapShape.h"
#include "shapes/Dib.h"
#include "shapes/GroupShape.h"
#include "shapes/HatchStyle.h"
#include "shapes/LineShape.h"
#include "shapes/MultiTextShape.h"
#include "shapes/TextShape.h"
#include "shapes/tests/TextTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace every_shape_kind {

// 2 pixels per mm, about what a drawing shows when it opens: paper x 0 to 100 and y 70 to -10.
inline constexpr double kPixelsPerMm = 2;
// A paper point lands on pixel row (70 - y) * 2, so y = 50 is row 40 and the 160 rows end at y =
// -10.
inline constexpr double kTopMm = 70;
inline const QSize kPictureSize(200, 160);

// The result is a second pointer made from the raw one, which relies on the reference count living
// in the object itself: the shape survives when the local pointer goes. The other builders here
// return their shapes the same way.
inline CObjectPtr<CCadShape> Line(CFloatPoint from, CFloatPoint to) {
    CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, from);
    line->SetPoint(1, to);
    return CObjectPtr<CCadShape>(line.Get());
}

// A shape as a drawing file holds it.
inline CObjectPtr<CCadShape> Read(const std::string& text) {
    // The document lives only for the read, so the returned shape outlives it.
    CScaleTestDocument document;
    return ReadTextBlock(text, &document);
}

// The square from (20, 10) to (60, 50), closed.
inline const std::string kSquare =
    "POLYGON(PARAM(VERTEX(\nV(20,10)\r\nV(60,10)\r\nV(60,50)\r\nV(20,50)\r\n)\nLOOP(1))"
    "ATTR(LC(0)))";

// Adds the fill through SetFaceColor, since the text of the square carries a line colour only. Red
// is the low byte: 0xC08040 is red 0x40, green 0x80, blue 0xC0.
inline CObjectPtr<CCadShape> FilledSquare() {
    CObjectPtr<CCadShape> square = Read(kSquare);
    const CObjectPtr<CFaceColor> face(new CFaceColor(uint32_t(0xC08040)));
    square->SetFaceColor(face.Get());
    return square;
}

// The refresh command follows SetText because the display text comes from the text just set. A
// height of 3.5 mm is 7 pixels in this view.
inline CObjectPtr<CCadShape> Text(const std::string& text, double height) {
    CObjectPtr<CTextShape> shape(new CTextShape);
    shape->SetText(text.c_str());
    shape->DoCommand(nullptr, kCommandRefreshDisplayText, 0);
    shape->SetFontHeight(height);
    shape->SetTextPoint({10, 40});
    return CObjectPtr<CCadShape>(shape.Get());
}

// Three lines in a box whose top-left corner is at (10, 50).
inline CObjectPtr<CCadShape> MultiText(double height) {
    // The text point is the lower-left corner of the box, so it sits three line heights below the
    // top. With height 5 it is at y = 35, and the box height of 15 brings the top back to 50.
    CObjectPtr<CMultiTextShape> shape(new CMultiTextShape);
    shape->SetText(plat::Utf8ToCp932("Kitchen\n台所 W900\nD600").c_str());
    shape->DoCommand(nullptr, kCommandRefreshDisplayText, 0);
    shape->SetFontHeight(height);
    shape->SetTextPoint({10, 50 - 3 * height});
    shape->SetWidth(80);
    shape->SetHeight(3 * height);
    return CObjectPtr<CCadShape>(shape.Get());
}

// The children come from temporary pointers that end with their statements, so the group has to
// hold its own references.
inline CObjectPtr<CCadShape> Group() {
    CObjectPtr<CGroupShape> group(new CGroupShape);
    group->AddChild(Line({10, 10}, {50, 30}).Get());
    group->AddChild(Read(kSquare).Get());
    return CObjectPtr<CCadShape>(group.Get());
}

// Hatches the square, with the origin on its lower-left corner. The outline serves only as the
// boundary and is not part of the returned shape.
inline CObjectPtr<CCadShape> Hatching() {
    CObjectPtr<CShapeStyle> style;
    EXPECT_EQ(GetHatchingStyleByIndex(1, style), 1);
    const CObjectPtr<CCadShape> outline = Read(kSquare);
    CObjectPtr<CShapeArray> boundary(new CShapeArray);
    boundary->Add(outline.Get());
    CScaleTestDocument document;
    const CFloatPoint origin(20, 10);
    return CObjectPtr<CCadShape>(
        static_cast<CHatchingStyle*>(style.Get())
            ->CreateHatching(&document, boundary.Get(), &origin, 45, 4, 4));
}

// A 4 x 4 image: a black pixel in a white one.
inline CObjectPtr<CCadShape> Bitmap() {
    // The section is created before the pixels are written. The image is moved into the shape, so
    // dib must not be used after SetImage.
    CObjectPtr<CDib> dib(new CDib(4, 4, 24));
    dib->CreateSection();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dib->SetPixelValue(x, y, x == 1 && y == 2 ? 0 : 0xFFFFFF);
    CObjectPtr<CBitmapShape> shape(new CBitmapShape);
    shape->SetImage(std::move(dib));
    const CFloatPoint p0(20, 10);
    shape->SetData(sizeof p0, &p0);
    shape->SetSize(40, 30);
    return CObjectPtr<CCadShape>(shape.Get());
}

// Keeps the text by value inside the maker and parses it only when the maker runs, so a bad text
// shows up in the test that asks for the shape.
inline std::function<CObjectPtr<CCadShape>()> Stored(std::string text) {
    return [text = std::move(text)] { return Read(text); };
}

// Spliced in right after "ATTR(" by the linear, radius, diameter and angle dimensions; the style
// block that follows it closes the ATTR parenthesis.
inline constexpr const char* kDimensionAttributes = "LC(0)TC(0)TS(0)FORMATSTYLE(ROUND(0.1)FLAG(0))";

// The name identifies the sample in a test's messages; make takes no arguments and hands over a
// new shape.
struct ShapeCase {
    const char* name;
    std::function<CObjectPtr<CCadShape>()> make;
};

// The table is built once, on the first call, and holds makers instead of shapes. Multi-line text
// appears at three heights, 5, 3.5 and 2.5 mm, which are 10, 7 and 5 pixels here.
inline const std::vector<ShapeCase>& Cases() {
    static const std::vector<ShapeCase> cases = {
        {"line",
         [] {
             return Line({10, 10}, {70, 40});
         }},
        {"circle", Stored("CIRCLE(PARAM(P0(40,30)RADIUS(15))ATTR(LC(0)))")},
        {"arc", Stored("ARC(PARAM(P0(40,30)RADIUS(20)START(300)END(60)FLAG(0))ATTR(LC(0)))")},
        {"filled polygon", FilledSquare},
        {"spline",
         Stored(
             "SPLINE(PARAM(VERTEX(\nV(10,10)\r\nV(40,50)\r\nV(70,20)\r\n)\nLOOP(0))ATTR(LC(0)))")},
        {"mark", Stored("MARK(PARAM(P0(40,30)ANGLE(45))ATTR(LC(0)MARKSTYLE(CODE(2)RADIUS(3))))")},
        {"text 3.5 mm", [] { return Text("Plan 1:50", 3.5); }},
        {"Japanese text 2.5 mm", [] { return Text(plat::Utf8ToCp932("居間 LDK"), 2.5); }},
        {"multi-line text 5 mm", [] { return MultiText(5); }},
        {"multi-line text 3.5 mm", [] { return MultiText(3.5); }},
        {"multi-line text 2.5 mm", [] { return MultiText(2.5); }},
        {"group", Group},
        {"hatching", Hatching},
        {"linear dimension",
         Stored(std::string("SIZE(PARAM(P0(10,20)P1(60,20)V0(0,1)LEG0(5)LEG1(5)TEXTPOS(0.5)FLAG(1))"
                            "ATTR(") +
                kDimensionAttributes +
                "SIZESTYLE(LINEGAP(1)LINEJUT(2)LINEDROP(2)TEXTGAP(0)FONTNAME(\"\")FONTHEIGHT(3)"
                "SA(ID(1)SIZE(1.5))EA(ID(1)SIZE(1.5))))TEXT(SRC(\"W900\")))")},
        {"radius dimension",
         Stored(std::string("RADIUS(PARAM(P0(40,30)RADIUS(20)ANGLE(30)TEXTPOS(0.5)FLAG(1))ATTR(") +
                kDimensionAttributes +
                "RADIUSSTYLE(LINEJUT(2)TEXTGAP(0)FONTNAME(\"\")FONTHEIGHT(3)ARROW(ID(1)SIZE(1.5))"
                "FLAG(0)))TEXT(SRC(\"R20\")))")},
        {"diameter dimension",
         Stored(
             std::string("DIAMETER(PARAM(P0(40,30)RADIUS(20)ANGLE(30)TEXTPOS(0.5)FLAG(1))ATTR(") +
             kDimensionAttributes +
             "DIAMETERSTYLE(LINEJUT(2)TEXTGAP(0)FONTNAME(\"\")FONTHEIGHT(3)SA(ID(1)SIZE(1.5))"
             "EA(ID(1)SIZE(1.5))))TEXT(SRC(\"D40\")))")},
        {"angle dimension",
         Stored(std::string("ANGLE(PARAM(P0(20,10)RADIUS(30)START(0)END(60)LEG0(2)LEG1(2)"
                            "TEXTPOS(0.5)FLAG(1))ATTR(") +
                kDimensionAttributes +
                "ANGLESTYLE(LINEGAP(1)LINEJUT(2)LINEDROP(2)TEXTGAP(0)FONTNAME(\"\")FONTHEIGHT(3)"
                "SA(ID(1)SIZE(1.5))EA(ID(1)SIZE(1.5))))TEXT(SRC(\"60\")))")},
        {"label",
         Stored("LABEL(PARAM(VERTEX(V(20,20)V(40,40))FLAG(1)TEXTPOINT(40,40))ATTR(TC(0)TA(0)TS(0)"
                "LC(0)LABELSTYLE(FONTNAME(\"\")FONTHEIGHT(3)ARROW(ID(1)SIZE(1.5))))"
                "TEXT(SRC(\"label\")))")},
        {"balloon",
         Stored("BALLOON(PARAM(VERTEX(V(20,20)V(40,40)))ATTR(TC(0)TS(0)LC(0)BALLOONSTYLE("
                "FONTNAME(\"\")FONTHEIGHT(3)ARROW(ID(1)SIZE(1.5))))TEXT(SRC(\"7\")))")},
        {"OLE placeholder",
         Stored("OLE(PARAM(P0(20,10)WIDTH(50)HEIGHT(25))ATTR(LC(0))OLECLIENTITEM(\n"
                "OBJECT(72,\"ZLIB\",\r\n"
                "\"eNoLLskvSk1RyCxJzVXIT1NIzMsvyUgtUigoyk8vSsxVYGBk+v8vmAg1ANEBGv0=\"\r\n"
                ")\n)\n)\n")},
        {"bitmap", Bitmap},
    };
    return cases;
}

} // namespace every_shape_kind
