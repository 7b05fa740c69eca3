#pragma once
// A raster image on the drawing: a CDib stretched into an axis-parallel rectangle given by a
// corner P0 and a width and height in paper mm. It has no line or text attributes.
//
// Rotating or mirroring the shape changes its rectangle at once but only records the angle
// and the mirror flags; the image is turned or flipped the next time it is asked for
// (GetDib), so drawing, writing and copying always see the transformed image.

#include "core/CadShape.h"
#include "core/FloatPoint.h"
#include "shapes/Dib.h"

#include <QImage>

#include <cstdint>
#include <span>

class CBitmapShape : public CCadShape {
public:
    CBitmapShape() = default;

    // The image becomes dib (shared, not copied).
    void SetImage(CObjectPtr<CDib> dib);
    void SetSize(double width, double height);
    const BitmapShapeData& GetData() const { return m_data; }
    // The image with the pending rotation and mirroring applied; null without one.
    CObjectPtr<CDib> GetDib() const;
    // Adopts a copy of a packed DIB (the clipboard's CF_DIB); the size follows from its
    // resolution, or the screen's when it has none. 0, changing nothing, when the data are
    // no valid bitmap.
    int SetFromPackedDib(std::span<const std::uint8_t> packed);
    // The same from a header block and the pixel rows given apart.
    int SetFromDibBlocks(std::span<const std::uint8_t> header, std::span<const std::uint8_t> bits);
    // A copy of the pixels of image (the clipboard's plain bitmap) at 24 bits; a shape of no
    // size yet is placed at (0, 0) and sized at 72 dots per inch. 0 for a null image.
    int SetFromImage(const QImage& image);

    // "BITMAP", 1031.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // The bitmap codes of plug-ins. OBJPI_BITMAP_SET_PACKED and OBJPI_BITMAP_SET_DIB take
    // copies of the caller's blocks as SetFromPackedDib and SetFromDibBlocks do: a bitmap that
    // does not fit its blocks answers 0 and the shape keeps its image. OBJPI_BITMAP_GET_PACKED
    // and OBJPI_BITMAP_GET_DIB answer new blocks of the transformed image (GetDib), allocated
    // with malloc for the caller to free; 0, allocating nothing, without an image. Null
    // records answer 0. Other codes go to the shape base.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // 40 bytes: P0, width, height, 8 reserved bytes.
    int GetDataSize() const override;
    void* GetDataPtr() override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // A clone of the image, the data block and the pending transformation.
    CCadObject* Clone() const override;

    // No line width, line colour or line style.
    int GetLineWidth(double& width) const override;
    int SetLineWidth(double width) override;
    int GetLineColor(int& color) const override;
    int SetLineColor(int color) override;

    // P0, WIDTH and HEIGHT in real lengths.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // The DIB block of the transformed image; nothing without an image.
    void WriteExtra(CCadDocument* document, plat::Archive& archive) const override;
    int ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

    void GetCenter(CFloatPoint& center) const override;
    int IntersectsShape(CCadDocument* document, CCadShape& other) override;
    // The rectangle, normalised.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // The four corners (kSnapEndPoint), the middles of the edges (kSnapMidPoint) and the
    // centre (kSnapCenter); the resize handles are the base's eight on the same rectangle.
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // Anywhere on the rectangle, white pixels included.
    int HitTestPixel(CViewProxy& proxy, int x, int y, int tolerancePixels) const override;

    // The rectangle hatched in the grey colour; the image is not drawn.
    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override;
    // The rectangle and its diagonals with the current pen and brush.
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override;
    // The visible part of the image stretched into the rectangle; 1 when drawn.
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override;

    void Move(const CFloatPoint& offset) override;
    // Negative factors give a negative width or height; the image is never flipped by them.
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;
    void Rotate(const CFloatPoint& centre, double angle) override;

private:
    // New blocks of the transformed image for a plug-in; 0 without an image.
    int CopyOutPacked(PluginMemoryBlock& out) const;
    int CopyOutBlocks(PluginDibBlocks& out) const;
    // P0 and the size from a normalised rectangle.
    void SetRect(const CFloatRect& rect);
    // The size in mm from the image's resolution in pixels per metre, the screen's when the
    // image states none.
    void SetSizeFromResolution();

    BitmapShapeData m_data;
    mutable CObjectPtr<CDib> m_image;
    mutable bool m_imageOutOfDate = false;
    // Degrees.
    mutable double m_pendingRotation = 0;
    mutable int m_pendingMirror = 0;
};
