#pragma once
// Point-mark kinds: the symbol (code) and size of a point mark, and the registry of the seven
// kinds the mark tool and the mark setup dialog offer.

#include "shapes/ShapeStyle.h"

#include <cstdint>
#include <string_view>

class CMarkStyle : public CShapeStyle {
public:
    // Code 0, radius 1 until SetData or ReadText sets them.
    CMarkStyle() = default;
    CMarkStyle(int code, double radius);

    int GetCode() const { return m_data.code; }
    double GetRadius() const { return m_data.radius; }

    // "MARKSTYLE", 2059.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // Copies at most 12 bytes over the block; a radius that would not be finite is refused
    // with 0, changing nothing.
    int SetData(int size, const void* data) override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The code and radius; the name is not copied.
    CCadObject* Clone() const override;
    // Same class, code and radius (within the tolerance).
    int IsEqual(CCadObject* other) const override;

    // CODE and RADIUS; the radius is a size on paper and is not scaled.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // "(" CODE and RADIUS in any order ")"; any other key or token is malformed. A key that
    // is missing keeps its value.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

    // The symbol in device pixels with a black one-pixel pen, centred two half-heights from
    // the rectangle's left edge.
    void DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const override;

    // "Code" and "Radius" in a section of the application profile.
    void SaveProfile(std::string_view section) const;
    // Code 1 and radius 1.5 when the profile has none.
    void LoadProfile(std::string_view section);

private:
    MarkStyleData m_data;
};

// The seven kinds with codes 0 to 6 in order, each with radius 1 and no name.
class CMarkStyleManager : public CShapeStyleManager {
public:
    CMarkStyleManager();
    // The current-attribute index a registry index stands for: 30, the mark style.
    virtual int GetAttributeIndex() const;
};

// The global registry; it lives for the whole run.
CMarkStyleManager& GetMarkStyleManager();
