/*
 * Stores a mark's code and radius and carries them through data blocks, archive text and the
 * application profile. DrawSample paints the symbol from the code alone, in whole pixels, so the
 * radius does not affect it. The manager fills the registry with one style per code, and
 * GetMarkStyleManager hands out the single instance.
 */
#include "shapes/MarkStyle.h"

#include "core/ObjectManager.h"
#include "core/PluginValues.h"
#include "core/ProfileValues.h"
#include "core/TextArchive.h"
#include "platform/Dc.h"
#include "platform/Profile.h"

#include <QPoint>

#include <array>
#include <cmath>
#include <typeinfo>

namespace {

// The archive and the profile spell their keys differently, so each has its own pair, shared by
// its reader and writer.
constexpr const char* kKeyCode = "CODE";
constexpr const char* kKeyRadius = "RADIUS";
constexpr const char* kProfileCode = "Code";
constexpr const char* kProfileRadius = "Radius";
constexpr int kProfileDefaultCode = kMarkCross;
constexpr double kProfileDefaultRadius = 1.5;
constexpr int kMarkStyleAttribute = 30;

// Sample proportions.
constexpr double kSampleDiagonal = 0.707;
constexpr double kSampleSin60 = 0.866;
constexpr double kSampleTriangleDrop = 0.25;
constexpr int kSampleDotDivisor = 3;

// Cuts towards zero instead of rounding: 7.79 becomes 7.
int Whole(double value) {
    return static_cast<int>(value);
}

} // namespace

CMarkStyle::CMarkStyle(int code, double radius) : m_data{code, radius} {}

const char* CMarkStyle::GetTypeName() const {
    return TypeNameOf(kTypeMarkStyle);
}

int CMarkStyle::GetTypeId() const {
    return kTypeMarkStyle;
}

int CMarkStyle::GetDataSize() const {
    return sizeof m_data;
}

void* CMarkStyle::GetDataPtr() {
    return &m_data;
}

int CMarkStyle::SetData(int size, const void* data) {
    MarkStyleData candidate = m_data;
    CopyBlockPrefix(&candidate, sizeof candidate, size, data);
    // Only the radius is tested. Any code is accepted, and one outside the known kinds is drawn as
    // a dot.
    if (!std::isfinite(candidate.radius))
        return 0;
    m_data = candidate;
    return sizeof m_data;
}

CCadObject* CMarkStyle::CreateNew(int size, const void* data) const {
    auto* style = new CMarkStyle;
    // A refused block leaves the new style at code 0 and radius 1.
    style->SetData(size, data);
    return style;
}

CCadObject* CMarkStyle::Clone() const {
    return new CMarkStyle(m_data.code, m_data.radius);
}

int CMarkStyle::IsEqual(CCadObject* other) const {
    if (other == this)
        return 1;
    // The exact class is compared, which also makes the cast below valid; an object of a derived
    // class is not equal.
    if (!other || typeid(*other) != typeid(*this))
        return 0;
    const MarkStyleData& b = static_cast<const CMarkStyle*>(other)->m_data;
    return m_data.code == b.code && FloatEq(m_data.radius, b.radius) ? 1 : 0;
}

void CMarkStyle::WriteText(CCadDocument*, plat::Archive& archive) const {
    WriteKeyInt(archive, kKeyCode, m_data.code);
    WriteKeyReal(archive, kKeyRadius, m_data.radius);
}

void CMarkStyle::ReadText(CCadDocument*, plat::Archive& archive, CBrivelLex& lexer) {
    // Fields are set as their keys arrive, so when a later key is malformed the earlier values
    // have already changed. CMarkShape::ReadAttr avoids this by reading into a new style.
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == kKeyCode)
            m_data.code = ReadInt(archive, lexer);
        else if (key == kKeyRadius)
            m_data.radius = ReadReal(archive, lexer);
        else
            lexer.ThrowMalformed();
        return true;
    });
}

void CMarkStyle::DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const {
    const plat::Pen previousPen = dc.SelectPen({plat::PS_SOLID, 0, plat::RGB(0, 0, 0)});
    // For a rectangle from 0 to 20 in height, half is 10, cy 10, r 9 and top 1. The top edge
    // equals cy - r, so the symbol keeps one pixel clear of the rectangle's top.
    const int half = (rect.bottom - rect.top) / 2;
    const int cx = rect.left + 2 * half;
    const int cy = rect.top + half;
    const int r = half - 1;
    const int top = rect.top + 1;
    const auto line = [&dc](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    // Half width and drop of the points 30 degrees off the horizontal: r 9 gives 7 and 4.
    const int sx = Whole(kSampleSin60 * r);
    const int sy = Whole(0.5 * r);
    switch (m_data.code) {
    case kMarkCross: {
        const int o = Whole(kSampleDiagonal * r);
        line(cx - o, cy - o, cx + o, cy + o);
        line(cx + o, cy - o, cx - o, cy + o);
        break;
    }
    case kMarkPlus:
        line(cx - r, cy, cx + r, cy);
        line(cx, top, cx, cy + r);
        break;
    case kMarkCircle: {
        // An empty brush keeps the circle hollow; the old brush must go back afterwards, as the
        // caller still uses dc.
        const plat::Brush previousBrush = dc.SelectBrush({plat::BS_NULL});
        dc.Ellipse({cx - r, top, cx + r, cy + r});
        dc.SelectBrush(previousBrush);
        break;
    }
    case kMarkSquare: {
        // Polyline does not close the figure, so the first corner is repeated at the end.
        const std::array<QPoint, 5> points = {
            {{cx - r, top}, {cx - r, cy + r}, {cx + r, cy + r}, {cx + r, top}, {cx - r, top}}};
        dc.Polyline(points);
        break;
    }
    case kMarkTriangle: {
        // The triangle reaches r above its centre but only half of r below, so the centre is
        // lowered to balance it. With cy 10 and r 9, y1 is 12, the tip is at 3 and the base at 16.
        const int y1 = Whole(cy + kSampleTriangleDrop * r);
        const std::array<QPoint, 4> points = {
            {{cx, y1 - r}, {cx - sx, y1 + sy}, {cx + sx, y1 + sy}, {cx, y1 - r}}};
        dc.Polyline(points);
        break;
    }
    case kMarkStar:
        line(cx, top, cx, cy + r);
        line(cx + sx, cy + sy, cx - sx, cy - sy);
        line(cx - sx, cy + sy, cx + sx, cy - sy);
        break;
    default: {
        // A third of the radius, but at least one pixel so that the dot does not vanish: r 9 gives
        // 3, r 2 gives 0 and then 1.
        int dot = r / kSampleDotDivisor;
        if (dot == 0)
            dot = 1;
        const plat::Brush previousBrush = dc.SelectBrush({plat::BS_SOLID, plat::RGB(0, 0, 0)});
        dc.Ellipse({cx - dot, cy - dot, cx + dot, cy + dot});
        dc.SelectBrush(previousBrush);
        break;
    }
    }
    dc.SelectPen(previousPen);
}

void CMarkStyle::SaveProfile(std::string_view section) const {
    plat::WriteProfileInt(section, kProfileCode, m_data.code);
    WriteProfileDouble(section, kProfileRadius, m_data.radius);
}

void CMarkStyle::LoadProfile(std::string_view section) {
    // Unlike ReadText, a missing entry does not keep the current value but takes its default.
    m_data.code = plat::GetProfileInt(section, kProfileCode, kProfileDefaultCode);
    m_data.radius = GetProfileDouble(section, kProfileRadius, kProfileDefaultRadius);
}

CMarkStyleManager::CMarkStyleManager() {
    // Adding in code order makes a style's index equal its code, and the setup dialog relies on
    // this when it uses the combo's selection as the kind.
    for (int code = 0; code < kMarkKindCount; ++code)
        AddStyle(new CMarkStyle(code, 1));
}

int CMarkStyleManager::GetAttributeIndex() const {
    return kMarkStyleAttribute;
}

CMarkStyleManager& GetMarkStyleManager() {
    // Built on the first call, so it does not depend on the order in which other globals are set
    // up.
    static CMarkStyleManager manager;
    return manager;
}
