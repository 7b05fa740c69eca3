#include "platform/MetafileDc.h"
#include "platform/LogFont.h"

#include "tests/EmfRecords.h"

#include <QPainterPath>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace plat {
namespace {

using namespace emf_test;

// A screen of 1920 x 1080 pixels at 96 dpi.
const MetafileReference kScreen{{96, 96}, {1920, 1080}, {508, 286}};

struct Recording {
    std::vector<std::uint8_t> bytes;
    std::vector<Record> records;
};

// Records what draw does on a 200 x 100 picture whose window origin is (10, 20), so that
// logical (10, 20) is the picture's pixel (0, 0).
Recording Record(const std::function<void(Dc&)>& draw) {
    MetafileDc dc(kScreen, {200, 100}, QRect(QPoint(0, 0), QPoint(5292, 2646)),
                  QStringLiteral("Brivel"));
    dc.SetWindowOrg(10, 20);
    draw(dc);
    const std::unique_ptr<EnhMetafile> metafile = dc.Close();
    if (!metafile)
        return {};
    Recording recording{metafile->GetBytes(), {}};
    recording.records = SplitRecords(recording.bytes);
    return recording;
}

TEST(MetafileDc, HeaderDescribesTheWholeMetafileAndEndsWithEof) {
    const Recording recording = Record([](Dc& dc) {
        dc.MoveTo(10, 20);
        dc.LineTo(60, 70);
    });
    ExpectWellFormed(recording.bytes, recording.records);
    const emf_test::Record& header = recording.records.front();
    EXPECT_EQ(header.Ints(8, 4), (std::vector<std::int32_t>{0, 0, 199, 99})) << "bounds";
    EXPECT_EQ(header.Ints(24, 4), (std::vector<std::int32_t>{0, 0, 5292, 2646})) << "frame";
    EXPECT_EQ(header.Ints(72, 4), (std::vector<std::int32_t>{1920, 1080, 508, 286}))
        << "device pixels and millimetres";
    EXPECT_EQ(Description(header), std::u16string(u"Brivel\0\0", 8));
    EXPECT_EQ(header.Word(68), 0u) << "no palette";
    // One pen is all the line needs (handle 0 is the metafile's own).
    EXPECT_EQ(header.Word(56) & 0xFFFF, 2u);
}

// A row of pixels is recorded as the single pixels it stands for, with the state they need.
TEST(MetafileDc, PixelsInARowAreRecordedAsSinglePixels) {
    const std::vector<int> xs{12, 15, 40};
    const auto record =
        [&](const std::function<void(Dc&, int, std::span<const int>, COLORREF)>& setRow) {
            return Record([&](Dc& dc) {
                dc.IntersectClipRect({20, 30, 40, 60});
                setRow(dc, 30, xs, RGB(255, 0, 0));
                setRow(dc, 31, {}, RGB(0, 0, 255));
                dc.SelectClipRgn(std::nullopt);
                setRow(dc, 32, std::span(xs).first(1), RGB(0, 0, 255));
            });
        };
    const Recording inRows = record([](Dc& dc, int y, std::span<const int> row, COLORREF color) {
        dc.SetPixelsInRow(y, row, color);
    });
    const Recording oneByOne = record([](Dc& dc, int y, std::span<const int> row, COLORREF color) {
        for (const int x : row)
            dc.SetPixel(x, y, color);
    });
    ExpectWellFormed(inRows.bytes, inRows.records);
    EXPECT_EQ(inRows.bytes, oneByOne.bytes);
    EXPECT_EQ(OfType(inRows.records, kSetPixelV).size(), 4u);
}

TEST(MetafileDc, DrawingIsRecordedInPicturePixels) {
    struct Case {
        const char* name;
        std::function<void(Dc&)> draw;
        std::uint32_t type;
        size_t offset;
        std::vector<std::int32_t> values;
    };
    const std::array<QPoint, 3> triangle{QPoint(10, 20), QPoint(110, 20), QPoint(60, 90)};
    const Case cases[] = {
        {"line end", [](Dc& dc) { dc.MoveTo(10, 20), dc.LineTo(60, 70); }, kLineTo, 8, {50, 50}},
        {"line start", [](Dc& dc) { dc.MoveTo(15, 25), dc.LineTo(60, 70); }, kMoveTo, 8, {5, 5}},
        {"polyline",
         [&](Dc& dc) { dc.Polyline(triangle); },
         kPolyline,
         24,
         {3, 0, 0, 100, 0, 50, 70}},
        {"polygon", [&](Dc& dc) { dc.Polygon(triangle); }, kPolygon, 24, {3, 0, 0, 100, 0, 50, 70}},
        {"two polygons",
         [&](Dc& dc) {
             const std::array<QPoint, 6> points{triangle[0], triangle[1], triangle[2],
                                                triangle[0], triangle[1], triangle[2]};
             const std::array counts{3, 3};
             dc.PolyPolygon(points, counts);
         },
         kPolyPolygon,
         24,
         {2, 6, 3, 3, 0, 0}},
        {"winding fill",
         [&](Dc& dc) { dc.SetPolyFillMode(WINDING), dc.Polygon(triangle); },
         kSetPolyFillMode,
         8,
         {WINDING}},
        {"rectangle",
         [](Dc& dc) {
             dc.Rectangle({40, 30, 20, 60});
         },
         kRectangle,
         8,
         {10, 10, 30, 40}},
        {"ellipse",
         [](Dc& dc) {
             dc.Ellipse({20, 30, 40, 60});
         },
         kEllipse,
         8,
         {10, 10, 30, 40}},
        {"arc",
         [](Dc& dc) {
             dc.Arc({20, 30, 40, 60}, {50, 45}, {30, 20});
         },
         kArc,
         8,
         {10, 10, 30, 40, 40, 25, 20, 0}},
        {"pie",
         [](Dc& dc) {
             dc.Pie({20, 30, 40, 60}, {50, 45}, {30, 20});
         },
         kPie,
         24,
         {40, 25, 20, 0}},
        {"fill reaches the far edges",
         [](Dc& dc) {
             dc.FillRect({20, 30, 40, 60}, RGB(1, 2, 3));
         },
         kRectangle,
         8,
         {10, 10, 31, 41}},
        {"clip in device pixels",
         [](Dc& dc) {
             dc.IntersectClipRect({20, 30, 40, 60});
             dc.SetPixel(25, 35, RGB(0, 0, 0));
         },
         kExtSelectClipRgn,
         12,
         {5, 32, 1, 1, 16, 10, 10, 30, 40, 10, 10, 30, 40}},
        {"text",
         [](Dc& dc) { dc.SetTextAlign(TA_CENTER | TA_BASELINE), dc.TextOut(60, 70, "Ab"); },
         kSetTextAlign,
         8,
         {TA_CENTER | TA_BASELINE}},
        {"text reference and length",
         [](Dc& dc) { dc.TextOut(60, 70, "Ab"); },
         kExtTextOutW,
         36,
         {50, 50, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recording recording = Record(c.draw);
        ExpectWellFormed(recording.bytes, recording.records);
        const std::vector<const emf_test::Record*> found = OfType(recording.records, c.type);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front()->Ints(c.offset, c.values.size()), c.values);
    }
}

// A filled path, text outlines among them, is recorded as one polygon record of its outlines
// at whole pixels, with no pen, a solid brush of its colour and winding fill; the pen, brush
// and fill mode selected before stay selected.
TEST(MetafileDc, AFilledPathIsRecordedAsPolygonsAtWholePixels) {
    QPainterPath path;
    path.addRect(QRectF(20.4, 30.6, 40.2, 20.5));
    path.addEllipse(QRectF(70.2, 25.7, 30, 30));
    const Pen pen{PS_DASH, 0, RGB(0, 0, 255)};
    const Recording filled = Record([&](Dc& dc) {
        dc.SelectPen(pen);
        dc.FillPath(path, RGB(255, 0, 0));
        EXPECT_EQ(dc.GetPen().style, PS_DASH);
        EXPECT_EQ(dc.GetBrush().style, BS_SOLID);
        EXPECT_EQ(dc.GetBrush().color, RGB(255, 255, 255));
        EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
    });
    const Recording asPolygons = Record([&](Dc& dc) {
        dc.SelectPen({PS_NULL, 0, 0});
        dc.SelectBrush({BS_SOLID, RGB(255, 0, 0)});
        dc.SetPolyFillMode(WINDING);
        std::vector<QPoint> points;
        std::vector<int> counts;
        for (const QPolygonF& polygon : path.toSubpathPolygons()) {
            for (const QPointF& point : polygon)
                points.push_back(point.toPoint());
            counts.push_back(int(polygon.size()));
        }
        dc.PolyPolygon(points, counts);
        dc.SelectPen(pen);
    });
    ExpectWellFormed(filled.bytes, filled.records);
    EXPECT_EQ(filled.bytes, asPolygons.bytes);
    EXPECT_EQ(OfType(filled.records, kPolyPolygon).size(), 1u);

    LOGFONT font;
    font.lfHeight = 12;
    SetFaceName(font, "Arial");
    const Recording text = Record([&](Dc& dc) {
        dc.SetTextColor(RGB(0, 128, 0));
        DrawTextOutline(dc, 20, 30, font, QStringLiteral("Ei_"), TA_LEFT | TA_TOP);
    });
    const Recording textPath = Record([&](Dc& dc) {
        dc.FillPath(TextOutlineAt(20, 30, font, QStringLiteral("Ei_"), TA_LEFT | TA_TOP),
                    RGB(0, 128, 0));
    });
    EXPECT_EQ(text.bytes, textPath.bytes);
    EXPECT_EQ(OfType(text.records, kPolyPolygon).size(), 1u);
}

TEST(MetafileDc, PensAndBrushesAreRecordedWhenTheyChangeAndRestoresAreFollowed) {
    const Pen red{PS_SOLID, 3, RGB(255, 0, 0)};
    const Recording recording = Record([&](Dc& dc) {
        dc.SelectBrush({BS_HATCHED, RGB(0, 0, 255), HS_CROSS});
        const int saved = dc.SaveDC();
        dc.SelectPen(red);
        dc.IntersectClipRect({0, 0, 50, 50});
        dc.Ellipse({20, 30, 40, 60});
        dc.Ellipse({20, 30, 40, 60});
        dc.RestoreDC(saved);
        dc.Ellipse({20, 30, 40, 60});
    });
    ExpectWellFormed(recording.bytes, recording.records);
    const std::vector<const emf_test::Record*> pens = OfType(recording.records, kCreatePen);
    ASSERT_EQ(pens.size(), 2u);
    EXPECT_EQ(pens[0]->Ints(12, 4), (std::vector<std::int32_t>{PS_SOLID, 3, 0, 0x0000FF}));
    EXPECT_EQ(pens[1]->Ints(12, 4), (std::vector<std::int32_t>{PS_SOLID, 0, 0, 0}));
    const std::vector<const emf_test::Record*> brushes = OfType(recording.records, kCreateBrush);
    ASSERT_EQ(brushes.size(), 1u);
    EXPECT_EQ(brushes[0]->Ints(12, 3), (std::vector<std::int32_t>{BS_HATCHED, 0xFF0000, HS_CROSS}));
    // The replaced pen is deleted; the restore also removes the clip.
    EXPECT_EQ(OfType(recording.records, kDeleteObject).size(), 1u);
    const std::vector<const emf_test::Record*> clips = OfType(recording.records, kExtSelectClipRgn);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1]->Ints(8, 2), (std::vector<std::int32_t>{0, 5})) << "whole device";
    // Handle 0, the brush, and a pen with the one replacing it until it is deleted.
    EXPECT_EQ(recording.records.front().Word(56) & 0xFFFF, 4u);
}

TEST(MetafileDc, NothingIsRecordedAfterClose) {
    MetafileDc dc(kScreen, {10, 10}, QRect(0, 0, 265, 265), QStringLiteral("Brivel"));
    ASSERT_TRUE(dc.IsValid());
    EXPECT_EQ(dc.Kind(), DeviceKind::Metafile);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetClipBox(), (PixelRect{0, 0, 10, 10}));
    const std::unique_ptr<EnhMetafile> metafile = dc.Close();
    ASSERT_TRUE(metafile);
    dc.LineTo(5, 5);
    dc.TextOut(1, 1, "x");
    EXPECT_EQ(dc.Close(), nullptr);
    const std::vector<emf_test::Record> records = SplitRecords(metafile->GetBytes());
    ExpectWellFormed(metafile->GetBytes(), records);
    EXPECT_EQ(OfType(records, kLineTo).size(), 0u);
}

} // namespace
} // namespace plat
