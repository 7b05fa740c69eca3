// Every kind of shape recorded as a metafile: each finds its own records in the picture, and
// no drawing of any kind reaches the recorder without a record.

#include "platform/MetafileDc.h"
#include "shapes/tests/EveryShapeKind.h"
#include "shapes/tests/StyleTestSupport.h"
#include "tests/EmfRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace emf_test;

// The records that draw something, by what they draw.
const std::map<std::uint32_t, const char*> kDrawingRecords = {{kPolygon, "polygon"},
                                                              {kPolyline, "polyline"},
                                                              {kPolyPolyline, "polypolyline"},
                                                              {kPolyPolygon, "polypolygon"},
                                                              {kSetPixelV, "pixel"},
                                                              {kEllipse, "ellipse"},
                                                              {kRectangle, "rectangle"},
                                                              {kArc, "arc"},
                                                              {kChord, "chord"},
                                                              {kPie, "pie"},
                                                              {kLineTo, "line"},
                                                              {kStretchDIBits, "bitmap"},
                                                              {kExtTextOutW, "text"}};

// The drawing records each kind needs at least, by name. Lines and curves of every kind go as
// runs of points, many to a record.
const std::map<std::string, std::set<std::string>> kRecordsOfKind = {
    {"line", {"polypolyline"}},
    {"circle", {"polypolyline"}},
    {"arc", {"polypolyline"}},
    {"filled polygon", {"polygon"}},
    {"spline", {"polypolyline"}},
    {"mark", {"polypolyline"}},
    {"text 3.5 mm", {"text"}},
    {"Japanese text 2.5 mm", {"text"}},
    {"multi-line text 5 mm", {"text"}},
    {"multi-line text 3.5 mm", {"text"}},
    {"multi-line text 2.5 mm", {"text"}},
    {"group", {"polypolyline"}},
    {"hatching", {"polypolyline"}},
    {"linear dimension", {"polypolyline", "text"}},
    {"radius dimension", {"polypolyline", "text"}},
    {"diameter dimension", {"polypolyline", "text"}},
    {"angle dimension", {"polypolyline", "text"}},
    {"label", {"polypolyline", "text"}},
    {"balloon", {"polypolyline", "text"}},
    {"OLE placeholder", {"rectangle"}},
    {"bitmap", {"bitmap"}},
};

struct Recorded {
    std::vector<std::uint8_t> bytes;
    std::vector<Record> records;
    int refused = 0;
};

// The shape as the picture of a page shows it, recorded for a screen of 96 dpi.
Recorded RecordShape(const CCadShape& shape, CViewProxy& proxy) {
    const plat::MetafileReference screen{{96, 96}, {1920, 1080}, {508, 286}};
    plat::MetafileDc dc(screen, every_shape_kind::kPictureSize, QRect(0, 0, 5292, 4234),
                        QStringLiteral("Brivel"));
    shape.Draw(proxy, dc, DrawMode::Normal);
    Recorded recorded;
    recorded.refused = dc.RefusedDrawings();
    if (const std::unique_ptr<plat::EnhMetafile> metafile = dc.Close())
        recorded.bytes = metafile->GetBytes();
    recorded.records = SplitRecords(recorded.bytes);
    return recorded;
}

std::set<std::string> DrawingsOf(const std::vector<Record>& records) {
    std::set<std::string> drawings;
    for (const Record& record : records)
        if (const auto found = kDrawingRecords.find(record.type); found != kDrawingRecords.end())
            drawings.insert(found->second);
    return drawings;
}

class ShapeMetafile : public ::testing::Test {
protected:
    TestProxy m_proxy{every_shape_kind::kPixelsPerMm, every_shape_kind::kTopMm};
};

} // namespace

TEST_F(ShapeMetafile, EveryKindFindsItsRecordsAndNothingIsLeftOut) {
    for (const every_shape_kind::ShapeCase& c : every_shape_kind::Cases()) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CCadShape> shape = c.make();
        ASSERT_TRUE(shape);
        const Recorded recorded = RecordShape(*shape, m_proxy);
        ExpectWellFormed(recorded.bytes, recorded.records);
        EXPECT_EQ(recorded.refused, 0);
        const auto expected = kRecordsOfKind.find(c.name);
        ASSERT_NE(expected, kRecordsOfKind.end()) << "a kind without its records in the table";
        const std::set<std::string> drawn = DrawingsOf(recorded.records);
        std::string found;
        for (const std::string& name : drawn)
            found += " " + name;
        for (const std::string& needed : expected->second)
            EXPECT_TRUE(drawn.count(needed)) << "no " << needed << " record; found" << found;
    }
}

// A bitmap shape is one bitmap record of its pixels, the right way up, on the box the screen
// shows it in: paper (20, 10) to (60, 40), pixels (40, 60) to (120, 120).
TEST_F(ShapeMetafile, ABitmapIsItsPixelsOnItsBox) {
    const CObjectPtr<CCadShape> shape = every_shape_kind::Bitmap();
    const Recorded recorded = RecordShape(*shape, m_proxy);
    const std::vector<const Record*> bitmaps = OfType(recorded.records, kStretchDIBits);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(BitmapDest(*bitmaps.front()), (std::vector<std::int32_t>{40, 60, 80, 60}));
    const QImage pixels = BitmapPixels(*bitmaps.front());
    ASSERT_EQ(pixels.size(), QSize(4, 4));
    // The black pixel is (1, 2) counted from the bottom row, as the bitmap stores its rows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels.pixel(x, y) & 0xFFFFFF, x == 1 && y == 1 ? 0u : 0xFFFFFFu)
                << x << ", " << y;
}
