#pragma once
// Face colours: how the inside of a closed shape is filled. A CFaceColor is a shared,
// reference-counted object that shapes hold by counted reference; it owns one fill, a solid
// colour or a gradation of 32 colour steps, and hands drawing, comparing, writing and the
// plain record to it.
//
// A face colour may have no fill: the factory's prototype, and a face colour made from a
// record that is null, too short for its kind or of an unknown kind. Such a face colour
// draws and writes nothing, has no record and equals no other face colour.
//
// Face colours live with the object model rather than with the concrete shapes because the
// shape base fills, writes and reads them.

#include "core/CadObject.h"
#include "core/FloatPoint.h"
#include "platform/DcTypes.h"

#include <QPoint>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class CBrivelLex;
class CViewProxy;
namespace plat {
class Archive;
class Dc;
} // namespace plat

enum GradationType : int32_t {
    GRADATION_LINEAR = 0,
    GRADATION_RECTANGULAR = 1,
    GRADATION_CIRCULAR = 2,
};
// The type a gradation read from text takes when the file's TYPE would give a kind word
// without the kFaceKindGradation bit, which the record constructor would not take for a
// gradation: a type no program draws, which fills with the start colour like any unknown one.
inline constexpr int32_t kUnknownGradationType = 0xFFFF;

// Colour steps of a gradation; with a middle colour each half of the extent has half of them.
inline constexpr int kGradationSteps = 32;

inline constexpr int kGradationRecordSize = sizeof(FaceColorRecord);

// The fill of a face colour. The face colour owns it.
class CFaceColorImpl {
public:
    virtual ~CFaceColorImpl() = default;

    // Fills a rectangle of logical pixels (buttons and previews).
    virtual void FillRect(plat::Dc& dc, const plat::PixelRect& rect) const = 0;
    // Fills a polygon given in paper mm. A gradation is laid out over boundRect (paper mm)
    // and clipped to the polygon. Fill mode 1 blends the fill with what lies below.
    virtual void FillPolygon(const CViewProxy& proxy, plat::Dc& dc,
                             std::span<const CFloatPoint> polygon, const CFloatRect& boundRect,
                             int fillMode) const = 0;
    virtual bool IsEqual(const CFaceColorImpl& other) const = 0;
    // The fill's item of the FC block: SOLID(colour) or GRAD(...).
    virtual void WriteText(plat::Archive& archive) const = 0;
    // With a buffer and a size above 0, copies the first min(size, record size) bytes of the
    // record into it. Always answers the record size.
    virtual int GetData(int size, void* buffer) const = 0;
    virtual std::unique_ptr<CFaceColorImpl> Clone() const = 0;
    // The record's kind word; -1 for a fill without one.
    virtual int32_t GetKind() const { return -1; }

protected:
    CFaceColorImpl() = default;
    CFaceColorImpl(const CFaceColorImpl&) = default;
    CFaceColorImpl& operator=(const CFaceColorImpl&) = default;

    // GetData of a fill whose record is the first recordSize bytes of record.
    static int CopyRecord(const FaceColorRecord& record, int recordSize, int size, void* buffer);
};

class CSolidFaceColor final : public CFaceColorImpl {
public:
    explicit CSolidFaceColor(uint32_t color) : m_color(color) {}

    uint32_t GetColor() const { return m_color; }

    // Both draw the colour as the device shows it (black background, black-and-white
    // printing).
    void FillRect(plat::Dc& dc, const plat::PixelRect& rect) const override;
    void FillPolygon(const CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> polygon,
                     const CFloatRect& boundRect, int fillMode) const override;
    bool IsEqual(const CFaceColorImpl& other) const override;
    void WriteText(plat::Archive& archive) const override;
    int GetData(int size, void* buffer) const override;
    std::unique_ptr<CFaceColorImpl> Clone() const override;
    int32_t GetKind() const override { return kFaceKindSolid; }

private:
    uint32_t m_color;
};

class CGradationFaceColor final : public CFaceColorImpl {
public:
    // The record's kind word should carry kFaceKindGradation. A type other than the three
    // known ones fills with the start colour, equals nothing and keeps its whole record.
    explicit CGradationFaceColor(const FaceColorRecord& record) : m_record(record) {}

    const FaceColorRecord& GetRecord() const { return m_record; }
    int32_t GetType() const;
    bool HasMiddleColor() const { return m_record.middleFlag == 1; }
    // The colours of the 32 steps, from the start colour. Without a middle colour the last
    // is the end colour; with one, steps 0-15 run from the start colour towards the middle
    // colour and steps 16-31 from the middle colour towards the end colour, one step short
    // of it. The colours are used as they are on every device.
    std::array<plat::COLORREF, kGradationSteps> MakeBrushes() const;

    // Draws the gradation into the rectangle without clipping it and without changing the
    // raster operation.
    void FillRect(plat::Dc& dc, const plat::PixelRect& rect) const override;
    // Fewer than three points fill nothing.
    void FillPolygon(const CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> polygon,
                     const CFloatRect& boundRect, int fillMode) const override;
    // Equal colours, kind and middle colour, and equal values of the fields that the type
    // uses (exact comparisons): the angle of a linear gradation, angle and centre of a
    // rectangular one, the centre of a circular one.
    bool IsEqual(const CFaceColorImpl& other) const override;
    void WriteText(plat::Archive& archive) const override;
    int GetData(int size, void* buffer) const override;
    std::unique_ptr<CFaceColorImpl> Clone() const override;
    int32_t GetKind() const override { return m_record.kind; }

private:
    void DrawBands(plat::Dc& dc, const plat::PixelRect& rect) const;
    void DrawLinear(plat::Dc& dc, const plat::PixelRect& rect,
                    std::span<const plat::COLORREF> brushes) const;
    void DrawRectangular(plat::Dc& dc, const plat::PixelRect& rect,
                         std::span<const plat::COLORREF> brushes) const;
    void DrawCircular(plat::Dc& dc, const plat::PixelRect& rect,
                      std::span<const plat::COLORREF> brushes) const;
    void DrawUnknownType(plat::Dc& dc, const plat::PixelRect& rect,
                         std::span<const plat::COLORREF> brushes) const;

    FaceColorRecord m_record;
};

// Appends the closed polygon of a circle of radius r (logical pixels) around centre: 8, 16,
// 32 or 64 vertices taken from the shared sine and cosine table, fewer when the circle is
// small, then the first vertex again.
void RingPoints(std::vector<QPoint>& points, const CFloatPoint& centre, double r);

class CFaceColor : public CCadObject {
public:
    // No fill: the factory's prototype.
    CFaceColor();
    explicit CFaceColor(std::unique_ptr<CFaceColorImpl> fill);
    // A solid fill of a colour value.
    explicit CFaceColor(uint32_t color);
    // From a record of size bytes: kind 0 with kFaceSolidRecordSize bytes gives a solid fill, a
    // kind with the kFaceKindGradation bit and kGradationRecordSize bytes a gradation. A null
    // record, a shorter one or another kind gives no fill. Never reads beyond size bytes.
    CFaceColor(const void* record, int size);
    ~CFaceColor() override;

    // "FACE", type id 2049.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // 1 for this very object, else whether other is a face colour with the same fill.
    int IsEqual(CCadObject* other) const override;
    // A face colour has no in-place data block; its record comes from GetData.
    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    // A new face colour from the record data of size bytes, as the record constructor.
    CCadObject* CreateNew(int size, const void* data) const override;
    // Null for a face colour without a fill.
    CCadObject* Clone() const override;
    // With a buffer and a size above 0, copies the first min(size, record size) bytes of the
    // record (8 for a solid colour, 52 for a gradation). Answers the record size, 0 without a
    // fill, so a call without a buffer asks for the size.
    int GetData(int size, void* buffer) override;

    // Null for a face colour without a fill. Borrowed.
    const CFaceColorImpl* GetFill() const { return m_fill.get(); }
    // Whether both have fills and the fills are equal.
    bool IsSameFill(const CFaceColor& other) const;

    // Nothing without a fill.
    void FillRect(plat::Dc& dc, const plat::PixelRect& rect) const;
    // Fills a polygon given in paper mm; a gradation is laid out over boundRect. Fill mode 1
    // blends with what lies below. Nothing without a fill.
    void FillPolygon(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> polygon,
                     const CFloatRect& boundRect, int fillMode) const;
    // The fill's item of the FC block; nothing without a fill.
    void WriteFill(plat::Archive& archive) const;

private:
    std::unique_ptr<CFaceColorImpl> m_fill;
};

// key(item) of a face colour; nothing for null or for a face colour without a fill.
void WriteFaceBlock(plat::Archive& archive, std::string_view key, const CFaceColor* faceColor);
// Reads an FC value "(" items ")": SOLID(colour) makes a solid face colour, GRAD(...) a
// gradation, the last of them winning; MODE(integer) is read and ignored, other keys are
// skipped. Empty when the value holds neither. Malformed input raises
// plat::ArchiveException kMalformed.
CObjectPtr<CFaceColor> ReadFaceColorValue(plat::Archive& archive, CBrivelLex& lexer);
// Reads a GRAD value "(" items ")" with TYPE, SC, EC, ANGLE, P0 (centre fractions, not
// scaled) and MID (position and colour, setting the middle flag); other keys are skipped.
// A missing key leaves its field 0, and a missing TYPE makes a linear gradation.
CObjectPtr<CFaceColor> ReadGradation(plat::Archive& archive, CBrivelLex& lexer);
