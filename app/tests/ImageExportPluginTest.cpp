// The metafile and bitmap export plug-ins as built: loaded from the program's plug-in folder,
// driven by the document's save dispatch, and checked in the files they write.

#include "DocumentTestSupport.h"
#include "MetafileViewSupport.h"

#include "app/DocumentDrawing.h"
#include "core/Geometry.h"
#include "core/ScreenViewProxy.h"
#include "core/ShapeCommands.h"
#include "platform/DynamicLibrary.h"
#include "platform/LogFont.h"
#include "platform/MetafileDc.h"
#include "platform/TextCodec.h"
#include "pluginhost/PluginManager.h"
#include "shapes/BitmapShape.h"
#include "shapes/Dib.h"
#include "shapes/TextShape.h"
#include "tests/EmfRecords.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;

// Paper coordinates have y growing upwards from the bottom edge, so on a sheet 297 high this line
// lies 47 below the top edge.
constexpr double kLineY = 250;
// 210 / 25.4 * 96 gives 793.7 and 297 / 25.4 * 96 gives 1122.5, rounded up to whole pixels; the
// bitmap tests compare image sizes with these two numbers exactly.
constexpr int kPageWidth = 794; // A4 at 96 pixels per inch
constexpr int kPageHeight = 1123;

std::string PluginPath(const char* name) {
    return (fs::path(BRIVEL_PLUGIN_OUTPUT_DIR) / name).string();
}

// Each char becomes an unsigned byte, so bytes of 0x80 and above keep their values from 128 to 255
// instead of turning negative.
std::vector<std::uint8_t> Bytes(const std::string& path) {
    const std::string text = ReadFile(path);
    return {text.begin(), text.end()};
}

// Puts a little-endian number together from its lowest byte up: 0x42 0x4D gives 66 + 77 * 256 =
// 19778. Bytes past the end of the file count as zero, so a short file gives a wrong value, not a
// read out of range. The size must be at most 4, the width of the result.
std::uint32_t Field(const std::vector<std::uint8_t>& bytes, size_t offset, size_t size) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < size && offset + i < bytes.size(); ++i)
        value |= std::uint32_t(bytes[offset + i]) << (8 * i);
    return value;
}

// An A4 portrait page with one horizontal line across it, and the two image plug-ins loaded.
class ImageExportPlugin : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The order of the two loads fixes the plug-in indexes that the tests use: 0 is the
        // metafile export and 1 the bitmap export.
        ASSERT_EQ(GetPluginManager().LoadPlugin(PluginPath("Ostrel.so"), m_tools), 1);
        ASSERT_EQ(GetPluginManager().LoadPlugin(PluginPath("Harvel.so"), m_tools), 1);
        // The paper options have to be in place before OnNewDocument, which makes the page the
        // tests measure.
        GetOptionManager().paperSize = {"A4", 210, 297};
        GetOptionManager().paperDirect = 1;
        ASSERT_TRUE(m_document.OnNewDocument());
        // The line stops 20 short of both side edges, which leaves blank paper at its own height
        // for the bitmap test to probe.
        AddLine(m_document, m_document.GetCurrentSheet().Get(), m_document.GetCurrentLayer().Get(),
                {20, kLineY}, {190, kLineY});
    }
    void TearDown() override {
        // The plug-in manager is not a member of the fixture and would carry both plug-ins into
        // the next test, where the indexes would no longer start at 0. They go while m_tools,
        // which the loads were given, still exists.
        GetPluginManager().RemoveAllPlugins();
        DocumentTest::TearDown();
    }

    // Sends an export message straight to the entry of the plug-in at index; the status.
    int SendExport(int index, int message, void* record) {
        // Two results come back: the answer of SendMessage, 1 when the entry took the message, and
        // the status, which the entry writes through the address passed as the last parameter. The
        // status starts as OK, so any failure a test sees was written by the entry.
        int status = PLUGIN_STATUS_OK;
        EXPECT_EQ(GetPluginManager().GetPlugin(index)->SendMessage(
                      0, message, record, reinterpret_cast<intptr_t>(&status)),
                  1);
        return status;
    }

    CCadToolManager m_tools;
    CBrivelDoc m_document;
};

} // namespace

// Walks the plug-ins in load order against a table in the same order, asking each one for its
// static description, its file filter and the kind of rendering it wants from the host.
TEST_F(ImageExportPlugin, EachLibraryDescribesItsOneExportEntry) {
    const struct {
        const char* description;
        const char* name;
        const char* caption; // CP932
        const char* extensions;
        const char* fileType;
        int kind;
    } expected[] = {
        {"EMF support ver 0.5", "EMFExport", "EMF\x83\x74\x83\x40\x83\x43\x83\x8b\x95\xdb\x91\xb6",
         "emf", "EMF file", PLUGIN_EXPORT_METAFILE},
        {"BMP support ver 0.5", "BMPExport", "BMP\x83\x74\x83\x40\x83\x43\x83\x8b\x95\xdb\x91\xb6",
         "bmp", "Bitmap file", PLUGIN_EXPORT_BITMAP},
    };
    for (int index = 0; index < 2; ++index) {
        const auto& e = expected[index];
        SCOPED_TRACE(e.name);
        const CPlugin& plugin = *GetPluginManager().GetPlugin(index);
        EXPECT_STREQ(plugin.GetInfo().description, e.description);
        ASSERT_EQ(plugin.GetEntryCount(), 1);
        const PluginEntry& entry = *plugin.GetEntry(0);
        EXPECT_STREQ(entry.name, e.name);
        EXPECT_STREQ(entry.caption, e.caption);
        EXPECT_EQ(entry.kind, PLUGIN_KIND_EXPORT);
        PluginFilterInfo filter{};
        EXPECT_TRUE(plugin.DescribeEntry(0, filter));
        EXPECT_STREQ(filter.extensions, e.extensions);
        EXPECT_STREQ(filter.description, e.fileType);
        // The query carries its own size first and is zero in the rest, so the kind compared below
        // is the one the entry filled in.
        PluginExportQuery query{sizeof(PluginExportQuery), 0, {}};
        EXPECT_EQ(plugin.SendMessage(0, PLUGIN_MSG_EXPORT_QUERY, &query, 0), 1);
        EXPECT_EQ(query.kind, e.kind);
        // An export entry answers 0 to a message that is not for it, here an import with no record
        // at all.
        EXPECT_EQ(plugin.SendMessage(0, PLUGIN_MSG_IMPORT, nullptr, 0), 0);
    }
}

// Opens the libraries directly, past the plug-in manager, so that the init function can be called
// with a signature of the test's choosing.
TEST_F(ImageExportPlugin, AHostWithAnotherSignatureIsRefused) {
    for (const char* name : {"Ostrel.so", "Harvel.so"}) {
        SCOPED_TRACE(name);
        plat::DynamicLibrary library;
        ASSERT_TRUE(library.Open(PluginPath(name))) << library.LastError();
        auto init = reinterpret_cast<PluginInitFunction>(library.Symbol("OnInitPlugin"));
        auto exit = reinterpret_cast<PluginExitFunction>(library.Symbol("OnExitPlugin"));
        ASSERT_TRUE(init && exit);
        PluginInfo info{};
        info.signature = "Brivel Plugin ";
        // A refusal is the answer 0 with the entry list left at the null that info started with,
        // so a host has no entries to call by mistake.
        EXPECT_EQ(init("/opt/brivel", &info), 0);
        EXPECT_EQ(info.entries, nullptr);
        // A missing signature must be refused as well, which means the library has to test the
        // pointer before it compares the text.
        info.signature = nullptr;
        EXPECT_EQ(init("/opt/brivel", &info), 0);
        // The exit function answers 1 even though both calls of init were refused.
        EXPECT_EQ(exit(), 1);
    }
}

TEST_F(ImageExportPlugin, MetafileFileIsTheHostsMetafileUnchanged) {
    const std::string path = FilePath("page.emf");
    // An older, longer file of the same name is replaced.
    WriteFile(path, std::string(200000, 'x'));
    ASSERT_TRUE(m_document.OnSaveDocument(path));
    EXPECT_TRUE(m_messages.Texts().empty());

    const std::vector<std::uint8_t> bytes = Bytes(path);
    const std::vector<emf_test::Record> records = emf_test::SplitRecords(bytes);
    emf_test::ExpectWellFormed(bytes, records);
    // The document is rendered a second time and compared with the file, so the test also relies
    // on two renderings of an unchanged drawing being the same byte for byte. The four-iterator
    // form of std::equal compares the lengths too: a tail left over from the older file would fail
    // here.
    const std::unique_ptr<plat::EnhMetafile> rendered = m_document.RenderEnhMetafile();
    ASSERT_TRUE(rendered);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), rendered->GetBytes().begin(),
                           rendered->GetBytes().end()));
}

TEST_F(ImageExportPlugin, BitmapFileHasTheHeadersAndTheLineWhereItIs) {
    const std::string path = FilePath("page.bmp");
    // The new file takes 2,677,286 bytes, so 5,000,000 old ones would show as a wrong length if
    // the export wrote over the file without cutting it.
    WriteFile(path, std::string(5000000, 'x'));
    ASSERT_TRUE(m_document.OnSaveDocument(path));
    EXPECT_TRUE(m_messages.Texts().empty());

    const std::vector<std::uint8_t> bytes = Bytes(path);
    // 54 bytes are the 14 of the file header and the 40 of the info header; the field checks below
    // need them all.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(Field(bytes, 0, 2), 19778u); // "BM"
    EXPECT_EQ(Field(bytes, 2, 4), bytes.size());
    EXPECT_EQ(Field(bytes, 6, 4), 0u);
    const std::uint32_t headerSize = Field(bytes, 14, 4);
    EXPECT_EQ(headerSize, 40u); // a 24-bit bitmap has no colour table
    EXPECT_EQ(Field(bytes, 10, 4), 14 + headerSize);
    EXPECT_EQ(Field(bytes, 18, 4), std::uint32_t(kPageWidth));
    // A positive height means that the rows are stored bottom-up; a top-down bitmap would have a
    // negative one, which read as unsigned would not match.
    EXPECT_EQ(Field(bytes, 22, 4), std::uint32_t(kPageHeight));
    EXPECT_EQ(Field(bytes, 28, 2), 24u);
    // Each row is padded to a multiple of four bytes: 794 * 3 = 2382 becomes 2384, two padding
    // bytes per row.
    const size_t stride = (kPageWidth * 3 + 3) & ~size_t(3);
    ASSERT_EQ(bytes.size(), 14 + headerSize + stride * kPageHeight);

    CScreenView view;
    // The view is fitted to the same pixel size as the export, with the paper's top at 297, so it
    // maps a paper point to the pixel where the file should have it.
    view.FitPaperRect({kPageWidth, kPageHeight}, CFloatRect(0, 297, 210, 0));
    // Rows run bottom-up; blue, green, red per pixel.
    const auto pixel = [&](double x, double y) {
        // The view counts rows from the top and the file from the bottom, hence the flip. Paper y
        // 250 is 47 / 297 of the way down, about row 178 of 1123, and so about row 944 in the
        // file.
        const QPoint at = view.GetProxy()->PaperToLP({x, y});
        const size_t offset =
            14 + headerSize + size_t(kPageHeight - 1 - at.y()) * stride + size_t(at.x()) * 3;
        return Field(bytes, offset, 3);
    };
    // The first two points lie on the line, between x 20 and 190. The other two must be white: one
    // is 3 mm, about 11 pixels, above the line, and one is at x 10, before the line begins.
    EXPECT_EQ(pixel(100, kLineY), 0u);
    EXPECT_EQ(pixel(25, kLineY), 0u);
    EXPECT_EQ(pixel(100, kLineY + 3), 0xFFFFFFu);
    EXPECT_EQ(pixel(10, kLineY), 0xFFFFFFu);
}

// The texts of an exported metafile are text records, so that other programs find and select
// their words: each string in the font the drawing gives it (a Japanese face in the Shift-JIS
// charset, turned, narrowed) with its baseline starting where the view draws it. Played back
// from the file alone, they cover the glyphs the view draws, a small text among them.
TEST_F(ImageExportPlugin, MetafileKeepsTextsAsTextWhereTheViewDrawsThem) {
    // The cases cover a plain text, a Japanese face, a turned text, one at half width and one only
    // 1.5 high. Each string occurs once, since the records are found again by their string.
    const struct {
        const char* text; // UTF-8
        const char* face; // UTF-8
        CFloatPoint at;
        double height;
        double angle;
        double widthScale;
        std::uint8_t charset;
    } cases[] = {
        {"TITLE BLOCK", "Arial", {20, 270}, 5, 0, 1, plat::DEFAULT_CHARSET},
        {"平面図 縮尺1:100", "ＭＳ ゴシック", {20, 230}, 5, 0, 1, plat::SHIFTJIS_CHARSET},
        {"回転 TURNED", "ＭＳ ゴシック", {40, 150}, 5, 30, 1, plat::SHIFTJIS_CHARSET},
        {"NARROWED", "Arial", {20, 100}, 5, 0, 0.5, plat::DEFAULT_CHARSET},
        {"注記 1.5mm", "ＭＳ 明朝", {120, 100}, 1.5, 0, 1, plat::SHIFTJIS_CHARSET},
    };
    std::vector<CObjectPtr<CTextShape>> shapes;
    for (const auto& c : cases) {
        const CObjectPtr<CTextShape> text(new CTextShape);
        // The table is in UTF-8, while the shape is given its text and face name in CP932.
        text->SetText(plat::Utf8ToCp932(c.text).c_str());
        text->DoCommand(nullptr, kCommandRefreshDisplayText, 0);
        text->SetFontName(plat::Utf8ToCp932(c.face).c_str());
        text->SetTextPoint(c.at);
        text->SetFontHeight(c.height);
        text->SetTextAngle(c.angle);
        text->SetFontWidthScale(c.widthScale);
        m_document.AddShape(CShapeLocation(m_document.GetCurrentPage().Get(),
                                           m_document.GetCurrentSheet().Get(),
                                           m_document.GetCurrentLayer().Get(), nullptr),
                            text.Get());
        // Kept in the order of the table, so that shapes[i] is the shape made from cases[i] when
        // the layouts are compared.
        shapes.push_back(text);
    }
    const std::string path = FilePath("texts.emf");
    ASSERT_TRUE(m_document.OnSaveDocument(path));
    const std::vector<std::uint8_t> bytes = Bytes(path);
    const std::vector<emf_test::Record> records = emf_test::SplitRecords(bytes);
    emf_test::ExpectWellFormed(bytes, records);
    EXPECT_TRUE(emf_test::OfType(records, emf_test::kPolyPolygon).empty()) << "no text as outlines";
    ASSERT_EQ(emf_test::OfType(records, emf_test::kExtTextOutW).size(), std::size(cases));

    MetafileView exportView(m_document);
    CScreenViewProxy& proxy = exportView.Proxy();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.text);
        const std::u16string string = QString::fromUtf8(c.text).toStdU16String();
        // The order of the records in the file does not matter: each text is looked up by its
        // UTF-16 string.
        const auto found = std::find_if(records.begin(), records.end(), [&](const auto& record) {
            return record.type == emf_test::kExtTextOutW && emf_test::TextString(record) == string;
        });
        ASSERT_NE(found, records.end());
        emf_test::ExpectTextLayout(*found);
        // The view draws the glyphs from the turned top-left corner of the text's box, the
        // baseline one ascent further down the turned text.
        plat::SizedFont drawn;
        TextBoxCorners corners;
        ASSERT_TRUE(shapes[i]->GetDrawLayout(proxy, drawn, corners));
        const QPoint topLeft = exportView.ToPicture(proxy.PaperToLP(corners[0]));
        const double ascent = plat::FontInstance(drawn).Ascent();
        // The baseline starts one ascent from the top-left corner, along the text's own downward
        // direction. With y growing downwards in the picture, a turn of 30 degrees and an ascent
        // of 16 move the start 8 to the right and 13.9 down; without a turn it moves straight
        // down.
        const double turn = DegToRad(c.angle);
        // Offsets 36 and 40 of a text record hold the x and y of its reference point.
        EXPECT_NEAR(found->Int(36), topLeft.x() + ascent * std::sin(turn), 1);
        EXPECT_NEAR(found->Int(40), topLeft.y() + ascent * std::cos(turn), 1);

        // The font is the one in force at the position of the text record, since a metafile
        // selects fonts as state between its drawing records.
        const emf_test::Record* font =
            emf_test::SelectedFont(records, size_t(found - records.begin()));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(emf_test::FontFace(*font), QString::fromUtf8(c.face).toStdU16String());
        // A font record holds its angles in tenths of a degree, so 30 degrees are stored as 300.
        EXPECT_EQ(font->Int(20), int(c.angle * 10)) << "escapement";
        EXPECT_EQ(font->Int(24), int(c.angle * 10)) << "orientation";
        EXPECT_EQ(font->bytes[35], c.charset);
        plat::LOGFONT natural = drawn.record;
        // A width of 0 asks for the face's natural width. The average character width measured
        // with it is the base for the narrowed text: at a natural width of 8, a scale of 0.5
        // should give a record width near 4. A text at scale 1 has to keep 0 in its record, hence
        // the expected ratio of 0.
        natural.lfWidth = 0;
        const double naturalWidth = plat::FontInstance(natural).AverageCharWidth();
        EXPECT_NEAR(font->Int(16) / naturalWidth, c.widthScale == 1 ? 0 : c.widthScale, 0.1)
            << "width";
    }

    // Played back from the records alone, each text inks the place where the view inks it:
    // the pixels that are not paper around each text span the same box, to a pixel or two.
    for (const emf_test::Record* text : emf_test::OfType(records, emf_test::kExtTextOutW)) {
        SCOPED_TRACE(QString::fromStdU16String(emf_test::TextString(*text)).toStdString());
        // Four more pixels on each side leave room for ink that reaches slightly past the bounds
        // in the record.
        const QRect around = RecordBounds(*text).adjusted(-4, -4, 4, 4);
        const QRect fromFile = InkedBox(MetafileView::Played(records, around));
        const QRect inView = InkedBox(exportView.Viewed(around));
        // Two empty boxes would agree with each other, so both pictures must show some ink before
        // their edges are compared.
        ASSERT_FALSE(inView.isEmpty());
        ASSERT_FALSE(fromFile.isEmpty());
        // The allowance grows with the height of the text, in whole pixels: a box 30 high may
        // differ by 2 + 3 = 5 on each edge.
        const int tolerance = 2 + inView.height() / 10;
        EXPECT_NEAR(fromFile.left(), inView.left(), tolerance);
        EXPECT_NEAR(fromFile.right(), inView.right(), tolerance);
        EXPECT_NEAR(fromFile.top(), inView.top(), tolerance);
        EXPECT_NEAR(fromFile.bottom(), inView.bottom(), tolerance);
    }
}

// A pasted photo or scan is a bitmap record of its pixels in the exported metafile, on the box
// the bitmap export shows it in.
TEST_F(ImageExportPlugin, MetafileHasTheBitmapWhereTheBitmapExportHasIt) {
    CObjectPtr<CDib> dib(new CDib(8, 6, 24));
    ASSERT_TRUE(dib->CreateSection());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            dib->SetPixelValue(x, y, 0xFF0000); // red
    const CObjectPtr<CBitmapShape> bitmap(new CBitmapShape);
    bitmap->SetImage(dib);
    // At 80 by 60 each of the 8 by 6 pixels covers a square of 10 on the paper. The whole picture
    // is about 302 by 227 pixels on the page, large enough for a tolerance of one pixel to show a
    // wrong place or size.
    bitmap->SetSize(80, 60);
    bitmap->Move({40, 120});
    m_document.AddShape(CShapeLocation(m_document.GetCurrentPage().Get(),
                                       m_document.GetCurrentSheet().Get(),
                                       m_document.GetCurrentLayer().Get(), nullptr),
                        bitmap.Get());
    const std::string emfPath = FilePath("bitmap.emf");
    const std::string bmpPath = FilePath("bitmap.bmp");
    // The same unchanged drawing is saved twice with only the path's extension differing, so both
    // files must show the picture on the same box.
    ASSERT_TRUE(m_document.OnSaveDocument(emfPath));
    ASSERT_TRUE(m_document.OnSaveDocument(bmpPath));
    EXPECT_TRUE(m_messages.Texts().empty());

    // The red box in the bitmap file.
    const QImage page(QString::fromStdString(bmpPath));
    ASSERT_EQ(page.size(), QSize(kPageWidth, kPageHeight));
    // The box starts null and grows by uniting it with each purely red pixel; uniting a null
    // rectangle with another gives the other one.
    QRect red;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if ((page.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                red |= QRect(x, y, 1, 1);
    ASSERT_FALSE(red.isEmpty());

    const std::vector<std::uint8_t> bytes = Bytes(emfPath);
    const std::vector<emf_test::Record> records = emf_test::SplitRecords(bytes);
    emf_test::ExpectWellFormed(bytes, records);
    const std::vector<const emf_test::Record*> bitmaps =
        emf_test::OfType(records, emf_test::kStretchDIBits);
    ASSERT_EQ(bitmaps.size(), 1u);
    const QImage pixels = emf_test::BitmapPixels(*bitmaps.front());
    // The record keeps the picture at its own 8 by 6 pixels and leaves the enlarging to its
    // destination box.
    ASSERT_EQ(pixels.size(), QSize(8, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixels.pixel(x, y) & 0xFFFFFF, 0xFF0000u) << x << ", " << y;
    // Record units are pixels of the reference device, the page's top-left at (0, 0).
    const emf_test::Record& header = records.front();
    // The header gives the reference device's width in pixels at offset 72 and in millimetres at
    // 80. Their ratio over the screen's pixels per millimetre is the factor between the two units.
    // A device with 23.62 pixels per millimetre against a 96 dpi screen's 3.78 would give 6.25,
    // and its x of 625 would be page pixel 100.
    const double scale = (double(header.Int(72)) / header.Int(80)) / (plat::kScreenDpi / 25.4);
    const std::vector<std::int32_t> dest = emf_test::BitmapDest(*bitmaps.front());
    const QRectF placed(dest[0] / scale, dest[1] / scale, dest[2] / scale, dest[3] / scale);
    EXPECT_NEAR(placed.left(), red.left(), 1);
    EXPECT_NEAR(placed.top(), red.top(), 1);
    EXPECT_NEAR(placed.width(), red.width(), 1);
    EXPECT_NEAR(placed.height(), red.height(), 1);
}

// The folder in the path does not exist. Each failed save has to return false and tell the user
// once, so two saves leave two messages, and the folder must not be made on the way.
TEST_F(ImageExportPlugin, FileThatCannotBeCreatedFailsTheSave) {
    for (const char* name : {"missing/page.emf", "missing/page.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_document.OnSaveDocument(FilePath(name)));
    }
    EXPECT_EQ(m_messages.Texts().size(), 2u);
    EXPECT_FALSE(fs::exists(FilePath("missing")));
}

// Records without a rendering report the write failure and leave no file behind.
TEST_F(ImageExportPlugin, RecordWithoutARenderingReportsTheWriteFailure) {
    const std::string emfPath = FilePath("empty.emf");
    PluginExportMetafile metafile{
        sizeof(PluginExportMetafile), 0, emfPath.c_str(), emfPath.c_str(), nullptr, nullptr, {}};
    // The record goes straight to the entry because a save through the document would fill in a
    // rendering.
    EXPECT_EQ(SendExport(0, PLUGIN_MSG_EXPORT_METAFILE, &metafile), PLUGIN_STATUS_WRITE_FAILED);
    // Bytes that do not start with a metafile header are not written either.
    const std::uint8_t notAMetafile[128] = {2};
    // The field takes a pointer to non-const bytes, but the array is const: the entry may only
    // read through it.
    metafile.metafile = const_cast<std::uint8_t*>(notAMetafile);
    EXPECT_EQ(SendExport(0, PLUGIN_MSG_EXPORT_METAFILE, &metafile), PLUGIN_STATUS_WRITE_FAILED);
    EXPECT_FALSE(fs::exists(emfPath));

    const std::string bmpPath = FilePath("empty.bmp");
    PluginExportBitmap bitmap{
        sizeof(PluginExportBitmap), 0, bmpPath.c_str(), bmpPath.c_str(), nullptr, nullptr, {}};
    EXPECT_EQ(SendExport(1, PLUGIN_MSG_EXPORT_BITMAP, &bitmap), PLUGIN_STATUS_WRITE_FAILED);
    EXPECT_FALSE(fs::exists(bmpPath));
}

// The libraries export their two entry points and nothing else, and import from the program
// no more than they need: the metafile export nothing, the bitmap export one query.
TEST(ImageExportPluginSymbols, OnlyTheEntryPointsAreExported) {
    // Lists the dynamic symbols of a library file with nm, without loading it. Each line ends in
    // the symbol's name, so the text after the last space up to the line end is kept:
    // "0000000000001139 T OnInitPlugin" gives "OnInitPlugin".
    const auto symbols = [](const std::string& path, const char* filter) {
        const std::string command = "nm -D " + std::string(filter) + " " + path;
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::set<std::string> names;
        char line[1024];
        while (pipe && std::fgets(line, sizeof(line), pipe.get())) {
            std::string text(line);
            const size_t start = text.find_last_of(' ') + 1;
            names.insert(text.substr(start, text.find_first_of("\r\n", start) - start));
        }
        return names;
    };
    // A library also imports from the system's own libraries, so only names that begin with CC_
    // are counted as the host's; rfind with position 0 matches at the start of the name alone.
    const auto hostImports = [&](const std::string& path) {
        std::set<std::string> imports;
        for (const std::string& name : symbols(path, "--undefined-only"))
            if (name.rfind("CC_", 0) == 0)
                imports.insert(name);
        return imports;
    };
    const std::set<std::string> entryPoints = {"OnInitPlugin", "OnExitPlugin"};
    // The whole sets are compared, so one extra exported helper fails the test just as a missing
    // entry point does.
    EXPECT_EQ(symbols(PluginPath("Ostrel.so"), "--defined-only"), entryPoints);
    EXPECT_EQ(symbols(PluginPath("Harvel.so"), "--defined-only"), entryPoints);
    EXPECT_EQ(hostImports(PluginPath("Ostrel.so")), std::set<std::string>());
    EXPECT_EQ(hostImports(PluginPath("Harvel.so")),
              std::set<std::string>({"CC_ObjectParametersInfo"}));
}
