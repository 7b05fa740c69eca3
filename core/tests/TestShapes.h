/*
 * Provides shapes whose geometry can be worked out by hand. The box keeps its two corners as given
 * and puts them in order only in CalcBoundRect, from which the corner snap points and the outline
 * are derived, so the direction in which a box was drawn does not matter to them. Mutable counters
 * show how often const queries and draw calls arrive. The richer shape inherits all the geometry,
 * adds plain attribute fields, and leaves their text form to helpers of the shape base.
 */
#pragma once
// Small concrete shapes for the tests of the shape base and of what holds shapes: a box given
// by two corners, and a box that also carries arrowheads, text attributes and a face colour.

#include "core/CadShape.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "core/ViewProxy.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"

#include <array>
#include <string>

// An axis-parallel box between two corners. Its snap points are the corners (end points,
// clockwise from the top left) and the centre. It draws its outline.
class CTestBoxShape : public CCadShape {
public:
    CTestBoxShape() = default;
    CTestBoxShape(const CFloatPoint& p0, const CFloatPoint& p1) : m_corners{p0, p1} {}

    const char* GetTypeName() const override { return "TESTBOX"; }
    int GetTypeId() const override { return 9101; }
    // The raw data is the two corners back to back, first P0 and then P1. The counters are not
    // part of it.
    int GetDataSize() const override { return sizeof m_corners; }
    void* GetDataPtr() override { return m_corners.data(); }
    CCadObject* CreateNew(int size, const void* data) const override {
        auto* shape = new CTestBoxShape;
        shape->SetData(size, data);
        return shape;
    }
    // Builds a new box instead of copying this one, so the call counters of the clone start at 0.
    CCadObject* Clone() const override {
        auto* shape = new CTestBoxShape(m_corners[0], m_corners[1]);
        shape->CopyLineAttributes(*this);
        return shape;
    }

    // Divides by the paper-scale factor: at a factor of 2 the corner (10, 6) is written as (5, 3),
    // and ReadParam doubles it again.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override {
        const double factor = PaperScaleFactorOf(document);
        WriteKeyPoint(archive, "P0", m_corners[0] * (1 / factor));
        WriteKeyPoint(archive, "P1", m_corners[1] * (1 / factor));
    }
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override {
        // The key picks the array slot. Any other name gives -1, and the method returns 0 with no
        // point read, leaving the key to other readers.
        const int index = lexer.IsName("P0") ? 0 : lexer.IsName("P1") ? 1 : -1;
        if (index < 0)
            return 0;
        m_corners[static_cast<size_t>(index)] =
            ReadPoint(archive, lexer) * PaperScaleFactorOf(document);
        return 1;
    }

    void GetCenter(CFloatPoint& center) const override {
        center = (m_corners[0] + m_corners[1]) * 0.5;
    }
    CFloatRect CalcBoundRect(CCadDocument* document) const override {
        CFloatRect box;
        box.SetFromCorners(m_corners[0], m_corners[1]);
        // The corners may come in any order; without this, a box from x 10 to x 0 would have its
        // left edge at 10.
        box.Normalize();
        return box;
    }
    // Four corners and the centre. The counter lets a test see whether a caller asked again or
    // used what it had.
    int GetSnapCount(CCadDocument* document) const override {
        ++m_snapCountCalls;
        return 5;
    }
    // Indexes 0 to 3 are the corners of the ordered box and 4 is the centre. For any other index
    // the result is 0 and point is left untouched.
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override {
        const CFloatRect box = CalcBoundRect(document);
        const std::array<CFloatPoint, 4> corners = {
            CFloatPoint(box.left, box.top), CFloatPoint(box.right, box.top),
            CFloatPoint(box.right, box.bottom), CFloatPoint(box.left, box.bottom)};
        if (index >= 0 && index < 4) {
            point = corners[static_cast<size_t>(index)];
            return kSnapEndPoint;
        }
        if (index == 4) {
            GetCenter(point);
            return kSnapCenter;
        }
        return 0;
    }

    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override {
        // Draws with colour 0 and without the visibility check of DrawShape, so the outline is
        // there for hit testing whatever the line colour is.
        DrawOutline(proxy, dc, 0);
    }
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override {}
    // The call is counted and answered with 1 even when the colour is not visible and nothing is
    // drawn.
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override {
        ++m_drawShapeCalls;
        int color = 0;
        GetLineColor(color);
        if (IsColorVisible(dc, color))
            DrawOutline(proxy, dc, color);
        return 1;
    }
    // Draws nothing; the 2 differs from the 1 of DrawShape, so a caller's result tells which of
    // the two ran.
    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override {
        ++m_drawGreyedCalls;
        return 2;
    }

    void Move(const CFloatPoint& offset) override {
        for (CFloatPoint& corner : m_corners)
            corner += offset;
        InvalidateCache();
    }
    void Scale(const CFloatPoint& origin, double sx, double sy) override {
        for (CFloatPoint& corner : m_corners)
            corner = {origin.x + (corner.x - origin.x) * sx, origin.y + (corner.y - origin.y) * sy};
        InvalidateCache();
    }
    // Each flag acts on its own axis, and both together reflect through the point. With axis.x 5,
    // an x of 3 becomes 2 * 5 - 3 = 7.
    void Mirror(const CFloatPoint& axis, int flags) override {
        for (CFloatPoint& corner : m_corners) {
            if (flags & kMirrorX)
                corner.x = 2 * axis.x - corner.x;
            if (flags & kMirrorY)
                corner.y = 2 * axis.y - corner.y;
        }
        InvalidateCache();
    }
    // Only the two stored corners turn and the box stays axis-parallel. A quarter turn makes a 4
    // by 2 box 2 by 4, but an eighth of a turn flattens a square to a line, as its diagonal
    // becomes parallel to an axis.
    void Rotate(const CFloatPoint& centre, double angle) override {
        for (CFloatPoint& corner : m_corners)
            corner.RotateAround(centre, angle);
        InvalidateCache();
    }

    // Kept in the order given, which the P0 and P1 keys and the raw data preserve.
    std::array<CFloatPoint, 2> m_corners;
    mutable int m_snapCountCalls = 0;
    mutable int m_drawShapeCalls = 0;
    mutable int m_drawGreyedCalls = 0;

private:
    void DrawOutline(CViewProxy& proxy, plat::Dc& dc, int color) const {
        // A null document will do, because CalcBoundRect does not use it.
        const CFloatRect box = CalcBoundRect(nullptr);
        // Five points for four corners: the first is repeated to close the outline.
        const QPoint outline[] = {
            proxy.PaperToLP({box.left, box.top}), proxy.PaperToLP({box.right, box.top}),
            proxy.PaperToLP({box.right, box.bottom}), proxy.PaperToLP({box.left, box.bottom}),
            proxy.PaperToLP({box.left, box.top})};
        const plat::Pen old =
            dc.SelectPen({plat::PS_SOLID, 0, CDispColorManager::MapColor(dc, color)});
        dc.Polyline(outline);
        // Puts the previous pen back so that later drawing on the same dc is not affected.
        dc.SelectPen(old);
    }
};

// A box with every attribute a shape can carry: arrowheads, a face colour and fill mode, the
// text attributes and a text.
class CTestRichShape : public CTestBoxShape {
public:
    using CTestBoxShape::CTestBoxShape;

    const char* GetTypeName() const override { return "TESTRICH"; }
    int GetTypeId() const override { return 9102; }
    // The raw data is inherited and covers only the corners, so the attributes of the new shape
    // start at their defaults.
    CCadObject* CreateNew(int size, const void* data) const override {
        auto* shape = new CTestRichShape;
        shape->SetData(size, data);
        return shape;
    }

    void WriteAttr(CCadDocument* document, plat::Archive& archive) const override {
        CCadShape::WriteAttr(document, archive);
        WriteArrowKeys(archive);
        WriteTextAttributeKeys(document, archive);
    }
    // Offers the key to each reader in turn and stops at the first that takes it. The result is 1
    // if one did, otherwise 0.
    int ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override {
        return CCadShape::ReadAttr(document, archive, lexer) ||
               ReadArrowKey(document, archive, lexer) ||
               ReadTextAttributeKey(document, archive, lexer);
    }
    void WriteExtra(CCadDocument* document, plat::Archive& archive) const override {
        WriteTextBlock(document, archive);
    }
    int ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override {
        return ReadTextBlock(document, archive, lexer);
    }

    int GetStartArrowType(int& kind) const override { return Get(m_startKind, kind); }
    int SetStartArrowType(int kind) override { return Set(m_startKind, kind); }
    int GetStartArrowSize(double& size) const override { return Get(m_startSize, size); }
    int SetStartArrowSize(double size) override { return Set(m_startSize, size); }
    int GetEndArrowType(int& kind) const override { return Get(m_endKind, kind); }
    int SetEndArrowType(int kind) override { return Set(m_endKind, kind); }
    int GetEndArrowSize(double& size) const override { return Get(m_endSize, size); }
    int SetEndArrowSize(double size) override { return Set(m_endSize, size); }
    // Returns 1 even when no face colour is set, so callers must check the pointer as well. The
    // shape keeps its own reference.
    int GetFaceColor(CFaceColor*& faceColor) const override {
        faceColor = m_faceColor.Get();
        return 1;
    }
    int SetFaceColor(CFaceColor* faceColor) override {
        m_faceColor = faceColor;
        return 1;
    }
    int GetFillMode(int& mode) const override { return Get(m_fillMode, mode); }
    int SetFillMode(int mode) override { return Set(m_fillMode, mode); }
    // The name points into m_fontName and is valid only until the font name changes or the shape
    // is destroyed.
    int GetFontName(const char*& name) const override {
        name = m_fontName.c_str();
        return 1;
    }
    int SetFontName(const char* name) override {
        // A std::string cannot be assigned from a null pointer, so null is refused and the old
        // name stays.
        if (!name)
            return 0;
        m_fontName = name;
        return 1;
    }
    int GetFontHeight(double& height) const override { return Get(m_fontHeight, height); }
    int SetFontHeight(double height) override { return Set(m_fontHeight, height); }
    int GetFontWidthScale(double& scale) const override { return Get(m_widthScale, scale); }
    int SetFontWidthScale(double scale) override { return Set(m_widthScale, scale); }
    int GetTextColor(int& color) const override { return Get(m_textColor, color); }
    int SetTextColor(int color) override { return Set(m_textColor, color); }
    int GetTextAngle(double& angle) const override { return Get(m_textAngle, angle); }
    int SetTextAngle(double angle) override { return Set(m_textAngle, angle); }
    int GetTextStyle(int& style) const override { return Get(m_textStyle, style); }
    int SetTextStyle(int style) override { return Set(m_textStyle, style); }
    int GetText(std::string& text) const override {
        text = m_text;
        return 1;
    }
    int SetText(const char* text) override {
        // Null is refused, but an empty string is accepted and clears the text.
        if (!text)
            return 0;
        m_text = text;
        return 1;
    }

    int m_startKind = 0;
    double m_startSize = 4;
    int m_endKind = 0;
    double m_endSize = 4;
    CObjectPtr<CFaceColor> m_faceColor;
    int m_fillMode = 0;
    std::string m_fontName = "Arial";
    double m_fontHeight = 3.5;
    double m_widthScale = 1;
    int m_textColor = 0;
    double m_textAngle = 0;
    int m_textStyle = 0;
    std::string m_text;

private:
    template <class Value>
    static int Get(const Value& field, Value& out) {
        out = field;
        return 1;
    }
    // Stores the value unchecked. Value is deduced from both arguments, so field and value must
    // have exactly the same type.
    template <class Value>
    static int Set(Value& field, Value value) {
        field = value;
        return 1;
    }
};
