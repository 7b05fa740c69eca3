#include "platform/MetafileDc.h"
#include "platform/LogFont.h"
#include "platform/TextCodec.h"

#include "tests/EmfRecords.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QPolygonF>
#include <QRawFont>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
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
    int refused = 0;
};

// Records what draw does on a 200 x 100 picture whose window origin is (10, 20), so that
// logical (10, 20) is the picture's pixel (0, 0).
Recording Record(const std::function<void(Dc&)>& draw) {
    MetafileDc dc(kScreen, {200, 100}, QRect(QPoint(0, 0), QPoint(5292, 2646)),
                  QStringLiteral("Brivel"));
    dc.SetWindowOrg(10, 20);
    draw(dc);
    const int refused = dc.RefusedDrawings();
    const std::unique_ptr<EnhMetafile> metafile = dc.Close();
    if (!metafile)
        return {};
    Recording recording{metafile->GetBytes(), {}, refused};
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
        {"chord",
         [](Dc& dc) {
             dc.Chord({20, 30, 40, 60}, {50, 45}, {30, 20});
         },
         kChord,
         8,
         {10, 10, 30, 40, 40, 25, 20, 0}},
        {"two lines",
         [&](Dc& dc) {
             const std::array counts{2};
             dc.PolyPolyline(triangle, counts);
         },
         kPolyPolyline,
         24,
         {1, 2, 2}},
        {"pixel",
         [](Dc& dc) { dc.SetPixel(25, 35, RGB(1, 2, 3)); },
         kSetPixelV,
         8,
         {15, 15, 0x030201}},
        {"pixels in a row",
         [](Dc& dc) {
             const std::array xs{25};
             dc.SetPixelsInRow(35, xs, RGB(1, 2, 3));
         },
         kSetPixelV,
         8,
         {15, 15, 0x030201}},
        {"path",
         [](Dc& dc) {
             QPainterPath path;
             path.addRect(20, 30, 10, 10);
             dc.FillPath(path, RGB(1, 2, 3));
         },
         kPolyPolygon,
         24,
         {1, 5, 5}},
        {"glyphs of a printout",
         [](Dc& dc) {
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(20);
             dc.FillText(font, QTransform::fromTranslate(20, 30), {0, 15}, "I");
         },
         kPolyPolygon,
         24,
         {1}},
        {"glyph run of a printout",
         [](Dc& dc) {
             const QRawFont face = QRawFont::fromFont(QFont(QStringLiteral("DejaVu Sans")));
             QGlyphRun glyphs;
             glyphs.setRawFont(face);
             glyphs.setGlyphIndexes(face.glyphIndexesForString(QStringLiteral("I")));
             glyphs.setPositions({QPointF(0, 15)});
             dc.FillGlyphs(glyphs, QTransform::fromTranslate(20, 30));
         },
         kPolyPolygon,
         24,
         {1}},
        {"text run",
         [](Dc& dc) {
             TextRun run;
             run.font.lfHeight = -12;
             run.baselineStart = {30, 40};
             run.text = QStringLiteral("A");
             run.advances = {8};
             run.bounds = QRect(30, 30, 8, 12);
             dc.WriteTextRun(run);
         },
         kExtTextOutW,
         36,
         {20, 20, 1}},
        {"bitmap as it is copied",
         [](Dc& dc) {
             QImage image(4, 2, QImage::Format_RGB32);
             image.fill(Qt::red);
             dc.StretchImage({20, 30, 60, 80}, image, image.rect());
         },
         kStretchDIBits,
         24,
         {10, 10, 0, 0, 4, 2, 80, 44, 124, 8, 0, 0x00CC0020, 40, 50}},
        {"bitmap nearest pixel",
         [](Dc& dc) {
             QImage image(4, 2, QImage::Format_RGB32);
             image.fill(Qt::red);
             dc.StretchImage({20, 30, 60, 80}, image, image.rect());
         },
         kSetStretchBltMode,
         8,
         {3}},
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
         kIntersectClipRect,
         8,
         {10, 10, 30, 40}},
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
        EXPECT_EQ(recording.refused, 0);
        const std::vector<const emf_test::Record*> found = OfType(recording.records, c.type);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front()->Ints(c.offset, c.values.size()), c.values);
    }
}

// What reaches the painter under the recorder was not recorded: it is counted, so that a
// drawing call the recorder does not record cannot go unnoticed.
TEST(MetafileDc, ADrawingThatIsNotRecordedIsCounted) {
    const Recording recording = Record([](Dc& dc) {
        dc.Rectangle({20, 30, 40, 60});
        dc.Dc::Rectangle({20, 30, 40, 60});
        dc.Dc::Ellipse({20, 30, 40, 60});
    });
    EXPECT_EQ(recording.refused, 2);
    EXPECT_EQ(OfType(recording.records, kRectangle).size(), 1u);
}

// A bitmap is recorded with exactly the source pixels, whole, bottom-up, at the least depth
// that keeps their colours; the clip it is drawn under goes with it.
TEST(MetafileDc, ABitmapKeepsItsPixelsAtTheLeastDepth) {
    const auto colour = [](int i) { return qRgb(i % 256, (i / 256) * 40, 255 - i % 256); };
    const struct {
        const char* name;
        int colours;
        int bitCount;
    } cases[] = {{"one colour", 1, 1},    {"two colours", 2, 1}, {"three colours", 3, 4},
                 {"sixteen", 16, 4},      {"seventeen", 17, 8},  {"256 colours", 256, 8},
                 {"257 colours", 257, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 37 x 9 pixels, so that rows are padded at every depth; one source pixel outside.
        QImage image(38, 10, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, colour(std::max((y - 1) * 37 + x - 1, 0) % c.colours));
        image.setPixel(0, 0, qRgb(1, 2, 3));
        const QRect source(1, 1, 37, 9);
        const Recording recording = Record([&](Dc& dc) {
            dc.IntersectClipRect({20, 30, 60, 80});
            dc.StretchImage({20, 30, 94, 57}, image, source);
        });
        ExpectWellFormed(recording.bytes, recording.records);
        const std::vector<const emf_test::Record*> bitmaps =
            OfType(recording.records, kStretchDIBits);
        ASSERT_EQ(bitmaps.size(), 1u);
        const emf_test::Record& bitmap = *bitmaps.front();
        EXPECT_EQ(BitmapDest(bitmap), (std::vector<std::int32_t>{10, 10, 74, 27}));
        EXPECT_EQ(bitmap.Ints(8, 4), (std::vector<std::int32_t>{10, 10, 83, 36})) << "bounds";
        EXPECT_EQ(bitmap.Ints(32, 4), (std::vector<std::int32_t>{0, 0, 37, 9})) << "source";
        const size_t info = bitmap.Word(48);
        EXPECT_EQ(bitmap.Int(info + 8), 9) << "bottom-up";
        EXPECT_EQ(bitmap.Word(info + 14) & 0xFFFF, std::uint32_t(c.bitCount));
        const QImage pixels = BitmapPixels(bitmap);
        ASSERT_EQ(pixels.size(), source.size());
        EXPECT_EQ(pixels, image.copy(source));
        const size_t index = size_t(&bitmap - recording.records.data());
        const emf_test::Record* clip = LastBefore(recording.records, index, kIntersectClipRect);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Ints(8, 4), (std::vector<std::int32_t>{10, 10, 50, 60}));
    }
}

// A filled path is recorded as one polygon record of its outlines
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
}

// A text is recorded as a text record: its string, its font as the drawing describes it (em
// height, turned, narrowed, a Japanese face in the Shift-JIS charset) and the start of its
// baseline where the outlines have it, with every character's advance; the text colour on
// no background.
TEST(MetafileDc, ATextIsRecordedAsTextAtTheStartOfItsBaseline) {
    struct Case {
        const char* name;
        const char* face; // UTF-8
        QString text;
        int escapement;
        double widthScale; // of the natural width
        unsigned align;
        std::uint8_t charset;
    };
    const Case cases[] = {
        {"latin", "Arial", QStringLiteral("Ei_"), 0, 1, TA_LEFT | TA_TOP, DEFAULT_CHARSET},
        {"japanese", "ＭＳ ゴシック", QStringLiteral("図面 A-1"), 0, 1, TA_LEFT | TA_TOP,
         SHIFTJIS_CHARSET},
        {"japanese face named in latin", "MS Mincho", QStringLiteral("寸法"), 0, 1,
         TA_LEFT | TA_TOP, SHIFTJIS_CHARSET},
        {"turned", "Arial", QStringLiteral("Turned"), 300, 1, TA_LEFT | TA_TOP, DEFAULT_CHARSET},
        {"narrowed", "Arial", QStringLiteral("Narrow"), 0, 0.5, TA_LEFT | TA_TOP, DEFAULT_CHARSET},
        {"centred on the bottom", "Arial", QStringLiteral("Mid"), 450, 1, TA_CENTER | TA_BOTTOM,
         DEFAULT_CHARSET},
    };
    const QPoint anchor(60, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LOGFONT font;
        font.lfHeight = 24;
        font.lfEscapement = font.lfOrientation = c.escapement;
        font.lfCharSet = DEFAULT_CHARSET;
        SetFaceName(font, Utf8ToCp932(c.face));
        const double natural = FontInstance(font).AverageCharWidth();
        font.lfWidth = int(std::lround(natural * c.widthScale));
        const FontInstance instance(font);
        const Recording recording = Record([&](Dc& dc) {
            dc.SetTextColor(RGB(0, 128, 0));
            DrawTextOutline(dc, anchor.x(), anchor.y(), font, c.text, c.align);
        });
        ExpectWellFormed(recording.bytes, recording.records);
        EXPECT_TRUE(OfType(recording.records, kPolyPolygon).empty());
        const std::vector<const emf_test::Record*> texts = OfType(recording.records, kExtTextOutW);
        ASSERT_EQ(texts.size(), 1u);
        const emf_test::Record& text = *texts.front();
        ExpectTextLayout(text);
        EXPECT_EQ(TextString(text), c.text.toStdU16String());

        // The baseline starts where the outlines put the text's cell, one ascent down from
        // its top edge, turned with it; the record is in picture pixels.
        const QPainterPath outline = TextOutlineAt(anchor.x(), anchor.y(), font, c.text, c.align);
        const double turn = c.escapement / 10.0 * std::numbers::pi / 180;
        const QSizeF extent = instance.TextExtent(c.text);
        const double alongStart = (c.align & TA_CENTER) == TA_CENTER ? -extent.width() / 2 : 0;
        const double downToBaseline =
            (c.align & TA_BOTTOM) ? instance.Ascent() - extent.height() : instance.Ascent();
        const QPointF baseline(
            anchor.x() + alongStart * std::cos(turn) + downToBaseline * std::sin(turn) - 10,
            anchor.y() - alongStart * std::sin(turn) + downToBaseline * std::cos(turn) - 20);
        EXPECT_NEAR(text.Int(36), baseline.x(), 1);
        EXPECT_NEAR(text.Int(40), baseline.y(), 1);
        const std::vector<std::int32_t> bounds = text.Ints(8, 4);
        const QRectF inked = outline.boundingRect().translated(-10, -20);
        EXPECT_LE(bounds[0], inked.left() + 1);
        EXPECT_LE(bounds[1], inked.top() + 1);
        EXPECT_GE(bounds[2], inked.right() - 1);
        EXPECT_GE(bounds[3], inked.bottom() - 1);
        // The characters advance as the outlines' text does, in sum to its length.
        const std::vector<std::int32_t> advances = TextAdvances(text);
        ASSERT_EQ(advances.size(), size_t(c.text.size()));
        EXPECT_NEAR(std::accumulate(advances.begin(), advances.end(), 0), extent.width(), 1);

        const size_t at = size_t(&text - recording.records.data());
        const emf_test::Record* fontRecord = SelectedFont(recording.records, at);
        ASSERT_NE(fontRecord, nullptr);
        // The font's full description: its handle, LOGFONT, full name, style and the rest.
        EXPECT_EQ(fontRecord->bytes.size(), 12u + 320u);
        EXPECT_EQ(fontRecord->Int(12), -std::lround(instance.EmHeight())) << "em height";
        EXPECT_EQ(fontRecord->Int(16), c.widthScale == 1 ? 0 : font.lfWidth) << "width";
        EXPECT_EQ(fontRecord->Ints(20, 2), (std::vector<std::int32_t>{c.escapement, c.escapement}));
        EXPECT_EQ(fontRecord->bytes[35], c.charset);
        EXPECT_EQ(FontFace(*fontRecord), QString::fromUtf8(c.face).toStdU16String());
        EXPECT_EQ(LastBefore(recording.records, at, kSetTextAlign)->Word(8), TA_BASELINE);
        EXPECT_EQ(LastBefore(recording.records, at, kSetBkMode)->Word(8), unsigned(TRANSPARENT));
        EXPECT_EQ(LastBefore(recording.records, at, kSetTextColor)->Word(8), 0x008000u);
    }
}

// The pixels darker than mid-grey within area of image, as a box; empty where there are none.
QRect InkedWithin(const QImage& image, const QRect& area) {
    QRect inked;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                inked |= QRect(x, y, 1, 1);
    return inked;
}

// A vertical text is recorded as players that know no vertical faces write it: in the face
// without its "@", every character that stands upright a record of its own, turned with the
// text alone, each after a move to its own reference point; the characters that lie along the
// line in runs turned with it. Played from the records alone, each character inks its own cell
// where the outlines ink it. Its underline and
// strike-out are no part of the records (drawn with each upright character they would cross
// the column): each is one straight line along the whole column.
TEST(MetafileDc, AVerticalTextIsRecordedInRunsThatStandAsItsOutlines) {
    LOGFONT font;
    font.lfHeight = 30;
    font.lfEscapement = font.lfOrientation = -900;
    font.lfUnderline = 1;
    font.lfStrikeOut = 1;
    SetFaceName(font, Utf8ToCp932("@ＭＳ ゴシック"));
    const QString text = QStringLiteral("縦AB書±ー（、");
    const QPoint anchor(100, 30);
    const Recording recording = Record(
        [&](Dc& dc) { DrawTextOutline(dc, anchor.x(), anchor.y(), font, text, TA_LEFT | TA_TOP); });
    ExpectWellFormed(recording.bytes, recording.records);
    std::vector<std::u16string> strings;
    for (const emf_test::Record* record : OfType(recording.records, kExtTextOutW)) {
        strings.push_back(TextString(*record));
        const bool lies = strings.back() == u"AB" || strings.back() == u"ー（";
        const emf_test::Record* fontRecord =
            SelectedFont(recording.records, size_t(record - recording.records.data()));
        ASSERT_NE(fontRecord, nullptr);
        EXPECT_EQ(FontFace(*fontRecord), u"ＭＳ ゴシック");
        EXPECT_EQ(fontRecord->Int(20), lies ? -900 : 0) << "escapement";
        EXPECT_EQ(fontRecord->bytes[30], 0) << "no underline in the record";
        EXPECT_EQ(fontRecord->bytes[31], 0) << "no strike-out in the record";
        // Each record apart from the one above it, for players that gather records into
        // paragraphs.
        const emf_test::Record* move =
            LastBefore(recording.records, size_t(record - recording.records.data()), kMoveTo);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->Ints(8, 2), record->Ints(36, 2));
    }
    EXPECT_EQ(strings, (std::vector<std::u16string>{u"縦", u"AB", u"書", u"±", u"ー（", u"、"}));

    // The outlines and the played records in picture pixels (logical (10, 20) is (0, 0)).
    LOGFONT plain = font;
    plain.lfUnderline = plain.lfStrikeOut = 0;
    QImage outlines(200, 320, QImage::Format_RGB32);
    outlines.fill(Qt::white);
    {
        QPainter painter(&outlines);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(TextOutlineAt(anchor.x(), anchor.y(), plain, text, TA_LEFT | TA_TOP)
                             .translated(-10, -20),
                         Qt::black);
    }
    QImage played(outlines.size(), QImage::Format_RGB32);
    played.fill(Qt::white);
    PlayTexts(recording.records, played);
    const FontInstance instance(font);
    const int cell = int(std::lround(instance.CellHeight()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(text.mid(i, 1).toStdString());
        const double from = instance.TextExtent(text.left(i)).width();
        const double to = instance.TextExtent(text.left(i + 1)).width();
        const QRect area(QPoint(anchor.x() - 10 - cell, anchor.y() - 20 + int(std::lround(from))),
                         QPoint(anchor.x() - 10 - 1, anchor.y() - 20 + int(std::lround(to)) - 1));
        const QRect expected = InkedWithin(outlines, area);
        const QRect ink = InkedWithin(played, area);
        ASSERT_FALSE(expected.isEmpty());
        ASSERT_FALSE(ink.isEmpty());
        const int tolerance = 2 + cell / 8;
        EXPECT_NEAR(ink.left(), expected.left(), tolerance);
        EXPECT_NEAR(ink.right(), expected.right(), tolerance);
        EXPECT_NEAR(ink.top(), expected.top(), tolerance);
        EXPECT_NEAR(ink.bottom(), expected.bottom(), tolerance);
    }

    // The two lines, each along the whole column: as long as the text, a few pixels wide.
    const std::vector<const emf_test::Record*> lines = OfType(recording.records, kPolyPolygon);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines.front()->Word(24), 2u);
    const std::vector<std::int32_t> points = PolyPoints(*lines.front());
    const std::vector<std::int32_t> counts = lines.front()->Ints(32, 2);
    const double length = instance.TextExtent(text).width();
    std::vector<int> acrossAt;
    size_t at = 0;
    for (const std::int32_t count : counts) {
        QPolygon polygon;
        for (std::int32_t k = 0; k < count; ++k, at += 2)
            polygon << QPoint(points[at], points[at + 1]);
        const QRect box = polygon.boundingRect();
        EXPECT_NEAR(box.height(), length, 2);
        EXPECT_LE(box.width(), 4);
        acrossAt.push_back(box.center().x());
    }
    ASSERT_EQ(acrossAt.size(), 2u);
    // The underline on the column's left, the strike-out through its middle.
    const int columnLeft = anchor.x() - 10 - cell;
    EXPECT_LT(acrossAt[0], columnLeft + cell / 4);
    EXPECT_GT(acrossAt[1], columnLeft + cell / 3);
    EXPECT_LT(acrossAt[1], columnLeft + 2 * cell / 3);
}

// Texts in one font share its record; the font replaced is deleted.
TEST(MetafileDc, TextsInOneFontShareItsRecord) {
    LOGFONT font;
    font.lfHeight = 20;
    SetFaceName(font, "Arial");
    LOGFONT bold = font;
    bold.lfWeight = FW_BOLD;
    const Recording recording = Record([&](Dc& dc) {
        DrawTextOutline(dc, 20, 30, font, QStringLiteral("one"), TA_LEFT | TA_TOP);
        DrawTextOutline(dc, 20, 60, font, QStringLiteral("two"), TA_LEFT | TA_TOP);
        DrawTextOutline(dc, 20, 90, bold, QStringLiteral("three"), TA_LEFT | TA_TOP);
    });
    ExpectWellFormed(recording.bytes, recording.records);
    EXPECT_EQ(OfType(recording.records, kExtTextOutW).size(), 3u);
    const std::vector<const emf_test::Record*> fonts = OfType(recording.records, kExtCreateFont);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[1]->Int(28), FW_BOLD);
    EXPECT_EQ(OfType(recording.records, kDeleteObject).size(), 1u);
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
    // Geometric pens with flat ends and mitred corners, as wide as the pen or one screen pixel.
    const std::vector<const emf_test::Record*> pens = OfType(recording.records, kExtCreatePen);
    ASSERT_EQ(pens.size(), 2u);
    constexpr std::int32_t kFlatMitred = 0x10000 | 0x200 | 0x2000;
    EXPECT_EQ(pens[0]->Ints(28, 4), (std::vector<std::int32_t>{kFlatMitred, 3, 0, 0x0000FF}));
    EXPECT_EQ(pens[1]->Ints(28, 4), (std::vector<std::int32_t>{kFlatMitred, 1, 0, 0}));
    const std::vector<const emf_test::Record*> brushes = OfType(recording.records, kCreateBrush);
    ASSERT_EQ(brushes.size(), 1u);
    EXPECT_EQ(brushes[0]->Ints(12, 3), (std::vector<std::int32_t>{BS_HATCHED, 0xFF0000, HS_CROSS}));
    // The replaced pen is deleted; the restore also removes the clip.
    EXPECT_EQ(OfType(recording.records, kDeleteObject).size(), 1u);
    EXPECT_EQ(OfType(recording.records, kIntersectClipRect).size(), 1u);
    const std::vector<const emf_test::Record*> clips = OfType(recording.records, kExtSelectClipRgn);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->Ints(8, 2), (std::vector<std::int32_t>{0, 5})) << "whole device";
    // Handle 0, the brush, and a pen with the one replacing it until it is deleted.
    EXPECT_EQ(recording.records.front().Word(56) & 0xFFFF, 4u);
}

// A clip that is not one rectangle is a clip path of the region's outline; the clip before
// it is removed first, and a removed clip is the whole device again.
TEST(MetafileDc, AClipOfAnyShapeIsAClipPathOfItsOutline) {
    const QRegion triangle(QPolygon({QPoint(10, 10), QPoint(110, 10), QPoint(60, 80)}),
                           Qt::WindingFill);
    const Recording recording = Record([&](Dc& dc) {
        dc.IntersectClipRect({20, 30, 120, 100});
        dc.IntersectClipRgn(triangle);
        dc.Rectangle({20, 30, 120, 100});
        dc.SelectClipRgn(std::nullopt);
        dc.Rectangle({20, 30, 120, 100});
    });
    ExpectWellFormed(recording.bytes, recording.records);
    std::vector<std::uint32_t> types;
    for (const emf_test::Record& record : recording.records)
        if (record.type == kBeginPath || record.type == kEndPath || record.type == kPolyPolygon ||
            record.type == kSelectClipPath || record.type == kExtSelectClipRgn ||
            record.type == kIntersectClipRect || record.type == kRectangle)
            types.push_back(record.type);
    ASSERT_EQ(types,
              (std::vector<std::uint32_t>{kBeginPath, kPolyPolygon, kEndPath, kSelectClipPath,
                                          kRectangle, kExtSelectClipRgn, kRectangle}));
    EXPECT_EQ(OfType(recording.records, kSelectClipPath).front()->Word(8), 5u) << "RGN_COPY";
    // The outline encloses exactly the region's pixels.
    const std::vector<std::int32_t> points =
        PolyPoints(*OfType(recording.records, kPolyPolygon).front());
    QPolygon outline;
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        outline << QPoint(points[i], points[i + 1]);
    QPainterPath enclosed;
    enclosed.addPolygon(outline);
    QPainterPath expected;
    expected.addRegion(triangle);
    EXPECT_TRUE((enclosed - expected.simplified()).isEmpty());
    EXPECT_TRUE((expected.simplified() - enclosed).isEmpty());
}

// A fill that blends with what lies under it goes under everything recorded, copied, right
// after the opening records, and leaves no clip or object of its own behind; its outline and
// the drawings after it stay where they were drawn.
TEST(MetafileDc, ABlendedFillIsDrawnUnderThePicture) {
    const std::array<QPoint, 3> triangle{QPoint(10, 20), QPoint(110, 20), QPoint(60, 90)};
    const Recording recording = Record([&](Dc& dc) {
        dc.MoveTo(10, 50);
        dc.LineTo(150, 50);
        dc.SetROP2(R2_MASKPEN);
        dc.IntersectClipRect({20, 20, 100, 100});
        dc.SelectPen({PS_NULL});
        dc.SelectBrush({BS_SOLID, RGB(255, 255, 0)});
        dc.Polygon(triangle);
        dc.SelectPen({PS_SOLID, 2, RGB(0, 0, 0)});
        dc.Polygon(triangle);
    });
    ExpectWellFormed(recording.bytes, recording.records);
    const std::vector<emf_test::Record>& records = recording.records;
    const auto indexOf = [&](const emf_test::Record* record) {
        return size_t(record - records.data());
    };
    const std::vector<const emf_test::Record*> polygons = OfType(records, kPolygon);
    ASSERT_EQ(polygons.size(), 2u);
    const std::vector<const emf_test::Record*> lines = OfType(records, kLineTo);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(indexOf(polygons[0]), indexOf(lines[0])) << "the fill under the line";
    EXPECT_GT(indexOf(polygons[1]), indexOf(lines[0])) << "the outline over it";
    const auto ropFor = [&](const emf_test::Record* drawing) {
        const emf_test::Record* rop = LastBefore(records, indexOf(drawing), kSetRop2);
        return rop ? rop->Word(8) : 0;
    };
    EXPECT_EQ(ropFor(polygons[0]), std::uint32_t(R2_COPYPEN));
    EXPECT_EQ(ropFor(polygons[1]), std::uint32_t(R2_MASKPEN));
    EXPECT_NE(LastBefore(records, indexOf(polygons[0]), kIntersectClipRect), nullptr);
    // Between the fill and the line: the clip removed, the objects deselected and deleted.
    const emf_test::Record* reset = LastBefore(records, indexOf(lines[0]), kExtSelectClipRgn);
    ASSERT_NE(reset, nullptr);
    EXPECT_GT(indexOf(reset), indexOf(polygons[0]));
    size_t deleted = 0;
    for (size_t i = indexOf(polygons[0]); i < indexOf(lines[0]); ++i)
        deleted += records[i].type == kDeleteObject ? 1 : 0;
    EXPECT_EQ(deleted, 2u);
}

// At a printer's resolution a pen thinner than a screen pixel is a screen pixel wide.
TEST(MetafileDc, APenIsNeverThinnerThanAScreenPixel) {
    const MetafileReference printer{{1200, 1200}, {9921, 14031}, {210, 297}};
    MetafileDc dc(printer, {200, 100}, QRect(0, 0, 423, 212), QStringLiteral("Brivel"));
    for (const int width : {0, 1, 12, 13, 40}) {
        dc.SelectPen({PS_SOLID, width, RGB(0, 0, 0)});
        dc.MoveTo(0, width);
        dc.LineTo(100, width);
    }
    const std::unique_ptr<EnhMetafile> metafile = dc.Close();
    ASSERT_TRUE(metafile);
    const std::vector<emf_test::Record> records = SplitRecords(metafile->GetBytes());
    std::vector<std::int32_t> widths;
    for (const emf_test::Record* pen : OfType(records, kExtCreatePen))
        widths.push_back(pen->Int(32));
    EXPECT_EQ(widths, (std::vector<std::int32_t>{13, 13, 13, 13, 40}));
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
