#pragma once
// An object of another program embedded in the drawing, placed in an axis-parallel box given
// by a corner P0 and a width and height in paper mm.
//
// This system has no component object layer to run the other program: the shape keeps the
// stored item (the bytes of its OBJECT value) and the OLECLIENTITEM block it was read from,
// writes that block back exactly as it was read, and draws a framed placeholder over its
// box. Editing or activating the object answers that it is not available. Plug-ins move the
// item's bytes whole through the two query codes below.

#include "core/CadShape.h"
#include "core/FloatPoint.h"

#include <optional>
#include <string>
#include <vector>

class COleClientShape : public CCadShape {
public:
    // P0 (0, 0), no size and no item.
    COleClientShape() = default;

    const OleShapeData& GetData() const { return m_data; }
    void SetBox(const CFloatPoint& p0, double width, double height);
    bool HasItem() const { return m_item.has_value(); }
    // The stored item's bytes; empty without an item.
    std::vector<char> GetItemBytes() const;
    // The item becomes these bytes; it is written from them from now on.
    void SetItemBytes(std::vector<char> bytes);

    // "OLE", 1030.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // OBJPI_OLE_SET_DATA and OBJPI_OLE_GET_DATA; other codes to CCadShape.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // 32 bytes: P0, width, height.
    int GetDataSize() const override;
    void* GetDataPtr() override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // A copy of the data block and of the item.
    CCadObject* Clone() const override;

    // No line width, line colour or line style.
    int GetLineWidth(double& width) const override;
    int SetLineWidth(double width) override;
    int GetLineColor(int& color) const override;
    int SetLineColor(int color) override;

    // P0, WIDTH and HEIGHT in real lengths.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // The OLECLIENTITEM block: as it was read, or made from the item's bytes (OBJECT as a
    // compressed value) after they were set; nothing without an item.
    void WriteExtra(CCadDocument* document, plat::Archive& archive) const override;
    // OLECLIENTITEM: kept as it stands; its OBJECT value becomes the item's bytes.
    int ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

    // The edit command (double click) tells the user, in a message box over the window
    // given as param, that objects of other programs cannot be opened here; answers 0.
    int DoCommand(CCadDocument* document, int code, intptr_t param) override;

    void GetCenter(CFloatPoint& center) const override;
    int IntersectsShape(CCadDocument* document, CCadShape& other) override;
    // The box, normalised.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // The box's corners, edge middles and centre; the resize handles are the base's eight.
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // Anywhere on the box.
    int HitTestPixel(CViewProxy& proxy, int x, int y, int tolerancePixels) const override;

    // The drawing functions draw nothing without an item.
    // The box hatched in the grey colour.
    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override;
    // The box filled and outlined in black.
    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override;
    // The box and its diagonals with the current pen and brush (also without an item).
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override;
    // The placeholder: the box and its diagonals in red and "OLE" in grey at its top left,
    // 5 mm high. 1 when drawn.
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override;

    void Move(const CFloatPoint& offset) override;
    // Negative factors give a negative width or height.
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    // kMirrorX reflects P0's x about the axis and negates the width; kMirrorY likewise in y.
    void Mirror(const CFloatPoint& axis, int flags) override;
    // An embedded object is never turned: nothing happens.
    void Rotate(const CFloatPoint& centre, double angle) override;

private:
    struct Item {
        std::vector<char> bytes;
        // The bytes between the parentheses of the OLECLIENTITEM block read; none once the
        // bytes were set.
        std::optional<std::string> storedBlock;
    };

    intptr_t SetItemFromBlock(const void* data);
    intptr_t CopyItemToBlock(void* data) const;

    OleShapeData m_data;
    std::optional<Item> m_item;
};
