#include "JwcExport.h"

#include "Cp932Text.h"
#include "ExportRange.h"
#include "FitTally.h"
#include "HostText.h"
#include "ImportNames.h"
#include "JwcEncoder.h"
#include "PluginFrame.h"
#include "SafeFileWriter.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace quenby {
namespace {

using jwc::DrawingImage;

constexpr double kFileUnitsPerLongSide = 518;
constexpr int kMaxScaleDenominator = 30000;
constexpr std::uint32_t kHostColourFlag = 0x01000000; // colour words of the host's palette
constexpr std::uint32_t kAuxiliaryColourFlag = 0x02000000;
constexpr int kExplodeMask = 0x100024;
constexpr int kMaxLineStyles = 1000;
constexpr double kAngleUnits = 65536; // per degree
constexpr std::uint32_t kFullTurnUnits = 360 * 65536;
constexpr double kFlatnessUnits = 10000;
constexpr char kFileType[] = "JWC";
constexpr char kSaveCaption[] = "JWCファイル書き込み";

// Paper long sides and their codes, smallest first.
constexpr struct {
    double longSide;
    int code;
} kPapers[] = {{297, 4},   {420, 3},   {594, 2},   {841, 1},     {1189, 0},    {1682, 20},
               {2378, 30}, {3364, 40}, {4756, 50}, {10000, 100}, {50000, 500}, {100000, 1000}};
constexpr double kPaperFitMargin = 1.1;

// Pens of the eight colour corners, by (red > 128) * 2 + (blue > 128) + (green > 128) * 4.
constexpr std::uint8_t kCornerPens[8] = {2, 6, 2, 5, 3, 1, 4, 2};

// Nearest text heights of types 1 to 10.
constexpr double kTextHeights[] = {2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};

bool g_failAfterFirstBlock = false;

// Copies the shape's data block into the record; false when the shape gives none.
template <class Block>
bool ReadBlock(CCadObject* shape, Block& block) {
    return CC_ObjectParametersInfo(shape, OBJPI_GET_DATA, &block, sizeof block) != 0;
}

// 0 (solid) or 1 to 7: the pattern most like the dashes.
int MatchLineType(const std::vector<double>& dashes) {
    if (dashes.empty())
        return 0;
    int best = 0;
    double bestSimilarity = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (int index = 0; index < int(std::size(jwc::kDashPatterns)); ++index) {
        const auto& pattern = jwc::kDashPatterns[index].lengths;
        const std::size_t b = dashes.size();
        const std::size_t k = jwc::kDashPatterns[index].count;
        const std::size_t n = std::max(b, k);
        double dot = 0, s = 0, p = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double dash = std::abs(dashes[j % b]);
            dot += dash * pattern[j % k];
            s += dash * dash;
            p += pattern[j % k] * pattern[j % k];
        }
        s = std::sqrt(s);
        p = std::sqrt(p);
        if (s == 0)
            continue;
        const double similarity = dot / (s * p);
        const double distance = std::abs(s - p);
        if ((similarity > bestSimilarity && !CC_FLOAT_EQ(similarity, bestSimilarity)) ||
            (CC_FLOAT_EQ(similarity, bestSimilarity) && distance < bestDistance)) {
            best = index + 1;
            bestSimilarity = similarity;
            bestDistance = distance;
        }
    }
    return best;
}

std::uint8_t PenOfColour(std::uint32_t colour) {
    if (colour >= kHostColourFlag)
        return 2;
    const int red = colour & 0xFF;
    const int green = (colour >> 8) & 0xFF;
    const int blue = (colour >> 16) & 0xFF;
    return kCornerPens[(red > 128 ? 2 : 0) + (blue > 128 ? 1 : 0) + (green > 128 ? 4 : 0)];
}

bool IsAuxiliary(std::uint32_t colour) {
    return colour >= kAuxiliaryColourFlag && colour < kAuxiliaryColourFlag + kHostColourFlag;
}

bool IsHostPalette(std::uint32_t colour) {
    return colour >= kHostColourFlag && colour < kAuxiliaryColourFlag;
}

// The angle in [0, 360) as the nearest whole 1/65536 degree, a whole turn wrapped to 0;
// nothing for an angle that is not finite, which has no direction to write.
std::optional<std::uint32_t> AngleValue(double degrees) {
    if (!std::isfinite(degrees))
        return std::nullopt;
    const std::optional<std::uint32_t> units =
        export_range::Round<std::uint32_t>(CC_NormalizeAngle(degrees) * kAngleUnits);
    if (!units)
        return std::nullopt;
    return *units % kFullTurnUnits;
}

// An ellipse as the circle record holds it. The flatness field keeps the ratio of the second
// semi-axis to the radius times 10000 in 16 bits, so an ellipse whose second semi-axis is the
// longer one is written the other way round: that axis becomes the radius and the ratio its
// inverse, the tilt turns by 90 degrees and an arc's parameters by -90 degrees, which
// describes the same points. The ratio so stays within 0 to 1, to four decimals.
struct RecordEllipse {
    double radius, flatness, tilt, start, end;
};

RecordEllipse RecordForm(const EllipseRecord& ellipse, double start, double end) {
    if (ellipse.flatness <= 1)
        return {ellipse.radius, ellipse.flatness, ellipse.angle, start, end};
    return {ellipse.radius * ellipse.flatness, 1 / ellipse.flatness, ellipse.angle + 90, start - 90,
            end - 90};
}

// The start and end of an arc; equal values would make the whole ellipse, so an arc whose two
// ends fall on one value ends one unit later.
std::optional<std::pair<std::uint32_t, std::uint32_t>> ArcAngleValues(double start, double end) {
    const std::optional<std::uint32_t> first = AngleValue(start);
    const std::optional<std::uint32_t> last = AngleValue(end);
    if (!first || !last)
        return std::nullopt;
    return std::pair(*first, *last == *first ? (*first + 1) % kFullTurnUnits : *last);
}

// The window the save's messages belong to: the program's main window.
QWidget* SaveWindow() {
    return reinterpret_cast<QWidget*>(CC_GetMainWindow());
}

// Tells the user that a value of a shape of that type does not fit the file.
void ReportUnfitShape(int type) {
    QMessageBox::warning(SaveWindow(), QString::fromUtf8(kSaveCaption),
                         QString::fromStdString(export_range::OutOfRangeMessage(type, kFileType)));
}

// Tells the user, once the file is saved, what it was saved without or merged to fit.
void TellLeftOut(const std::string& message) {
    if (!message.empty())
        QMessageBox::information(SaveWindow(), QString::fromUtf8(kSaveCaption),
                                 QString::fromStdString(message));
}

std::optional<PropValue> Property(CCadObject* shape, int index) {
    PropValue value;
    if (!CC_ObjectParametersInfo(shape, OBJPI_GET_PROPERTY, &value, index))
        return std::nullopt;
    return value;
}

// The paper-scale factor of a sheet, 1 for one that is no factor.
double SheetFactor(void* sheet) {
    double factor = 1;
    CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(sheet), OBJPI_GET_SCALE_FACTOR, &factor,
                            0);
    return std::isfinite(factor) && factor > 0 ? factor : 1;
}

// The name of the element at index of a list the host passes, in brackets (UTF-8).
std::string QuotedName(const char* const* names, int index) {
    const char* name = names ? names[index] : nullptr;
    return "「" + cp932::ToUtf8(name ? name : "") + "」";
}

// The scale value written for a sheet of factor x: n for x at most 1, else the real 1/x.
int ScaleDenominator(double factor) {
    const double inverse = 1 / factor;
    if (inverse >= kMaxScaleDenominator)
        return kMaxScaleDenominator;
    int n = std::max(1, static_cast<int>(std::floor(inverse)) - 1);
    while (!CC_FLOAT_GE(n, inverse) && n < kMaxScaleDenominator)
        ++n;
    return n;
}

class JwcWriter {
public:
    JwcWriter() {
        for (int index = 0; index < kMaxLineStyles; ++index) {
            auto* style = reinterpret_cast<CCadObject*>(
                CC_DocumentParametersInfo(DOCPI_GET_LINE_STYLE, nullptr, index));
            if (!style)
                break;
            const intptr_t count = CC_ObjectParametersInfo(style, OBJPI_GET_DASHES, nullptr, 0);
            std::vector<double> dashes(static_cast<std::size_t>(std::max<intptr_t>(count, 0)));
            if (!dashes.empty())
                CC_ObjectParametersInfo(style, OBJPI_GET_DASHES, dashes.data(),
                                        static_cast<intptr_t>(dashes.size()));
            m_lineTypes.push_back(static_cast<std::uint8_t>(1 + MatchLineType(dashes)));
        }
    }

    // Opens the temporary file and writes block 1: a PLUGIN_STATUS_* value.
    int Begin(const PluginExportBegin& begin) {
        if (!begin.path2 && !begin.path)
            return PLUGIN_STATUS_OPEN_FAILED;
        m_file = std::make_unique<SafeFileWriter>(begin.path2 ? begin.path2 : begin.path);
        if (!m_file->IsOpen())
            return PLUGIN_STATUS_OPEN_FAILED;
        if (!ChooseScales(begin))
            return PLUGIN_STATUS_WRITE_FAILED;
        ChoosePaper();
        CountMerged(begin);
        for (int i = 0; i < begin.layerCount && i < jwc::kLayersPerGroup; ++i)
            m_layerNames.emplace_back(begin.layerNames && begin.layerNames[i] ? begin.layerNames[i]
                                                                              : "");
        for (int i = 0; i < begin.sheetCount && i < jwc::kGroupCount; ++i)
            m_image.groupNames[i] =
                begin.sheetNames && begin.sheetNames[i] ? begin.sheetNames[i] : "";
        const std::string block = jwc::EncodeFirstBlock(m_image.realScales);
        m_file->Stream().write(block.data(), static_cast<std::streamsize>(block.size()));
        if (g_failAfterFirstBlock)
            m_file->Stream().setstate(std::ios::badbit);
        return m_file->Stream() ? PLUGIN_STATUS_OK : PLUGIN_STATUS_WRITE_FAILED;
    }

    // Collects the sheet's shapes: a PLUGIN_STATUS_* value. A shape with a value that the file
    // cannot hold ends the export, and the user is told which kind of shape it was.
    int WriteSheet(const PluginExportSheet& sheet, int group) {
        m_group = group;
        // A sheet that shares the last layer group keeps its lengths at the group's scale.
        m_lengthRatio = m_factors[std::min<std::size_t>(group, m_factors.size() - 1)] /
                        SheetFactor(sheet.sheet);
        int index = 0;
        for (CCadObject* layer = reinterpret_cast<CCadObject*>(sheet.firstLayer); layer;
             layer = reinterpret_cast<CCadObject*>(
                 CC_ObjectParametersInfo(layer, OBJPI_NEXT_LAYER, nullptr, 0))) {
            const auto layerByte = static_cast<std::uint8_t>(group * jwc::kLayersPerGroup + index);
            if (index < int(m_layerNames.size()))
                m_image.layerNames[layerByte] = m_layerNames[index];
            if (!WriteLayer(layer, layerByte))
                return PLUGIN_STATUS_WRITE_FAILED;
            index = std::min(index + 1, jwc::kLayersPerGroup - 1);
        }
        return PLUGIN_STATUS_OK;
    }

    // Writes the rest and replaces the target: a PLUGIN_STATUS_* value.
    int End() {
        std::string body;
        if (!jwc::EncodeBody(m_image, body))
            return PLUGIN_STATUS_WRITE_FAILED;
        m_file->Stream().write(body.data(), static_cast<std::streamsize>(body.size()));
        return m_file->Commit() ? PLUGIN_STATUS_OK : PLUGIN_STATUS_WRITE_FAILED;
    }

    void Abandon() {
        if (m_file)
            m_file->Abandon();
    }

    // What the file was written without, and what was merged to fit it, for the user (UTF-8);
    // empty when neither.
    std::string EndMessage() const {
        std::string message = m_leftOut.Message("次の図形は JWC ファイルに書き込めませんでした");
        if (const std::string fitted = m_fitted.Message(fit_tally::kFittedOnExport);
            !fitted.empty())
            message += (message.empty() ? "" : "\n") + fitted;
        return message;
    }

private:
    // The scale values of the sheets; false when one is a real scale too small for a float,
    // which would read back as no scale at all.
    bool ChooseScales(const PluginExportBegin& begin) {
        std::vector<double>& factors = m_factors;
        factors.clear();
        for (int i = 0; begin.sheets && i < begin.sheetCount; ++i)
            factors.push_back(SheetFactor(begin.sheets[i]));
        if (factors.empty())
            factors.push_back(1);
        m_image.realScales =
            std::any_of(factors.begin(), factors.end(), [](double factor) { return factor > 1; });
        const auto value = [&](double factor) {
            return m_image.realScales ? 1 / factor : double(ScaleDenominator(factor));
        };
        m_image.headerScale = value(factors.front());
        for (int group = 0; group < jwc::kGroupCount; ++group)
            m_image.groupScales[group] =
                value(factors[std::min<std::size_t>(group, factors.size() - 1)]);
        return std::all_of(factors.begin(), factors.end(), [&](double factor) {
            const std::optional<float> scale = export_range::ToFloat(value(factor));
            return scale && *scale > 0;
        });
    }

    // The file has 16 layer groups of 16 layers: the sheets after the 16th share the last
    // group, and the layers after the 16th the last layer of each group.
    void CountMerged(const PluginExportBegin& begin) {
        const int last = jwc::kGroupCount - 1;
        if (begin.sheetCount > jwc::kGroupCount)
            m_fitted.Count("シート" + QuotedName(begin.sheetNames, last) +
                               "のレイヤーグループにまとめたシート(長さはそのまま)",
                           begin.sheetCount - jwc::kGroupCount);
        if (begin.layerCount > jwc::kLayersPerGroup)
            m_fitted.Count("レイヤー" + QuotedName(begin.layerNames, jwc::kLayersPerGroup - 1) +
                               "にまとめたレイヤー",
                           begin.layerCount - jwc::kLayersPerGroup);
    }

    // The paper code from the long side of the paper, whichever way it is turned.
    void ChoosePaper() {
        double size[2] = {420, 297};
        CC_DocumentParametersInfo(DOCPI_GET_PAPER_SIZE, size, 0);
        const double longSide = std::max(size[0], size[1]);
        double chosen = 420;
        m_image.paperCode = 3;
        for (const auto& paper : kPapers) {
            if (longSide < paper.longSide * kPaperFitMargin) {
                chosen = paper.longSide;
                m_image.paperCode = paper.code;
                break;
            }
        }
        m_unit = kFileUnitsPerLongSide / chosen;
    }

    // False, with the user told, when a shape of the layer does not fit the file.
    bool WriteLayer(CCadObject* layer, std::uint8_t layerByte) {
        for (auto* shape = reinterpret_cast<CCadObject*>(
                 CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
             shape; shape = reinterpret_cast<CCadObject*>(
                        CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0))) {
            CCadObject* parts = CC_CreateObject(kTypeShapeArray, nullptr, 0);
            if (!parts)
                continue;
            CC_ObjectParametersInfo(shape, OBJPI_EXPLODE, parts, kExplodeMask);
            const intptr_t count = CC_ObjectParametersInfo(parts, OBJPI_ARRAY_COUNT, nullptr, 0);
            // A shape the host breaks into nothing the file can hold (a bitmap) is left out.
            if (count <= 0)
                m_leftOut.Count(export_range::ShapeKindName(
                    static_cast<int>(CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0))));
            bool fits = true;
            for (intptr_t i = 0; i < count && fits; ++i) {
                CCadObject* part = nullptr;
                if (!CC_ObjectParametersInfo(parts, OBJPI_ARRAY_GET, &part, i))
                    break;
                fits = WriteShape(part, layerByte);
            }
            CC_ReleaseObject(parts);
            if (!fits) {
                ReportUnfitShape(
                    static_cast<int>(CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0)));
                return false;
            }
        }
        return true;
    }

    // Adds the records of a simple shape; false when one of its values does not fit its field.
    // Shapes of other kinds are left out.
    bool WriteShape(CCadObject* shape, std::uint8_t layer) {
        if (!shape)
            return true;
        const int type =
            static_cast<int>(CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0));
        switch (type) {
        case kTypeLine: {
            LineShapeData line;
            return !ReadBlock(shape, line) || AddLine(shape, line, layer);
        }
        case kTypeCircle: {
            EllipseRecord circle;
            return !ReadBlock(shape, circle) || AddCircle(shape, circle, nullptr, layer);
        }
        case kTypeArc: {
            ArcShapeData arc;
            return !ReadBlock(shape, arc) || AddCircle(shape, arc.ellipse, &arc, layer);
        }
        case kTypeText:
            return AddText(shape, layer);
        case kTypeMark: {
            MarkShapeData mark;
            return !ReadBlock(shape, mark) || AddMark(shape, mark, layer);
        }
        default:
            m_leftOut.Count(export_range::ShapeKindName(type));
            return true;
        }
    }

    // A point in file units; nothing when a coordinate does not fit a float.
    std::optional<std::pair<float, float>> Convert(CFloatPoint point) const {
        const std::optional<float> x = export_range::ToFloat(point.x * m_unit * m_lengthRatio);
        const std::optional<float> y = export_range::ToFloat(point.y * m_unit * m_lengthRatio);
        if (!x || !y)
            return std::nullopt;
        return std::pair(*x, *y);
    }

    // {line type, pen} of a shape.
    std::pair<std::uint8_t, std::uint8_t> LineAttributes(CCadObject* shape) const {
        const std::optional<PropValue> colour = Property(shape, PROP_LINE_COLOR);
        if (!colour)
            return {1, 1};
        const auto word = static_cast<std::uint32_t>(colour->GetInt());
        if (IsAuxiliary(word))
            return {jwc::kAuxiliaryLineType, 1};
        const std::optional<PropValue> style = Property(shape, PROP_LINE_STYLE);
        const int index = style ? style->GetInt() : 0;
        const std::uint8_t lineType =
            index >= 0 && index < int(m_lineTypes.size()) ? m_lineTypes[index] : 1;
        return {lineType, PenOfColour(word)};
    }

    bool AddLine(CCadObject* shape, const LineShapeData& block, std::uint8_t layer) {
        const auto start = Convert(block.p0);
        const auto end = Convert(block.p1);
        if (!start || !end)
            return false;
        jwc::LineRecord line;
        std::tie(line.x1, line.y1) = *start;
        std::tie(line.x2, line.y2) = *end;
        std::tie(line.lineType, line.pen) = LineAttributes(shape);
        line.layer = layer;
        m_image.shapes.lines.push_back(line);
        return true;
    }

    // A circle or an ellipse, or with arc an arc of it.
    bool AddCircle(CCadObject* shape, const EllipseRecord& ellipse, const ArcShapeData* arc,
                   std::uint8_t layer) {
        const RecordEllipse form = RecordForm(ellipse, arc ? arc->start : 0, arc ? arc->end : 0);
        const auto centre = Convert(ellipse.centre);
        const std::optional<float> radius =
            export_range::ToFloat(form.radius * m_unit * m_lengthRatio);
        const std::optional<std::uint16_t> flatness =
            export_range::Round<std::uint16_t>(form.flatness * kFlatnessUnits);
        const std::optional<std::uint32_t> tilt = AngleValue(form.tilt);
        const auto ends = arc ? ArcAngleValues(form.start, form.end) : std::pair(0u, 0u);
        if (!centre || !radius || !flatness || !tilt || !ends)
            return false;
        jwc::CircleRecord circle;
        std::tie(circle.cx, circle.cy) = *centre;
        circle.radius = *radius;
        circle.flatness = *flatness;
        circle.tilt = *tilt;
        std::tie(circle.start, circle.end) = *ends;
        std::tie(circle.lineType, circle.pen) = LineAttributes(shape);
        circle.layer = layer;
        m_image.shapes.circles.push_back(circle);
        return true;
    }

    bool AddMark(CCadObject* shape, const MarkShapeData& mark, std::uint8_t layer) {
        const std::optional<PropValue> colour = Property(shape, PROP_LINE_COLOR);
        const auto word = colour ? static_cast<std::uint32_t>(colour->GetInt()) : 0u;
        if (IsHostPalette(word))
            return true;
        const auto position = Convert(mark.position);
        if (!position)
            return false;
        const auto [x, y] = *position;
        // The file has room for 100 markers; the others keep their place as points.
        if (IsAuxiliary(word) && m_image.markers.size() < std::size_t(jwc::kMaxMarkers)) {
            m_image.markers.push_back({x, y, layer});
            return true;
        }
        m_image.shapes.points.push_back(
            {x, y, layer, IsAuxiliary(word) ? std::uint8_t(1) : PenOfColour(word)});
        return true;
    }

    std::uint8_t TextType(CCadObject* shape) const {
        const std::optional<PropValue> height = Property(shape, PROP_FONT_HEIGHT);
        double pair[2] = {0, height ? height->GetDouble() * m_lengthRatio : 0};
        CC_DocumentParametersInfo(DOCPI_PAPER_TO_FIXED, pair, 2);
        int nearest = 0;
        for (int i = 1; i < int(std::size(kTextHeights)); ++i)
            if (std::abs(kTextHeights[i] - pair[1]) < std::abs(kTextHeights[nearest] - pair[1]))
                nearest = i;
        return static_cast<std::uint8_t>(nearest + 1);
    }

    // A text, or false when its base line does not fit or its bytes would end past what the
    // 16-bit text offsets reach. A text with nothing to show (a balloon's without a text, an
    // empty one from another program's file) is left out and counted: readers refuse a file
    // with an empty text and a base line of no length.
    bool AddText(CCadObject* shape, std::uint8_t layer) {
        std::string text = host_text::ShownText(shape);
        if (text.empty()) {
            m_leftOut.Count("文字列が空の文字");
            return true;
        }
        TextLayoutParams layout{};
        layout.size = sizeof layout;
        if (!CC_ObjectParametersInfo(shape, OBJPI_GET_TEXT_LAYOUT, &layout, 0))
            return true;
        const CFloatPoint origin = layout.boxOrigin;
        const CFloatPoint textPoint = layout.textPoint;
        const CFloatPoint boxSize = layout.boxSize;
        const double angle = layout.angle;
        const bool vertical = layout.vertical != 0;
        // The base line is the foot of the box, turned with the text; a vertical text's box
        // turns a further -90 degrees, so its base line runs down the column's left edge.
        double radians = CC_DegToRad(angle) - (vertical ? std::numbers::pi / 2 : 0);
        CFloatPoint start = origin;
        CFloatPoint end(origin.x + boxSize.x, origin.y);
        start.RotateAround(textPoint, radians);
        end.RotateAround(textPoint, radians);
        const auto first = Convert(start);
        const auto last = Convert(end);
        const std::size_t textBytes = m_textBytes + text.size() + 1;
        if (!first || !last || textBytes > jwc::kMaxTextAreaSize)
            return false;
        m_textBytes = textBytes;
        jwc::TextRecord record;
        std::tie(record.x1, record.y1) = *first;
        std::tie(record.x2, record.y2) = *last;
        record.type = TextType(shape);
        record.layer = layer;
        record.flags = vertical ? jwc::kVerticalFlag : 0;
        record.text = std::move(text);
        m_image.shapes.texts.push_back(std::move(record));
        return true;
    }

    std::unique_ptr<SafeFileWriter> m_file;
    DrawingImage m_image;
    std::vector<std::uint8_t> m_lineTypes; // by host line style
    std::vector<std::string> m_layerNames;
    double m_unit = kFileUnitsPerLongSide / 420;
    std::size_t m_textBytes = 0; // of the texts so far, each with its zero byte
    int m_group = 0;
    std::vector<double> m_factors; // the paper-scale factor of each sheet, at least one
    // Paper lengths of the sheet being written, to those at its layer group's scale.
    double m_lengthRatio = 1;
    fit_tally::Tally m_leftOut; // shapes the file cannot hold, by kind
    fit_tally::Tally m_fitted;  // what was merged to fit the file
};

std::unique_ptr<JwcWriter> g_writer;
int g_groupCounter = 0;

int StatusOf(intptr_t param) {
    return param ? *reinterpret_cast<int*>(param) : PLUGIN_STATUS_OK;
}

} // namespace

void SetFailAfterFirstBlockForTest(bool fail) {
    g_failAfterFirstBlock = fail;
}

intptr_t JwcExportCallback(int message, void* data, intptr_t param) {
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return plugin_frame::DescribeFilter(data, "jwc", "JWC file");
    case PLUGIN_MSG_EXPORT_QUERY:
        if (!data)
            return 0;
        static_cast<PluginExportQuery*>(data)->kind = PLUGIN_EXPORT_SHAPES;
        return 1;
    case PLUGIN_MSG_EXPORT_BEGIN: {
        g_writer = std::make_unique<JwcWriter>();
        g_groupCounter = 0;
        const int status = data ? g_writer->Begin(*static_cast<PluginExportBegin*>(data))
                                : PLUGIN_STATUS_OPEN_FAILED;
        if (status != PLUGIN_STATUS_OK)
            plugin_frame::SetStatus(param, status);
        return 1;
    }
    case PLUGIN_MSG_EXPORT_SHEET:
        if (g_writer && data && StatusOf(param) == PLUGIN_STATUS_OK) {
            const int status =
                g_writer->WriteSheet(*static_cast<PluginExportSheet*>(data), g_groupCounter);
            if (status != PLUGIN_STATUS_OK)
                plugin_frame::SetStatus(param, status);
        }
        g_groupCounter = std::min(g_groupCounter + 1, jwc::kGroupCount - 1);
        return 1;
    case PLUGIN_MSG_EXPORT_END:
        if (g_writer) {
            if (StatusOf(param) == PLUGIN_STATUS_OK) {
                const int status = g_writer->End();
                if (status != PLUGIN_STATUS_OK)
                    plugin_frame::SetStatus(param, status);
                else
                    TellLeftOut(g_writer->EndMessage());
            }
            g_writer->Abandon();
            g_writer.reset();
        }
        return 1;
    default:
        return 0;
    }
}

} // namespace quenby
