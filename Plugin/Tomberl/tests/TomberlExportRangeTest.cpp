// Values the SXF file cannot hold fail the export naming the shape and keep the old file; the
// largest values it can hold are written and read back as they were.

#include "TomberlExportSupport.h"

#include "ExportRange.h"
#include "ExportStatusTestSupport.h"

#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <tuple>

namespace {

using namespace tomberl_export;

class TomberlExportRangeTest : public TomberlExportTest {
protected:
    void SetUp() override {
        TomberlExportTest::SetUp();
        ASSERT_EQ(Plugin().GetInfo().entryCount, 2);
        m_wrapper = export_status::StatusKeepingPlugin("Tomberl", Plugin().GetInfo(), 1, m_entries);
        m_path = FilePath("page.sfc");
    }

    // A new drawing on a sheet of that scale, drawn by draw and saved over an old file: the
    // export's answer; the boxes shown land in m_boxTexts.
    int SaveOverOldFile(const std::function<void()>& draw, double scale = 1) {
        EXPECT_TRUE(m_document.OnNewDocument());
        Query(reinterpret_cast<CCadObject*>(Document(DOCPI_GET_PAGE, nullptr)), OBJPI_SET_SCALE,
              &scale, 0);
        draw();
        ::WriteFile(m_path, kOldFile);
        m_boxTexts.clear();
        export_status::EndStatus() = -1;
        return ClosingBoxes([&] { return m_document.ExportWithPlugin(*m_wrapper, 1, m_path); });
    }
    void ExpectFailedKeepingTheOldFile(int answer, const std::string& message) {
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(export_status::EndStatus(), PLUGIN_STATUS_WRITE_FAILED);
        EXPECT_EQ(m_boxTexts, std::vector<std::string>{message});
        EXPECT_EQ(ReadFile(m_path), kOldFile);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(
                                    std::filesystem::path(m_path).parent_path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
    // The shapes of every sheet of the current page.
    std::vector<CCadShape*> PageShapes() const {
        std::vector<CCadShape*> shapes;
        for (CCadSheet* sheet = Page().GetFirstSheet(); sheet; sheet = sheet->GetNext())
            for (CCadShape* shape : Shapes(sheet))
                shapes.push_back(shape);
        return shapes;
    }
    CCadObject* Ellipse(double radius, double flatness) {
        return Add(Make(kTypeCircle, EllipseRecord{{0, 0}, radius, flatness, 0}));
    }

    // The plug-in that saves and opens the format, loaded beside this one, with its entries.
    std::tuple<CPlugin*, int, int> LoadedEntries(const std::string& format) {
        const std::map<std::string, const char*> libraries = {{"dxf", "Pallomar.so"},
                                                              {"kvd", "Wendric.so"}};
        const std::string path =
            (std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / libraries.at(format)).string();
        EXPECT_EQ(GetPluginManager().LoadPlugin(path, m_tools), 1);
        CPlugin* plugin = GetPluginManager().GetPlugin(GetPluginManager().GetPluginCount() - 1);
        return {plugin, plugin->FindEntry(format, PLUGIN_KIND_EXPORT),
                plugin->FindEntry(format, PLUGIN_KIND_IMPORT)};
    }
    // The corners of the box around every VERTEX record of a DXF text.
    static std::pair<CFloatPoint, CFloatPoint> VertexBounds(const std::string& text) {
        std::vector<std::pair<int, std::string>> pairs;
        for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos;) {
            const size_t valueEnd = text.find("\r\n", end + 2);
            if (valueEnd == std::string::npos)
                break;
            pairs.emplace_back(std::atoi(text.substr(at, end - at).c_str()),
                               text.substr(end + 2, valueEnd - end - 2));
            at = valueEnd + 2;
        }
        constexpr double kFar = std::numeric_limits<double>::max();
        CFloatPoint low(kFar, kFar), high(-kFar, -kFar);
        bool inVertex = false;
        for (const auto& [code, value] : pairs) {
            if (code == 0)
                inVertex = value == "VERTEX";
            if (!inVertex || (code != 10 && code != 20))
                continue;
            double& lowEnd = code == 10 ? low.x : low.y;
            double& highEnd = code == 10 ? high.x : high.y;
            lowEnd = std::min(lowEnd, std::atof(value.c_str()));
            highEnd = std::max(highEnd, std::atof(value.c_str()));
        }
        return {low, high};
    }
    // How far the ellipse reaches from its centre along x and y.
    static CFloatPoint HalfExtents(const EllipseRecord& e) {
        const double turn = e.angle * std::numbers::pi / 180;
        const double major = e.radius, minor = e.radius * e.flatness;
        return {std::hypot(major * std::cos(turn), minor * std::sin(turn)),
                std::hypot(major * std::sin(turn), minor * std::cos(turn))};
    }

    static constexpr char kOldFile[] = "old drawing";
    std::vector<PluginEntry> m_entries;
    std::unique_ptr<CPlugin> m_wrapper;
    std::string m_path;
};

// The program keeps no value that is not finite in a shape; what a page holds goes beyond a
// real of the file when it is turned into file units (divided by the sheet's scale) or an
// ellipse's second radius is worked out.
TEST_F(TomberlExportRangeTest, AValueTheFileCannotHoldFailsTheExportNamingTheShape) {
    const struct {
        const char* what;
        std::function<void()> draw;
        double scale;
        int type; // of the shape named
    } cases[] = {
        {"line to 1e300 at 1e-9",
         [&] {
             Line({0, 0}, {1e300, 0});
         },
         1e-9, kTypeLine},
        {"line to -1e300 at 1e-9",
         [&] {
             Line({-1e300, 0}, {0, 0});
         },
         1e-9, kTypeLine},
        {"line to 1e307 at 0.01",
         [&] {
             Line({0, 0}, {0, 1e307});
         },
         0.01, kTypeLine},
        {"ellipse of y radius 1e310", [&] { Ellipse(1e300, 1e10); }, 1, kTypeCircle},
        {"line in a group",
         [&] {
             Group({NewLine({0, 0}, {-1e307, 0})});
         },
         0.01, kTypeGroup},
        {"line after a good one",
         [&] {
             Line({0, 0}, {1, 1});
             Line({0, 0}, {1e308, 0});
         },
         0.1, kTypeLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectFailedKeepingTheOldFile(SaveOverOldFile(c.draw, c.scale),
                                      export_range::OutOfRangeMessage(c.type, "SXF"));
    }
}

TEST_F(TomberlExportRangeTest, APaperBeyondTheSheetsWholeMillimetresFailsTheExport) {
    const int answer = SaveOverOldFile([&] {
        SetPaper(3e9, 297);
        Line({0, 0}, {1, 1});
    });
    ExpectFailedKeepingTheOldFile(answer, "用紙の大きさか縮尺が SXF ファイルで表せる範囲を超えて"
                                          "いるため、保存できませんでした。");
}

// Every refusal of the SXF library fails the save with a message naming what it refused and
// why, and the old file stays byte for byte as it was: a page of 257 layers, one more than the
// file holds (the control of 256 saves), and each table and assembly the library may refuse.
using TomberlExportRangeRefusalTest = WithRefusalSeam<TomberlExportRangeTest>;

TEST_F(TomberlExportRangeRefusalTest, ARefusedSaveNamesWhatAndWhyAndKeepsTheOldFile) {
    // A page of that many layers, a line on the last, its first sheet called "S1", and a text.
    const auto page = [this](int layers) {
        return [this, layers] {
            for (int i = 1; i < layers; ++i) {
                std::string name = "L" + std::to_string(i);
                ASSERT_TRUE(Document(DOCPI_NEW_LAYER, name.data(), LAYER_SHOW));
            }
            Page().GetFirstSheet()->SetName("S1");
            Line({0, 0}, {1, 1});
            CCadObject* text = Add(Make(kTypeText, TextShapeData{{5, 5}, 0}));
            Query(text, OBJPI_SET_TEXT, const_cast<char*>("A"));
        };
    };
    constexpr char kSaved[] = "";
    constexpr char kNotWritten[] = "ファイルに書き込めません";
    const auto refused = [](std::string subject, std::string reason) {
        return subject + "を SXF ファイルに書き込めないため、保存できませんでした(" + reason +
               ")。";
    };
    const struct {
        const char* what;
        int layers;
        const char* refusal; // the library's test hook, or none
        std::string message; // kSaved: the save succeeds
    } cases[] = {
        {"257 layers", 257, nullptr,
         refused("レイヤー「L256」", "上限を超えています: レイヤーは 256 個まで")},
        {"256 layers", 256, nullptr, kSaved},
        {"a layer refused", 1, "SXFwrite_table:1:1", refused("レイヤー「Layer1」", kNotWritten)},
        {"a colour", 1, "SXFwrite_table:2:1", refused("色「black」", kNotWritten)},
        {"a line width", 1, "SXFwrite_table:6:1", refused("線の太さ 0.13 mm", kNotWritten)},
        {"a font", 1, "SXFwrite_table:7:1", refused("フォント「ＭＳ ゴシック」", kNotWritten)},
        {"a sheet", 1, "SXFwrite_assembly_name:2/1", refused("シート「S1」", kNotWritten)},
        {"the paper", 1, "SXFwrite_assembly_name:1", refused("用紙", kNotWritten)},
        {"a sheet's place", 1, "SXFwrite_next_feature:SFIG_LOCATE",
         refused("シート「S1」の配置", kNotWritten)},
        {"a user line type, which is never written", 1, "SXFwrite_table:5:1", kSaved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Refusal> refusal;
        if (c.refusal)
            refusal.emplace(c.refusal);
        const int answer = SaveOverOldFile(page(c.layers));
        if (c.message == kSaved) {
            EXPECT_EQ(answer, 1);
            EXPECT_TRUE(m_boxTexts.empty());
            EXPECT_EQ(ReadBackFile(m_path).tables[sxf::kTableLayer].size(),
                      static_cast<size_t>(c.layers));
        } else {
            ExpectFailedKeepingTheOldFile(answer, c.message);
        }
    }
}

TEST_F(TomberlExportRangeTest, ValuesJustInsideAreWrittenAndReadBackAsTheyWere) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    for (double x : {1e300, -1e300, kLargest, -kLargest}) {
        SCOPED_TRACE(x);
        ASSERT_EQ(SaveOverOldFile([&] { Line({0, 0}, {x, 1}); }), 1);
        EXPECT_EQ(export_status::EndStatus(), PLUGIN_STATUS_OK);
        EXPECT_TRUE(m_boxTexts.empty());
        const auto lines = ReadBackFile(m_path).All<sxf::LineFeature>();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].end.x, x);
        ASSERT_EQ(Import(m_path), 1);
        const auto shapes = PageShapes();
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(DataOf<LineShapeData>(shapes[0]).p1.x, x);
    }
}

// An ellipse ten times taller than wide becomes a circle shape of flatness 10 and is written
// back with its two radii as they came.
TEST_F(TomberlExportRangeTest, AnEllipseTallerThanWideImportsAndSavesAsItCame) {
    ASSERT_EQ(Import(std::string(BRIVEL_TEST_DATA_DIR) + "/sxf/ellipse-taller-than-wide.sfc"), 1);
    EXPECT_TRUE(m_boxTexts.empty());
    const auto shapes = PageShapes();
    ASSERT_EQ(shapes.size(), 1u);
    const auto circle = DataOf<EllipseRecord>(shapes[0]);
    ExpectPoint(circle.centre, {20, 20});
    EXPECT_DOUBLE_EQ(circle.radius, 2);
    EXPECT_DOUBLE_EQ(circle.flatness, 10);
    EXPECT_DOUBLE_EQ(circle.angle, 0);

    const auto ellipses = ReadBackFile(ExportAndName("again.sfc")).All<sxf::EllipseFeature>();
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_DOUBLE_EQ(ellipses[0].centre.x, 20);
    EXPECT_DOUBLE_EQ(ellipses[0].radiusX, 2);
    EXPECT_DOUBLE_EQ(ellipses[0].radiusY, 20);
    EXPECT_DOUBLE_EQ(ellipses[0].rotation, 0);

    // Saved as DXF it is written as a closed polyline (release 12 has no ellipse), which
    // reaches 2 to either side and 20 up and down.
    const auto [dxf, saveDxf, openDxf] = LoadedEntries("dxf");
    ASSERT_TRUE(dxf);
    const std::string dxfPath = FilePath("ellipse.dxf");
    m_boxTexts.clear();
    const auto exportDxf = [&, plugin = dxf, entry = saveDxf] {
        return m_document.ExportWithPlugin(*plugin, entry, dxfPath);
    };
    ASSERT_EQ(ClosingBoxes(exportDxf), 1);
    // The export says that the ellipse went into the file as a polyline.
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_NE(m_boxTexts[0].find("楕円"), std::string::npos) << m_boxTexts[0];
    const auto [low, high] = VertexBounds(ReadFile(dxfPath));
    ExpectPoint(low, {18, 0});
    ExpectPoint(high, {22, 40});

    // Saved as KVD, it opens again as the same ellipse.
    const auto [kvd, saveKvd, openKvd] = LoadedEntries("kvd");
    ASSERT_TRUE(kvd);
    std::string kvdPath = FilePath("ellipse.kvd");
    ASSERT_EQ(m_document.ExportWithPlugin(*kvd, saveKvd, kvdPath), 1);
    int status = PLUGIN_STATUS_OK;
    ASSERT_EQ(kvd->SendMessage(openKvd, PLUGIN_MSG_IMPORT, kvdPath.data(),
                               reinterpret_cast<intptr_t>(&status)),
              1);
    const auto again = PageShapes();
    ASSERT_EQ(again.size(), 1u);
    const auto ellipse = DataOf<EllipseRecord>(again[0]);
    ExpectPoint(ellipse.centre, {20, 20});
    ExpectPoint(HalfExtents(ellipse), {2, 20});
}

// A file that cannot take the place of the target at the end (here a folder stands there)
// fails the export instead of reporting a save that did not happen.
TEST_F(TomberlExportRangeTest, AFileThatCannotReplaceTheTargetFailsTheExport) {
    Line({0, 0}, {1, 1});
    const std::string target = FilePath("folder.sfc");
    std::filesystem::create_directory(target);
    EXPECT_EQ(ClosingBoxes([&] { return m_document.ExportWithPlugin(*m_wrapper, 1, target); }), 0);
    EXPECT_EQ(export_status::EndStatus(), PLUGIN_STATUS_WRITE_FAILED);
    EXPECT_EQ(m_boxTexts.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(target));
}

} // namespace
