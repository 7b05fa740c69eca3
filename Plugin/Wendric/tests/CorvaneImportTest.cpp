// Corvane drawings and parts files read into the document, from files the builder makes.

#include "CorvaneImport.h"
#include "CorvaneTestSupport.h"
#include "Cp932Text.h"

#include "shapes/CadParts.h"
#include "shapes/Dib.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

using kvdtest::BlockForm;
using kvdtest::KvdBuilder;
using kvdtest::LineEnd;

namespace {

constexpr LineEnd kLineEnds[] = {LineEnd::Lf, LineEnd::CrLf};

void ExpectPaper(const CBrivelDoc& document, double width, double height, double scale) {
    const CFloatPoint extent = document.GetPaperExtent();
    EXPECT_DOUBLE_EQ(extent.x, width);
    EXPECT_DOUBLE_EQ(extent.y, height);
    EXPECT_DOUBLE_EQ(document.GetPaperScaleFactor(), scale);
}

// The lines of the parts one after the other.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

// A TEXT record up to its text: its keyword, numbers and font lines.
const std::vector<std::string> kTextHead = {"TEXT", "\t1 1 4 -2 2.5 0 0 0 0 0 0 0 0 16777216",
                                            "\tMS Gothic"};

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class CorvaneImport : public CorvaneTest {
protected:
    int Import(const KvdBuilder& file, const std::string& name = "drawing.kvd") {
        return kvd::ImportDrawing(WriteInput(file.Bytes(), name));
    }
    // A drawing of one layer with the records.
    int ImportRecords(const std::vector<std::string>& lines, LineEnd end, int count = 1) {
        KvdBuilder file = KvdBuilder::Drawing(end);
        file.Layer("L", count).Lines(lines).Add("[EOF]");
        return Import(file);
    }
    static std::string MalformedPath(const char* file) {
        return (std::filesystem::path(BRIVEL_TEST_DATA_DIR) / "fuzz" / "corvane" / "malformed" /
                file)
            .string();
    }
    // Imports a file of tests/data/fuzz/corvane/malformed; the messages shown are in m_shown.
    int ImportMalformed(const char* file) {
        m_shown.clear();
        return kvd::ImportDrawing(MalformedPath(file));
    }
    // The messages shown: none for an empty text, else that one.
    static std::vector<std::string> Shown(const std::string& message) {
        return message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message};
    }
};

} // namespace

TEST_F(CorvaneImport, DrawingSectionsMakeAPageWithItsPaperAndLayers) {
    const struct {
        const char* name;
        std::function<void(KvdBuilder&)> build;
        int result;
        std::function<void(CorvaneImport&)> check;
    } cases[] = {
        {"magic with a trailing blank is refused",
         [](KvdBuilder& file) {
             file = KvdBuilder();
             file.Add("$$CorvaneText$$ ").Add("1");
         },
         0, [](CorvaneImport& test) { EXPECT_EQ(test.m_document.GetPageCount(), 1); }},
        {"no [EOF] reads to the end",
         [](KvdBuilder& file) { file.Layer("A", 1).Add("LINE").Data("0 0 1 1 0 0 0 0 3 0 3"); }, 1,
         [](CorvaneImport& test) { EXPECT_EQ(test.LastLayerShapes().size(), 1u); }},
        {"two layers of one name",
         [](KvdBuilder& file) { file.Layer("A", 0).Layer("A", 0).Add("[EOF]"); }, 1,
         [](CorvaneImport& test) {
             const auto layers = test.Layers();
             ASSERT_GE(layers.size(), 2u);
             EXPECT_EQ(layers[layers.size() - 2]->GetName(), "A");
             EXPECT_NE(layers.back()->GetName(), "A");
             EXPECT_FALSE(layers.back()->GetName().empty());
         }},
        {"paper turned by orientation 0",
         [](KvdBuilder& file) { file.Paper(297, 210, 0.5, 0).Add("[EOF]"); }, 1,
         [](CorvaneImport& test) { ExpectPaper(test.m_document, 210, 297, 0.5); }},
        {"comment after the version line",
         [](KvdBuilder& file) { file.Add("# note").Layer("C", 0).Add("[EOF]"); }, 1,
         [](CorvaneImport& test) { EXPECT_EQ(test.Layers().back()->GetName(), "C"); }},
        {"unlisted header right before [LAYER]",
         [](KvdBuilder& file) {
             file.Add("[VIEW]").Layer("V", 1).Add("CIRCLE").Data("0 0 1 0 0 0 16777216");
             file.Add("[COLORS]").Data("1 2 3").Add("[EOF]");
         },
         1,
         [](CorvaneImport& test) {
             EXPECT_EQ(test.Layers().back()->GetName(), "V");
             EXPECT_EQ(test.LastLayerShapes().size(), 1u);
         }},
        {"layer with fewer records than its count",
         [](KvdBuilder& file) {
             file.Layer("F", 5).Add("MARK").Data("0 0 1").Layer("G", 1);
             file.Add("MARK").Data("1 1 1").Add("[EOF]");
         },
         1,
         [](CorvaneImport& test) {
             const auto layers = test.Layers();
             EXPECT_EQ(layers.back()->GetName(), "G");
             EXPECT_EQ(test.Shapes(layers[layers.size() - 2]).size(), 1u);
             EXPECT_EQ(test.Shapes(layers.back()).size(), 1u);
             // The only message, taken here: what the layer lacks.
             EXPECT_EQ(test.m_shown,
                       std::vector<std::string>{
                           "レイヤーのレコード数に足りない 4 "
                           "個のレコードがファイルにありません(最初はレイヤー「F」)"});
             test.m_shown.clear();
         }},
    };
    for (LineEnd end : kLineEnds)
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(row.name) + " " + kvdtest::LineEndName(end));
            ASSERT_TRUE(m_document.OnNewDocument());
            KvdBuilder file = KvdBuilder::Drawing(end);
            row.build(file);
            EXPECT_EQ(Import(file), row.result);
            if (row.result == 1)
                EXPECT_EQ(m_document.GetPageCount(), 2);
            row.check(*this);
            EXPECT_TRUE(m_shown.empty()) << m_shown.front();
        }
}

// A number missing at the end of a line of [PAPER] keeps its default (orientation 0: the
// paper turned), and the line after the section is read as it stands.
TEST_F(CorvaneImport, APaperLineShortOfNumbersKeepsTheirDefaults) {
    const struct {
        const char* scale;
        const char* orientation;
        double width;
        double height;
        double factor;
    } cases[] = {
        {"0.5", "1", 297, 210, 0.5},
        {"0.5", " \r", 210, 297, 0.5},
        {"", "1 6", 297, 210, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.scale) + "/" + row.orientation);
        ASSERT_TRUE(m_document.OnNewDocument());
        KvdBuilder file = KvdBuilder::Drawing(LineEnd::Lf);
        file.Add("[PAPER]").Data("A4").Data("297mmX210mm").Data("297 210").Data("1:2");
        file.Data(row.scale).Data(row.orientation).Layer("after", 0).Add("[EOF]");
        EXPECT_EQ(Import(file), 1);
        ExpectPaper(m_document, row.width, row.height, row.factor);
        ASSERT_FALSE(Layers().empty());
        EXPECT_EQ(Layers().back()->GetName(), "after");
        EXPECT_TRUE(m_shown.empty());
    }
}

TEST_F(CorvaneImport, ThePageIsNamedAfterTheFile) {
    const KvdBuilder file = KvdBuilder::Drawing(LineEnd::Lf);
    ASSERT_EQ(Import(file, "平面図.kvd"), 1);
    EXPECT_EQ(Page()->GetName(), cp932::FromUtf8("平面図"));
    ASSERT_EQ(Import(file, "plan\xF0\x9F\x98\x80.kvd"), 1);
    const std::string defaultName = Page()->GetName();
    EXPECT_FALSE(defaultName.empty());
    EXPECT_EQ(defaultName.find('?'), std::string::npos);
}

TEST_F(CorvaneImport, RecordsBecomeTheShapesTheirFieldsDescribe) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::function<void(CCadObject*)> check;
    } cases[] = {
        {"ellipse without x radius",
         {"ELLIPSE", "\t3 4 0 5 0 0 0 16777216"},
         [](CCadObject* shape) {
             ASSERT_EQ(TypeOf(shape), kTypeLine);
             const auto line = DataOf<LineShapeData>(shape);
             EXPECT_DOUBLE_EQ(line.p0.x, 3);
             EXPECT_DOUBLE_EQ(line.p0.y, 9);
             EXPECT_DOUBLE_EQ(line.p1.y, -1);
         }},
        {"size with coinciding measured points",
         {"SIZE", "\t5 8 5 8 5 5 5 5 5 5 0 0 0 0 0 16777216", "\tF", "\t2 1 1 1 1 0 3", "\t0", ""},
         [](CCadObject* shape) {
             const auto size = DataOf<SizeShapeData>(shape);
             EXPECT_NEAR(size.v0.x, 0, 1e-12);
             EXPECT_NEAR(size.v0.y, 1, 1e-12);
             EXPECT_NEAR(size.leg0, 3, 1e-12);
         }},
        {"angle through 0 degrees",
         {"ANGLE",
          "\t0 0 5 6.10865238198015 0.174532925199433 6.19591884457987 0 0 0 0 0 "
          "16777216",
          "\tF", "\t2 1 1 1 1 0 3", "\t0", ""},
         [](CCadObject* shape) { EXPECT_NEAR(DataOf<AngleShapeData>(shape).textPos, 0.25, 1e-9); }},
        {"angle 30 to 90",
         {"ANGLE",
          "\t0 0 5 0.523598775598299 1.5707963267949 1.0471975511966 0 0 0 0 0 "
          "16777216",
          "\tF", "\t2 1 1 1 1 0 3", "\t0", ""},
         [](CCadObject* shape) { EXPECT_NEAR(DataOf<AngleShapeData>(shape).textPos, 0.5, 1e-9); }},
        {"angle without sweep",
         {"ANGLE", "\t0 0 5 1 1 2 0 0 0 0 0 16777216", "\tF", "\t2 1 1 1 1 0 3", "\t0", ""},
         [](CCadObject* shape) { EXPECT_EQ(DataOf<AngleShapeData>(shape).textPos, 0); }},
        {"radius 0",
         {"RADIUS", "\t0 0 0 0 2 0 0 0 0 0 16777216", "\tF", "\t2 1 1 1 1 0 3", "\t0", ""},
         [](CCadObject* shape) { EXPECT_EQ(DataOf<CircleDimensionData>(shape).textPos, 0); }},
        {"mark of size 2",
         {"MARK", "\t1 1 2"},
         [](CCadObject* shape) {
             const auto style = StyleOf<MarkStyleData>(shape, PROP_MARK_STYLE);
             EXPECT_EQ(style.code, 1);
             EXPECT_NEAR(style.radius, 2.82842712, 1e-9);
             EXPECT_EQ(static_cast<uint32_t>(kvd::GetInt(shape, PROP_LINE_COLOR, 0)),
                       kvd::kAuxColorFirst);
         }},
        {"polygon flag 3",
         {"POLYGON", "\t0 0 0 16777216 3 0 3 0 3", "\t3 0 0 1 0 0 1"},
         [](CCadObject* shape) { EXPECT_EQ(kvd::Query(shape, OBJPI_GET_CLOSED), 1); }},
        {"polygon flag 2",
         {"POLYGON", "\t0 0 0 16777216 2 0 3 0 3", "\t3 0 0 1 0 0 1"},
         [](CCadObject* shape) { EXPECT_EQ(kvd::Query(shape, OBJPI_GET_CLOSED), 0); }},
        {"line type 9",
         {"LINE", "\t0 0 1 1 0 9 0 0 3 0 3"},
         [](CCadObject* shape) { EXPECT_EQ(kvd::GetInt(shape, PROP_LINE_STYLE, -1), 0); }},
        {"auxiliary line type",
         {"LINE", "\t0 0 1 1 255 129 0 0 3 0 3"},
         [](CCadObject* shape) {
             EXPECT_EQ(static_cast<uint32_t>(kvd::GetInt(shape, PROP_LINE_COLOR, 0)),
                       kvd::kAuxColorFirst);
             EXPECT_NE(kvd::GetInt(shape, PROP_LINE_STYLE, 0), 0);
         }},
        {"linear gradation",
         {"CIRCLE", "\t0 0 1 0 0 0 G 1 0.5 2 255 65280"},
         [](CCadObject* shape) {
             const auto face = StyleOf<FaceColorRecord>(shape, PROP_FACE_COLOR);
             EXPECT_EQ(face.kind, kFaceKindGradation);
             EXPECT_NEAR(face.angle, 28.64788975654116, 1e-9);
             EXPECT_EQ(face.color, 255u);
             EXPECT_EQ(face.endColor, 65280u);
         }},
        {"fan",
         {"FAN", "\t0 0 3 0 1.5707963267949 0 0 0 255"},
         [](CCadObject* shape) {
             ASSERT_EQ(TypeOf(shape), kTypeArc);
             EXPECT_EQ(DataOf<ArcShapeData>(shape).flag & 1, 1);
         }},
    };
    for (LineEnd end : kLineEnds)
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(row.name) + " " + kvdtest::LineEndName(end));
            ASSERT_EQ(ImportRecords(row.lines, end), 1);
            const auto shapes = LastLayerShapes();
            ASSERT_EQ(shapes.size(), 1u);
            row.check(shapes[0]);
            EXPECT_TRUE(m_shown.empty());
        }
}

TEST_F(CorvaneImport, BitmapRecordsAdoptOnlyImagesThatFitTheirBlocks) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> header;
        std::vector<std::uint8_t> bits;
        bool made;
    } cases[] = {
        {"2 x 2 of 24 bits", kvdtest::SmallDibHeader(), kvdtest::SmallDibBits(), true},
        {"bits too short", kvdtest::SmallDibHeader(), std::vector<std::uint8_t>(15), false},
        {"header too short", std::vector<std::uint8_t>(20, 40), kvdtest::SmallDibBits(), false},
        {"bit count 7", kvdtest::SmallDibHeader(2, 2, 7), kvdtest::SmallDibBits(), false},
        {"palette missing", kvdtest::SmallDibHeader(2, 2, 8), kvdtest::SmallDibBits(), false},
    };
    for (LineEnd end : kLineEnds)
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(row.name) + " " + kvdtest::LineEndName(end));
            KvdBuilder file = KvdBuilder::Drawing(end);
            file.Layer("B", 2).Add("BITMAP").Data("1 2 3 4");
            file.Block(std::vector<std::uint8_t>(14), BlockForm::Base64);
            file.Block(row.header, BlockForm::Base64).Block(row.bits, BlockForm::Compressed);
            file.Add("MARK").Data("0 0 1").Add("[EOF]");
            ASSERT_EQ(Import(file), 1);
            const auto shapes = LastLayerShapes();
            ASSERT_EQ(shapes.size(), row.made ? 2u : 1u);
            if (!row.made)
                continue;
            PluginDibBlocks blocks{};
            ASSERT_EQ(kvd::Query(shapes[0], OBJPI_BITMAP_GET_DIB, &blocks), 1);
            BITMAPINFOHEADER info{};
            std::memcpy(&info, blocks.header.bytes, sizeof info);
            EXPECT_EQ(info.biWidth, 2);
            EXPECT_EQ(info.biHeight, 2);
            EXPECT_EQ(info.biBitCount, 24);
            std::free(blocks.header.bytes);
            std::free(blocks.bits.bytes);
            const auto data = DataOf<BitmapShapeData>(shapes[0]);
            EXPECT_DOUBLE_EQ(data.width, 3);
        }
}

TEST_F(CorvaneImport, ANonNumberInAnyFieldDropsOnlyItsRecord) {
    for (const auto& record : kvdtest::SampleRecords()) {
        std::vector<std::string> tokens;
        std::string first = record[1].substr(1);
        for (std::size_t start = 0, end; start < first.size(); start = end + 1) {
            end = first.find(' ', start);
            if (end == std::string::npos)
                end = first.size();
            tokens.push_back(first.substr(start, end - start));
        }
        for (std::size_t field = 0; field < tokens.size(); ++field) {
            if (tokens[field] == "G")
                continue;
            std::vector<std::string> broken = tokens;
            broken[field] = "x";
            std::string line = "\t";
            for (std::size_t i = 0; i < broken.size(); ++i)
                line += (i ? " " : "") + broken[i];
            std::vector<std::string> lines = record;
            lines[1] = line;
            lines.insert(lines.end(), {"MARK", "\t0 0 1"});
            SCOPED_TRACE(record[0] + " field " + std::to_string(field));
            m_shown.clear();
            ASSERT_EQ(ImportRecords(lines, LineEnd::CrLf, 100), 1);
            const auto shapes = LastLayerShapes();
            ASSERT_FALSE(shapes.empty());
            EXPECT_EQ(TypeOf(shapes.back()), kTypeMark);
            // TEXT and MULTITEXT keep defaults for a short tail of their line.
            if (shapes.size() == 1) {
                ASSERT_EQ(m_shown.size(), 1u);
                EXPECT_NE(m_shown[0].find(" 1 "), std::string::npos) << m_shown[0];
                EXPECT_NE(m_shown[0].find(" 7 "), std::string::npos) << m_shown[0];
            }
        }
    }
}

TEST_F(CorvaneImport, DamagedFilesFailWithTheirLineOrDropTheirRecords) {
    std::string nested;
    for (int i = 0; i < 10000; ++i)
        nested += "GROUP\n\t1\n";
    // Each case fails the file, naming its line, or drops records, counting them and naming
    // the first one's line; both tell the user once. A file of which no record could be read
    // opens nothing.
    const struct {
        const char* name;
        std::string body;
        int result;
    } cases[] = {
        {"layer count 10^9", "[LAYER]\n\tL\n\t7\n\t1000000000\nMARK\n\t0 0 x\n", 0},
        {"point count 10^9", "[LAYER]\n\tL\n\t7\n\t1\nPOLYGON\n\t0 0 0 0 2 0 3 0 3\n\t1000000000\n",
         0},
        {"text lines 10^9",
         "[LAYER]\n\tL\n\t7\n\t1\nTEXT\n\t0 0 1 1 1 0 0 0 0 0\n\tF\n\t1000000000\n\ta\n", 1},
        {"group members 10^9",
         "[LAYER]\n\tL\n\t7\n\t1\nGROUP\n\t1000000000\nMARK\n\t0 0 x\nMARK\n\t0 0 1\n", 1},
        {"block size 2^31 - 1",
         "[LAYER]\n\tL\n\t7\n\t1\nOLE2\n\t0 0 1 1\n\t2147483647 BASE64 1\n\tAAAA\n", 0},
        {"10000 nested groups", "[LAYER]\n\tL\n\t7\n\t1\n" + nested, 0},
        {"coordinates beyond any length after scaling",
         "[PAPER]\n\tA4\n\tx\n\t297 210\n\t1:1\n\t1e300\n\t1 "
         "6\n[LAYER]\n\tL\n\t7\n\t2\nLINE\n\t1e300 0 1 "
         "1 0 0 0 0 3 0 3\nMARK\n\t0 0 1\n",
         1},
        {"a keyword without its data and line end last",
         "[LAYER]\n\tL\n\t7\n\t2\nMARK\n\t0 0 1\nLINE", 1},
        {"corrupt compressed block",
         "[LAYER]\n\tL\n\t7\n\t1\nOLE2\n\t0 0 1 1\n\t100 BASE64 1\n\teJzLSM3JyVco\n", 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        m_shown.clear();
        const std::string path = WriteInput("$$CorvaneText$$\n1\n" + row.body, "damaged.kvd");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(kvd::ImportDrawing(path), row.result);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_NE(m_shown[0].find("行目"), std::string::npos);
    }
}

TEST_F(CorvaneImport, AFullDrawingCutAtEveryLineNeverBreaksTheReader) {
    for (LineEnd end : kLineEnds) {
        const KvdBuilder file = kvdtest::FullDrawing(end);
        m_shown.clear();
        ASSERT_EQ(Import(file), 1);
        EXPECT_TRUE(m_shown.empty()) << m_shown.front();
        EXPECT_EQ(LastLayerShapes().size(), kvdtest::SampleRecords().size() + 2);
        for (std::size_t lines = 0; lines < file.LineCount(); ++lines) {
            SCOPED_TRACE(lines);
            const int result = kvd::ImportDrawing(WriteInput(file.Bytes(lines), "cut.kvd"));
            EXPECT_EQ(result, lines == 0 ? 0 : result);
        }
    }
}

namespace {

// The bytes of an OLE object's data.
std::vector<std::uint8_t> OleBytes(CCadObject* shape) {
    PluginMemoryBlock block{};
    if (!kvd::Query(shape, OBJPI_OLE_GET_DATA, &block) || !block.bytes)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(block.bytes);
    std::vector<std::uint8_t> data(bytes, bytes + block.size);
    std::free(block.bytes);
    return data;
}

void ExpectWholeCircle(CCadObject* shape, double radius) {
    ASSERT_EQ(TypeOf(shape), kTypeCircle);
    EXPECT_DOUBLE_EQ(DataOf<EllipseRecord>(shape).radius, radius);
}

void ExpectArc(CCadObject* shape, double start, double end) {
    ASSERT_EQ(TypeOf(shape), kTypeArc);
    const auto arc = DataOf<ArcShapeData>(shape);
    EXPECT_NEAR(arc.start, start, 1e-9);
    EXPECT_NEAR(arc.end, end, 1e-9);
}

} // namespace

// Hand-made files, which seed the fuzz target too: each is read as the format means it.
TEST_F(CorvaneImport, HandMadeFilesReadAsTheFormatMeansThem) {
    const struct {
        const char* file;
        std::vector<std::string> message; // the parts of the one message, none for silence
        std::function<void(const std::vector<CCadObject*>&)> check;
    } cases[] = {
        // A base64 line and a hexadecimal line each hold a character that is no digit of
        // theirs: it reads as 0, the drawing opens and the user hears of both lines at once.
        {"block-stray-characters.kvd",
         {"バイナリデータの 2 行", "0 として読みました", "最初は 10 行目"},
         [](const std::vector<CCadObject*>& shapes) {
             ASSERT_EQ(shapes.size(), 3u);
             EXPECT_EQ(OleBytes(shapes[0]),
                       (std::vector<std::uint8_t>{'A', 0x40, 0x03, 'D', 'E', 'F'}));
             EXPECT_EQ(OleBytes(shapes[1]), (std::vector<std::uint8_t>{'A', 'B', 0x03, 'D'}));
             EXPECT_EQ(TypeOf(shapes[2]), kTypeLine);
         }},
        // Arcs of one and of two whole turns, and a pie of one, are whole circles; an arc
        // whose ends are one angle in the file too stays an arc without sweep.
        {"arc-whole-turns.kvd",
         {},
         [](const std::vector<CCadObject*>& shapes) {
             ASSERT_EQ(shapes.size(), 5u);
             ExpectWholeCircle(shapes[0], 10);
             ExpectWholeCircle(shapes[1], 5);
             EXPECT_EQ(StyleOf<FaceColorRecord>(shapes[1], PROP_FACE_COLOR).color, 255u);
             ExpectArc(shapes[2], 57.29577951308232, 57.29577951308232);
             ExpectArc(shapes[3], 0, 90);
             ExpectWholeCircle(shapes[4], 5);
             EXPECT_DOUBLE_EQ(DataOf<EllipseRecord>(shapes[4]).centre.x, 80);
         }},
    };
    const std::filesystem::path seeds =
        std::filesystem::path(BRIVEL_TEST_DATA_DIR) / "fuzz" / "corvane" / "seeds";
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file);
        m_shown.clear();
        ASSERT_EQ(kvd::ImportDrawing((seeds / row.file).string()), 1);
        ASSERT_EQ(m_shown.size(), row.message.empty() ? 0u : 1u);
        for (const std::string& part : row.message)
            EXPECT_NE(m_shown[0].find(part), std::string::npos) << m_shown[0];
        row.check(LastLayerShapes());
    }
}

// Hand-made files with one damaged binary block among sound records, a record of a keyword the
// format does not have, and the forms of other writers and of damage that our writer never
// makes: keyword lines indented, headers in lower case, records outside a layer's own lines or
// after an unlisted header in it, a layer count that cannot be read, texts whose line count
// runs past their lines. Every record that can be read comes in on its layer, and the one
// message counts exactly those that could not, each kind with the line where the first stands.
TEST_F(CorvaneImport, ADamagedOrUnknownRecordCostsOnlyItself) {
    constexpr char kDamaged[] = "壊れたバイナリデータを含む 1 個のレコードを読み飛ばしました";
    constexpr int kLine = kTypeLine;
    const struct {
        const char* file;
        std::vector<std::vector<int>> layers; // the types of each layer's shapes, in order
        std::string message;                  // empty: none
    } cases[] = {
        {"damaged-zlib-stream.kvd",
         {{kLine, kLine}},
         std::string(kDamaged) + "(最初は 12 行目: 圧縮されたバイナリブロックが壊れています)"},
        {"damaged-stray-in-compressed.kvd",
         {{kLine, kLine}},
         std::string(kDamaged) + "(最初は 17 行目: 圧縮されたバイナリブロックが壊れています)"},
        {"damaged-block-short.kvd",
         {{kLine, kLine, kTypeCircle}},
         std::string(kDamaged) + "(最初は 13 行目: バイナリブロックが途中で終わっています)"},
        {"damaged-block-long.kvd",
         {{kLine, kLine}},
         std::string(kDamaged) + "(最初は 12 行目: バイナリブロックの大きさが合いません)"},
        {"damaged-member-in-group.kvd",
         {{kTypeGroup, kLine}},
         std::string(kDamaged) + "(最初は 17 行目: バイナリブロックが途中で終わっています)"},
        {"unknown-keyword-between.kvd",
         {{kLine, kLine, kLine}},
         "知らないキーワードの 1 個のレコードを読み飛ばしました(最初は 23 行目の「BOGUS」)"},
        {"keywords-indented.kvd", {{kLine, kTypeCircle, kTypeMark, kTypeText, kTypeGroup}}, ""},
        {"layer-header-lower-case.kvd", {{kLine, kLine}, {kLine}}, ""},
        {"records-before-first-layer.kvd", {{kLine, kTypeCircle}, {kLine}}, ""},
        {"records-after-unknown-header.kvd",
         {{kLine, kLine, kLine}, {kLine}},
         "レイヤーのレコード数に足りない 1 "
         "個のレコードがファイルにありません(最初はレイヤー「L」)"},
        {"layer-count-unreadable.kvd", {{kLine, kLine}, {kLine, kLine}, {kLine}}, ""},
        {"text-count-past-lines.kvd",
         {{kTypeText, kLine, kTypeMultiText, kLine, kTypeSize, kLine, kLine, kLine, kTypeText}},
         "読めない数値を含む 2 個のレコードを読み飛ばしました(最初は 33 行目)\n"
         "テキストの行が行数に足りない 4 個のレコードを、ある行だけで読み込みました(最初は 7 "
         "行目)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file);
        ASSERT_EQ(ImportMalformed(row.file), 1);
        EXPECT_EQ(m_shown, Shown(row.message));
        std::vector<std::vector<int>> layers;
        for (CCadLayer* layer : Layers()) {
            layers.emplace_back();
            for (CCadObject* shape : Shapes(layer))
                layers.back().push_back(TypeOf(shape));
        }
        EXPECT_EQ(layers, row.layers);
        const auto last = Layers().empty() ? std::vector<CCadObject*>() : LastLayerShapes();
        if (!last.empty() && TypeOf(last.front()) == kTypeGroup)
            EXPECT_EQ(kvd::Query(last.front(), OBJPI_GROUP_COUNT), 1);
    }
}

namespace {

// The text a shape shows.
std::string ShownText(CCadObject* shape) {
    const intptr_t size = kvd::Query(shape, OBJPI_GET_SHOWN_TEXT, nullptr, 0);
    std::string text(static_cast<std::size_t>(std::max<intptr_t>(size, 1)), '\0');
    kvd::Query(shape, OBJPI_GET_SHOWN_TEXT, text.data(), size);
    text.resize(std::strlen(text.c_str()));
    return text;
}

} // namespace

// A text whose count runs past its lines ends at the next record or header: it holds the lines
// it has, less the empty line the format puts after a record's text, and an empty line in the
// file is a text line without its lead byte rather than the end of the line before the next.
TEST_F(CorvaneImport, ATextShortOfItsLineCountEndsAtTheNextRecord) {
    ASSERT_EQ(ImportMalformed("text-count-past-lines.kvd"), 1);
    std::vector<std::string> texts;
    for (CCadObject* shape : LastLayerShapes())
        if (TypeOf(shape) != kTypeLine)
            texts.push_back(ShownText(shape));
    EXPECT_EQ(texts, (std::vector<std::string>{"abc", "ab\ncd", "10", "last"}));

    KvdBuilder file = KvdBuilder::Drawing(LineEnd::CrLf);
    file.Layer("L", 2).Add("TEXT").Data("1 1 4 -2 2.5 0 0 0 0 0 0 0 0 16777216").Data("F");
    file.Data("3").Data("a").Add("").Data("c").Add("").Add("MARK").Data("0 0 1").Add("[EOF]");
    m_shown.clear();
    ASSERT_EQ(Import(file), 1);
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    const auto shapes = LastLayerShapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(ShownText(shapes[0]), "a\n\nc");
    EXPECT_EQ(TypeOf(shapes[1]), kTypeMark);
}

namespace {

// The shapes of a layer as the tests see them: texts with what they show, groups with how many
// members they hold, other shapes by kind.
std::vector<std::string> Described(const std::vector<CCadObject*>& shapes) {
    std::vector<std::string> described;
    for (CCadObject* shape : shapes) {
        switch (TypeOf(shape)) {
        case kTypeText:
            described.push_back("TEXT " + ShownText(shape));
            break;
        case kTypeGroup:
            described.push_back("GROUP of " + std::to_string(kvd::Query(shape, OBJPI_GROUP_COUNT)));
            break;
        case kTypeLine:
            described.push_back("LINE");
            break;
        default:
            described.push_back("type " + std::to_string(TypeOf(shape)));
        }
    }
    return described;
}

} // namespace

// Texts and groups whose counts disagree with the lines that follow lose nothing without a word:
// a text short of its count ends at the next record, indented or not (the file found by fuzzing,
// beside its control); lines past a text's count are its lines; records past a group's member
// count before its closing line are its members; and a line of data that belongs to no record
// is counted. Each row stands beside one that differs in one value, and the end message is
// given whole.
TEST_F(CorvaneImport, CountsThatDisagreeWithTheirLinesLoseNothingWithoutAWord) {
    const std::vector<std::string>& kText = kTextHead;
    const std::vector<std::string> kLine = {"LINE", "\t10 0 10 5 0 0 0 0 3 0 3"};
    const auto join = Concat;
    const struct {
        const char* what;
        const char* file; // of tests/data/fuzz/corvane/malformed, else the lines
        std::vector<std::string> lines;
        int layerCount;
        std::vector<std::string> shapes;
        std::string message; // empty: none
    } cases[] = {
        {"text count 2 before an indented record",
         "text-count-2-swallows-indented-record.kvd",
         {},
         2,
         {"TEXT abc", "LINE"},
         "テキストの行が行数に足りない 1 個のレコードを、ある行だけで読み込みました(最初は 7 "
         "行目)"},
        {"text count 1 before an indented record",
         "control-count-right-indented-record.kvd",
         {},
         2,
         {"TEXT abc", "LINE"},
         ""},
        {"a text line that reads like a keyword",
         nullptr,
         join({kText, {"\t2", "\tabc", "\tLINE"}, kLine}),
         2,
         {"TEXT abc\nLINE", "LINE"},
         ""},
        {"text count 1 of two lines",
         nullptr,
         join({kText, {"\t1", "\tabc", "\tdef"}, kLine}),
         2,
         {"TEXT abc\ndef", "LINE"},
         "テキストの行が行数より多い 1 個のレコードを、すべての行で読み込みました(最初は 7 "
         "行目)"},
        {"text count 2 of two lines",
         nullptr,
         join({kText, {"\t2", "\tabc", "\tdef"}, kLine}),
         2,
         {"TEXT abc\ndef", "LINE"},
         ""},
        {"group count 1 of two members",
         nullptr,
         join({{"GROUP", "\t1"}, kLine, kLine, {"0"}}),
         1,
         {"GROUP of 2"},
         "グループのメンバー数を超える 1 個のレコードもグループに読み込みました(最初は 11 "
         "行目)"},
        {"group count 2 of two members",
         nullptr,
         join({{"GROUP", "\t2"}, kLine, kLine, {"0"}}),
         1,
         {"GROUP of 2"},
         ""},
        {"group count 1 without its closing line",
         nullptr,
         join({{"GROUP", "\t1"}, kLine, kLine}),
         2,
         {"GROUP of 1", "LINE"},
         ""},
        {"a line of data after a record",
         nullptr,
         join({kLine, {"\t5 5 1"}, kLine}),
         2,
         {"LINE", "LINE"},
         "どのレコードにも属さない 1 行を読み飛ばしました(最初は 9 行目)"},
        {"a line of data among the layer's own, before its first record",
         nullptr,
         join({{"\t5 5 1"}, kLine, kLine}),
         2,
         {"LINE", "LINE"},
         ""},
        {"an OLE2 record whose block has an unknown form",
         nullptr,
         join({{"OLE2", "\t0 0 1 1", "\t3 UUENCODE", "\tQUJD"}, kLine}),
         2,
         {"LINE"},
         "図形にできない 1 個のレコードを読み飛ばしました(最初は 7 行目)"},
        {"an OLE2 record whose block is base64",
         nullptr,
         join({{"OLE2", "\t0 0 1 1", "\t3 BASE64 0", "\tQUJD"}, kLine}),
         2,
         {"type " + std::to_string(kTypeOle), "LINE"},
         ""},
        {"a line of data after a record left out",
         nullptr,
         join({{"BOGUS", "\t5 5 1"}, kLine}),
         2,
         {"LINE"},
         "知らないキーワードの 1 個のレコードを読み飛ばしました(最初は 7 行目の「BOGUS」)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        m_shown.clear();
        if (row.file)
            ASSERT_EQ(ImportMalformed(row.file), 1);
        else
            ASSERT_EQ(ImportRecords(row.lines, LineEnd::Lf, row.layerCount), 1);
        EXPECT_EQ(m_shown, Shown(row.message));
        EXPECT_EQ(Described(LastLayerShapes()), row.shapes);
    }
}

// Records after as many as the layer's count gives (three LINE records under a count of 2, two
// under a count of 0) still belong to the layer up to the next section header: they are read,
// and the user hears how many, where the first one stands and on which layer.
TEST_F(CorvaneImport, RecordsPastTheLayerCountAreReadAndCounted) {
    constexpr char kRead[] = "レイヤーのレコード数を超える ";
    const struct {
        const char* file;
        std::size_t lines;
        std::string message;
    } cases[] = {
        {"layer-count-short.kvd", 3,
         std::string(kRead) + "1 個のレコードも読み込みました(最初は 25 行目、レイヤー「L」)"},
        {"layer-count-zero.kvd", 2,
         std::string(kRead) + "2 個のレコードも読み込みました(最初は 21 行目、レイヤー「L」)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file);
        ASSERT_EQ(ImportMalformed(row.file), 1);
        EXPECT_EQ(m_shown, std::vector<std::string>{row.message});
        const auto shapes = LastLayerShapes();
        ASSERT_EQ(shapes.size(), row.lines);
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            ASSERT_EQ(TypeOf(shapes[i]), kTypeLine);
            EXPECT_DOUBLE_EQ(DataOf<LineShapeData>(shapes[i]).p0.x, 10.0 * i);
        }
    }
    // An unknown record among them counts as a record of the layer, and is named as such.
    KvdBuilder file = KvdBuilder::Drawing(LineEnd::Lf);
    file.Layer("M", 1).Add("MARK").Data("0 0 1").Add("BOGUS").Add("MARK").Data("1 1 1");
    file.Layer("N", 1).Add("MARK").Data("2 2 1").Add("[EOF]");
    m_shown.clear();
    ASSERT_EQ(Import(file), 1);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find("知らないキーワードの 1 個"), std::string::npos) << m_shown[0];
    EXPECT_NE(m_shown[0].find(std::string(kRead) + "1 個"), std::string::npos) << m_shown[0];
    EXPECT_NE(m_shown[0].find("レイヤー「M」"), std::string::npos) << m_shown[0];
    const auto layers = Layers();
    ASSERT_GE(layers.size(), 2u);
    EXPECT_EQ(Shapes(layers[layers.size() - 2]).size(), 2u);
    EXPECT_EQ(Shapes(layers.back()).size(), 1u);
}

// A layer whose records end before its count, at the next layer or at the end of a file cut
// short (with or without [EOF]), brings what it has and the user hears how many are missing.
// A text short of its count at the end of the file ends there as at the next record, also
// when it is the file's only record.
TEST_F(CorvaneImport, RecordsAndTextsMissingAtTheEndAreCounted) {
    constexpr char kMissing[] = "レイヤーのレコード数に足りない ";
    constexpr char kShortText[] =
        "テキストの行が行数に足りない 1 個のレコードを、ある行だけで読み込みました(最初は ";
    const std::vector<std::string> kLine = {"LINE", "\t0 0 10 5 0 0 0 0 3 0 3"};
    const std::vector<std::string>& kText = kTextHead;
    const auto lines = Concat;
    const struct {
        const char* what;
        std::vector<std::string> lines; // after the magic and version lines
        bool withFinalLineEnd;
        std::vector<std::size_t> shapes; // per layer
        std::vector<std::string> texts;
        std::string message; // empty: none
    } cases[] = {
        {"a layer of 40 with 2 records, then [EOF]",
         lines({{"[LAYER]", "\tL", "\t7", "\t40"}, kLine, kLine, {"[EOF]"}}),
         true,
         {2},
         {},
         std::string(kMissing) + "38 個のレコードがファイルにありません(最初はレイヤー「L」)"},
        {"the same cut short without [EOF]",
         lines({{"[LAYER]", "\tL", "\t7", "\t40"}, kLine, kLine}),
         false,
         {2},
         {},
         std::string(kMissing) + "38 個のレコードがファイルにありません(最初はレイヤー「L」)"},
        {"a layer of 2 with 2 records",
         lines({{"[LAYER]", "\tL", "\t7", "\t2"}, kLine, kLine}),
         true,
         {2},
         {},
         ""},
        {"two short layers",
         lines({{"[LAYER]", "\tA", "\t7", "\t3"}, kLine, {"[LAYER]", "\tB", "\t7", "\t2"}, kLine}),
         true,
         {1, 1},
         {},
         std::string(kMissing) + "3 個のレコードがファイルにありません(最初はレイヤー「A」)"},
        {"a short text, the only record, without [EOF]",
         lines({{"[LAYER]", "\tL", "\t7", "\t1"}, kText, {"\t3", "\tabc"}}),
         true,
         {1},
         {"abc"},
         std::string(kShortText) + "7 行目)"},
        {"the same without a final line end",
         lines({{"[LAYER]", "\tL", "\t7", "\t1"}, kText, {"\t3", "\tabc"}}),
         false,
         {1},
         {"abc"},
         std::string(kShortText) + "7 行目)"},
        {"a short text after a line, its count the last line",
         lines({{"[LAYER]", "\tL", "\t7", "\t2"}, kLine, kText, {"\t2"}}),
         false,
         {2},
         {""},
         std::string(kShortText) + "9 行目)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        std::string bytes = Join(row.lines);
        bytes = "$$CorvaneText$$\n1\n" +
                (row.withFinalLineEnd ? bytes : bytes.substr(0, bytes.size() - 1));
        m_shown.clear();
        ASSERT_EQ(kvd::ImportDrawing(WriteInput(bytes, "short.kvd")), 1);
        EXPECT_EQ(m_shown, Shown(row.message));
        const auto layers = Layers();
        ASSERT_GE(layers.size(), row.shapes.size());
        std::vector<std::size_t> counts;
        std::vector<std::string> texts;
        for (std::size_t i = layers.size() - row.shapes.size(); i < layers.size(); ++i) {
            counts.push_back(Shapes(layers[i]).size());
            for (CCadObject* shape : Shapes(layers[i]))
                if (TypeOf(shape) == kTypeText)
                    texts.push_back(ShownText(shape));
        }
        EXPECT_EQ(counts, row.shapes);
        EXPECT_EQ(texts, row.texts);
    }
}

// A label's or a balloon's text is followed by its font, style and leader: a text count that is
// too high or too low costs neither the record nor the next one. The text holds its lines, and
// the user hears of the count, as for any text.
TEST_F(CorvaneImport, LabelsAndBalloonsWithWrongTextCountsKeepTheirLines) {
    const std::vector<std::string> kLabelHead = {"LABEL", "\t0 0 0 1 2.5 16777216"};
    const std::vector<std::string> kBalloonHead = {"BALLOON", "\t0 0 0 1 2.5 16777216", "\t5 10"};
    const std::vector<std::string> kLabelTail = {"\t1", "\tMS Gothic", "\t3.5 0 1 0",
                                                 "\t2", "\t0 0",       "\t10 10"};
    const std::vector<std::string> kBalloonTail = {"\t1", "\tMS Gothic", "\t3.5 0 0",
                                                   "\t2", "\t0 0",       "\t10 10"};
    const std::vector<std::string> kLine = {"LINE", "\t0 0 10 5 0 0 0 0 3 0 3"};
    const std::string kLong =
        "テキストの行が行数より多い 1 個のレコードを、すべての行で読み込みました(最初は 7 行目)";
    const std::string kShort =
        "テキストの行が行数に足りない 1 個のレコードを、ある行だけで読み込みました(最初は 7 "
        "行目)";
    const struct {
        int count;
        std::string message;
    } counts[] = {{2, ""}, {1, kLong}, {0, kLong}, {3, kShort}, {5, kShort}};
    for (const bool balloon : {false, true}) {
        for (const auto& row : counts) {
            SCOPED_TRACE(std::string(balloon ? "BALLOON" : "LABEL") + " of count " +
                         std::to_string(row.count));
            std::vector<std::string> lines = balloon ? kBalloonHead : kLabelHead;
            for (const std::string& line :
                 {"\t" + std::to_string(row.count), std::string("\tab"), std::string("\tcd")})
                lines.push_back(line);
            for (const std::string& line : balloon ? kBalloonTail : kLabelTail)
                lines.push_back(line);
            lines.insert(lines.end(), kLine.begin(), kLine.end());
            m_shown.clear();
            ASSERT_EQ(ImportRecords(lines, LineEnd::Lf, 2), 1);
            EXPECT_EQ(m_shown, Shown(row.message));
            const auto shapes = LastLayerShapes();
            ASSERT_EQ(shapes.size(), 2u);
            EXPECT_EQ(TypeOf(shapes[0]), balloon ? kTypeBalloon : kTypeLabel);
            EXPECT_EQ(ShownText(shapes[0]), "ab\ncd");
            EXPECT_EQ(kvd::Query(shapes[0], OBJPI_VERTEX_COUNT), 2);
            EXPECT_EQ(TypeOf(shapes[1]), kTypeLine);
        }
    }
}

// Layer names longer than the host takes are cut at a character boundary, a double-byte
// character never split, and counted; two layers whose cut names are the same stay two, each
// with its own records.
TEST_F(CorvaneImport, LongLayerNamesAreCutAtACharacterAndCounted) {
    // Names of that many bytes ending in a double-byte character: "あ" repeated, after one
    // "L" for an odd length; last stands in the place of the last "あ".
    const auto name = [](std::size_t bytes, const std::string& last = "\x82\xa0") {
        std::string text(bytes % 2, 'L');
        while (text.size() + 2 < bytes)
            text += "\x82\xa0";
        return text + last;
    };
    const struct {
        std::size_t bytes;
        std::string kept;
        std::string message;
    } cases[] = {
        {255, name(255), ""},
        {256, name(254), "255 バイトを超えるため切り詰めたレイヤー名: 2件"},
        {300, name(254), "255 バイトを超えるため切り詰めたレイヤー名: 2件"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.bytes);
        KvdBuilder file = KvdBuilder::Drawing(LineEnd::Lf);
        file.Layer(name(row.bytes), 1).Add("MARK").Data("0 0 1");
        file.Layer(name(row.bytes, "\x82\xa2"), 2).Add("MARK").Data("1 1 1").Add("MARK");
        file.Data("2 2 1").Add("[EOF]");
        m_shown.clear();
        ASSERT_EQ(Import(file), 1);
        EXPECT_EQ(m_shown, Shown(row.message));
        const auto layers = Layers();
        ASSERT_GE(layers.size(), 2u);
        CCadLayer* first = layers[layers.size() - 2];
        CCadLayer* second = layers.back();
        EXPECT_EQ(first->GetName(), row.kept);
        EXPECT_NE(second->GetName(), first->GetName());
        if (row.bytes <= 255)
            EXPECT_EQ(second->GetName(), name(row.bytes, "\x82\xa2"));
        EXPECT_EQ(Shapes(first).size(), 1u);
        EXPECT_EQ(Shapes(second).size(), 2u);
    }
}

// A file with both kinds of damage that a read goes past tells of both in one message.
TEST_F(CorvaneImport, DroppedRecordsAndStrayCharactersMakeOneMessage) {
    KvdBuilder file = KvdBuilder::Drawing(LineEnd::CrLf);
    file.Layer("L", 2).Add("MARK").Data("0 0 x").Add("OLE2").Data("0 0 1 1");
    file.Data("3 BASE64 0").Data("QU#D").Add("[EOF]");
    ASSERT_EQ(Import(file), 1);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find("1 個のレコード"), std::string::npos) << m_shown[0];
    EXPECT_NE(m_shown[0].find("バイナリデータの 1 行"), std::string::npos) << m_shown[0];
    EXPECT_EQ(LastLayerShapes().size(), 1u);
}

// A layer whose name line is empty keeps its flags and records.
TEST_F(CorvaneImport, AnEmptyLayerNameLineIsTheName) {
    KvdBuilder file = KvdBuilder::Drawing(LineEnd::CrLf);
    file.Add("[LAYER]").Data("").Data("7").Data("1").Add("MARK").Data("0 0 1").Add("[EOF]");
    ASSERT_EQ(Import(file), 1);
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    EXPECT_EQ(LastLayerShapes().size(), 1u);
}

class CorvanePartsImport : public CorvaneImport {
protected:
    void SetUp() override {
        CorvaneImport::SetUp();
        CBrivelDoc::SetPartsFilePrompt([this](CBrivelDoc::PartsFileDialog, std::string& path) {
            path = FilePath("library" + std::to_string(m_libraries++) + ".bpt");
            return true;
        });
    }
    void TearDown() override {
        CBrivelDoc::SetPartsFilePrompt(nullptr);
        CorvaneImport::TearDown();
    }
    int m_libraries = 0;
};

TEST_F(CorvanePartsImport, PartsFilesAddAGroupWithOnePartPerSection) {
    for (LineEnd end : kLineEnds) {
        SCOPED_TRACE(kvdtest::LineEndName(end));
        const int groups = m_document.GetPartsGroupCount();
        KvdBuilder file = KvdBuilder::Parts(end, 2);
        file.Add("# parts").Add("").Add("[NAME]").Data("Bolts").Add("[SIZE]").Data("10 10");
        file.Add("[PARTS]").Data("first").Data("0 2").Add("CIRCLE").Data("4 6 2 0 0 0 16777216");
        file.Add("[PARTS]").Data("second").Data("0").Add("LINE").Data("0 0 10 2 0 0 0 0 3 0 3");
        file.Add("[EOF]");
        ASSERT_EQ(kvd::ImportParts(WriteInput(file.Bytes(), "bolts.kvp")), 1);
        ASSERT_EQ(m_document.GetPartsGroupCount(), groups + 1);
        const CPartsGroup* group = m_document.GetPartsGroup(groups);
        ASSERT_EQ(group->GetCount(), 2);
        const CObjectPtr<CCadParts> first = group->GetParts(0);
        EXPECT_EQ(first->GetName(), "first");
        EXPECT_DOUBLE_EQ(first->GetScale(), 2);
        // The centre of the circle around (4, 6) on the part's paper at 2:1.
        EXPECT_NEAR(first->GetInsertionPoint().x, 8, 1e-9);
        EXPECT_NEAR(first->GetInsertionPoint().y, 12, 1e-9);
        const CObjectPtr<CCadParts> second = group->GetParts(1);
        EXPECT_DOUBLE_EQ(second->GetScale(), 1);
        EXPECT_NEAR(second->GetInsertionPoint().x, 5, 1e-9);
        EXPECT_NEAR(second->GetInsertionPoint().y, 1, 1e-9);
        EXPECT_TRUE(m_shown.empty());
    }
}

TEST_F(CorvanePartsImport, AFileWithoutNameOrSizeStillGivesItsParts) {
    KvdBuilder file = KvdBuilder::Parts(LineEnd::CrLf, 1);
    file.Add("[PARTS]").Data("only").Data("0 1").Add("MARK").Data("1 1 1").Add("[EOF]");
    ASSERT_EQ(kvd::ImportParts(WriteInput(file.Bytes(), "plain.kvp")), 1);
    ASSERT_EQ(m_document.GetPartsGroupCount(), 1);
    EXPECT_EQ(m_document.GetPartsGroup(0)->GetCount(), 1);
}

// A part is read as on a sheet of its own scale: imported with a 1:1 or a 1:100 sheet current,
// a parts file gives the same parts, texts included, the same base points and the same icons.
TEST_F(CorvanePartsImport, PartsAreTheSameWhateverSheetIsCurrent) {
    KvdBuilder file = KvdBuilder::Parts(LineEnd::Lf);
    file.Add("[NAME]").Data("Signs");
    file.Add("[PARTS]").Data("plate").Data("0 1").Add("LINE").Data("0 0 8 12 0 0 0 0 3 0 3");
    file.Add("TEXT").Data("1 1 4 -2 2.5 0 0 0 0 0 0 0 0 16777216").Data("MS Gothic");
    file.Data("1").Data("abc");
    file.Add("[PARTS]").Data("large").Data("0 2").Add("CIRCLE").Data("4 6 2 0 0 0 16777216");
    file.Add("[EOF]");
    const std::string path = WriteInput(file.Bytes(), "signs.kvp");
    std::vector<const CPartsGroup*> imported;
    for (const double numerator : {1.0, -100.0}) {
        m_document.GetCurrentSheet()->SetPaperScale(CPaperScaleInfo("", numerator));
        const int groups = m_document.GetPartsGroupCount();
        ASSERT_EQ(kvd::ImportParts(path), 1);
        ASSERT_EQ(m_document.GetPartsGroupCount(), groups + 1);
        imported.push_back(m_document.GetPartsGroup(groups));
        ASSERT_EQ(imported.back()->GetCount(), 2);
    }
    for (int index = 0; index < 2; ++index) {
        const CObjectPtr<CCadParts> first = imported[0]->GetParts(index);
        const CObjectPtr<CCadParts> second = imported[1]->GetParts(index);
        SCOPED_TRACE(first->GetName());
        EXPECT_EQ(second->GetShapeText(), first->GetShapeText());
        EXPECT_DOUBLE_EQ(second->GetScale(), first->GetScale());
        EXPECT_NEAR(second->GetInsertionPoint().x, first->GetInsertionPoint().x, 1e-9);
        EXPECT_NEAR(second->GetInsertionPoint().y, first->GetInsertionPoint().y, 1e-9);
        const QRect whole(0, 0, kPartsIconSize, kPartsIconSize);
        ASSERT_TRUE(first->GetIcon() && second->GetIcon());
        EXPECT_EQ(second->GetIcon()->ToImage(whole), first->GetIcon()->ToImage(whole));
    }
    // The circle of radius 2 around (4, 6) at 2:1: its centre on that paper, and a picture of
    // it 8 mm across, about the icon's size, not a dot.
    const CObjectPtr<CCadParts> large = imported[1]->GetParts(1);
    EXPECT_NEAR(large->GetInsertionPoint().x, 8, 1e-9);
    EXPECT_NEAR(large->GetInsertionPoint().y, 12, 1e-9);
    const QImage icon = large->GetIcon()->ToImage(QRect(0, 0, kPartsIconSize, kPartsIconSize));
    int dark = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            dark += qGray(icon.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 2 * kPartsIconSize);
}

// A Cancel of the host's library question ends the import there: the open library takes no
// part, nothing more is asked, the reader says nothing and answers that the user cancelled.
TEST_F(CorvanePartsImport, ACancelledLibraryQuestionEndsTheImport) {
    KvdBuilder named = KvdBuilder::Parts(LineEnd::Lf);
    named.Add("[NAME]").Data("Bolts");
    KvdBuilder plain = KvdBuilder::Parts(LineEnd::Lf);
    for (KvdBuilder* file : {&named, &plain}) {
        for (const char* part : {"first", "second", "third"})
            file->Add("[PARTS]").Data(part).Data("0 1").Add("LINE").Data("0 0 1 1 0 0 0 0 3 0 3");
        file->Add("UNKNOWN").Add("[EOF]");
    }
    int asked = 0;
    CBrivelDoc::SetPartsFilePrompt([&asked](CBrivelDoc::PartsFileDialog, std::string&) {
        ++asked;
        return false;
    });
    ASSERT_EQ(kvd::ImportParts(WriteInput(plain.Bytes(), "plain.kvp")), kPartsImportCancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_document.GetPartsGroupCount(), 0);

    const std::string open = FilePath("open.bvp");
    ASSERT_EQ(m_document.AddPartsGroup(m_document.OpenPartsGroup(open, "open", true), false), 1);
    const std::string openBytes = ReadFile(open);
    asked = 0;
    ASSERT_EQ(kvd::ImportParts(WriteInput(named.Bytes(), "named.kvp")), kPartsImportCancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_document.GetPartsGroupCount(), 1);
    EXPECT_EQ(m_document.GetPartsGroup(0)->GetCount(), 0);
    EXPECT_EQ(ReadFile(open), openBytes);
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
}

namespace {

// A part as the tests see it: its name and the types of its group's members, or of its one
// shape.
struct Part {
    std::string name;
    std::vector<int> types;
    bool operator==(const Part&) const = default;
};

void PrintTo(const Part& part, std::ostream* out) {
    *out << part.name << " {";
    for (const int type : part.types)
        *out << " " << type;
    *out << " }";
}

} // namespace

// Hand-made parts files: every record under a [PARTS] header is the part's, several making a
// group, records before the first part make one named after the file, and a record that cannot
// be read, or of a keyword the format does not have, costs only itself: the one message counts
// them with the line where the first stands.
TEST_F(CorvanePartsImport, EveryRecordThatCanBeReadComesInAsAPart) {
    const struct {
        const char* file;
        std::vector<Part> parts;
        std::string message; // empty: none
    } cases[] = {
        {"parts-several-records.kvp",
         {{"first", {kTypeLine, kTypeCircle, kTypeMark}}, {"second", {kTypeLine}}},
         ""},
        {"parts-records-before-first.kvp",
         {{"parts-records-before-first", {kTypeLine, kTypeCircle, kTypeMark}},
          {"only", {kTypeLine}}},
         ""},
        {"parts-record-unreadable.kvp",
         {{"third", {kTypeMark}}},
         "読めない数値を含む 2 個のレコードを読み飛ばしました(最初は 10 行目)"},
        {"parts-unknown-keyword.kvp",
         {{"first", {kTypeLine, kTypeLine}}, {"second", {kTypeLine}}},
         "知らないキーワードの 2 個のレコードを読み飛ばしました(最初は 8 行目の「BOGUS」)"},
        // A name longer than the host takes comes in cut, and is named; the control's fits.
        {"part-name-256-bytes.kvp",
         {{std::string(255, 'P'), {kTypeLine}}, {"b", {kTypeLine}}},
         "255 バイトを超える 1 個の名前を切り詰めて読み込みました(最初は 6 行目)"},
        {"control-part-name-255-bytes.kvp",
         {{std::string(255, 'P'), {kTypeLine}}, {"b", {kTypeLine}}},
         ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file);
        const int groups = m_document.GetPartsGroupCount();
        m_shown.clear();
        ASSERT_EQ(kvd::ImportParts(MalformedPath(row.file)), 1);
        EXPECT_EQ(m_shown, Shown(row.message));
        ASSERT_EQ(m_document.GetPartsGroupCount(), groups + 1);
        const CPartsGroup* group = m_document.GetPartsGroup(groups);
        std::vector<Part> parts;
        for (int i = 0; i < group->GetCount(); ++i) {
            const CObjectPtr<CCadParts> part = group->GetParts(i);
            const CObjectPtr<CCadShape> shape = part->CreateShape(&m_document);
            ASSERT_TRUE(shape);
            parts.push_back({part->GetName(), {}});
            if (TypeOf(shape.Get()) != kTypeGroup) {
                parts.back().types.push_back(TypeOf(shape.Get()));
                continue;
            }
            for (int k = 0; k < kvd::Query(shape.Get(), OBJPI_GROUP_COUNT); ++k)
                parts.back().types.push_back(TypeOf(reinterpret_cast<CCadObject*>(
                    kvd::Query(shape.Get(), OBJPI_GROUP_GET, nullptr, k))));
        }
        EXPECT_EQ(parts, row.parts);
    }
}

// Names are cut at a character boundary: a double-byte character that would stand across the
// host's 255 bytes is left out whole, in the name of the group and of a part alike.
TEST_F(CorvanePartsImport, ALongNameIsCutBeforeADoubleByteCharacter) {
    const std::string kA = "\x82\xa0"; // "あ" in CP932
    const std::string kLong = std::string(254, 'P') + kA + "Q";
    KvdBuilder file = KvdBuilder::Parts(LineEnd::Lf);
    file.Add("[NAME]").Data(kLong).Add("[PARTS]").Data(kLong).Data("0 1");
    file.Add("LINE").Data("0 0 1 1 0 0 0 0 3 0 3").Add("[EOF]");
    const int groups = m_document.GetPartsGroupCount();
    ASSERT_EQ(kvd::ImportParts(WriteInput(file.Bytes(), "long.kvp")), 1);
    EXPECT_EQ(m_shown,
              std::vector<std::string>{
                  "255 バイトを超える 2 個の名前を切り詰めて読み込みました(最初は 4 行目)"});
    // The group is made under its cut name (the host names it after the file it is kept in).
    ASSERT_EQ(m_document.GetPartsGroupCount(), groups + 1);
    const CPartsGroup* group = m_document.GetPartsGroup(groups);
    ASSERT_EQ(group->GetCount(), 1);
    EXPECT_EQ(group->GetParts(0)->GetName(), std::string(254, 'P'));
}

// A file the reader does not take imports nothing and says which and why, as the host says
// nothing after a parts import. The files found by fuzzing stand beside their control.
TEST_F(CorvanePartsImport, RefusedPartsFilesAreNamedWithTheReason) {
    const std::string kNotParts =
        "は、1 行目が $$CorvanePart$$ ではないため、Corvane の部品ファイルとして読み込めません。";
    const auto version = [](int refused) {
        return "は、版 " + std::to_string(refused) +
               " のため読み込めません(読み込めるのは版 2 まで)。";
    };
    const struct {
        std::string name;
        std::string bytes; // empty: the file of the fuzz findings of that name
        int imported;
        std::string reason; // after the file's name; empty: no message
    } cases[] = {
        {"v2", KvdBuilder::Parts(LineEnd::Lf, 2).Add("[NAME]").Data("V").Add("[EOF]").Bytes(), 1,
         ""},
        {"v3", KvdBuilder::Parts(LineEnd::Lf, 3).Add("[NAME]").Data("V").Add("[EOF]").Bytes(), 0,
         version(3)},
        {"drawing", Join({"$$CorvaneText$$", "1"}), 0, kNotParts},
        {"no-version", Join({"$$CorvanePart$$", "x"}), 0,
         "は、2 行目の版が読めないため、読み込めません。"},
        {"control-version-2", "", 1, ""},
        {"no-magic-imports-nothing-without-a-word", "", 0, kNotParts},
        {"version-3-imports-nothing-without-a-word", "", 0, version(3)},
        {"fuzz-version-4-imports-nothing-without-a-word", "", 0, version(4)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        m_shown.clear();
        const std::string path = row.bytes.empty() ? MalformedPath((row.name + ".kvp").c_str())
                                                   : WriteInput(row.bytes, row.name + ".kvp");
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(kvd::ImportParts(path), row.imported);
        EXPECT_EQ(m_shown,
                  Shown(row.reason.empty() ? "" : "部品ファイル「" + row.name + "」" + row.reason));
    }
}
