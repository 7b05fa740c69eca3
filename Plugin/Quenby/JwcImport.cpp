#include "JwcImport.h"

#include "Cp932Text.h"
#include "ImportNames.h"
#include "JwcParser.h"
#include "JwcSettings.h"
#include "PluginFrame.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace quenby {
namespace {

using jwc::CircleRecord;
using jwc::LineRecord;
using jwc::PointRecord;
using jwc::TextRecord;

// "ＭＳ ゴシック" in CP932: the font of every imported text.
constexpr char kFontName[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr std::uint32_t kAuxiliaryColour = 0x02000000;
constexpr std::uint32_t kFramedTextColour = 0xFF0000;
constexpr int kFramedColourNumber = 7;
constexpr int kAuxiliaryLineStyle = 14;
constexpr int kLayerFlags = LAYER_SHOW | LAYER_PRINT | LAYER_SELECT;
constexpr int kMarkerMarkCode = 2;
constexpr int kPointMarkCode = 0;
constexpr double kMarkSize = 1.25;
constexpr double kAngleUnit = 1.0 / 65536; // degrees per file unit
constexpr double kFlatnessUnit = 0.0001;
// The height (mm) of a text whose text type has none: old files carry presets of height 0,
// which would give texts that cannot be seen.
constexpr double kStandInTextHeight = 2.0;
// Base points of a text, as its box is seen on paper at angle 0.
constexpr int kLeftBase = 0;
constexpr int kTopBase = 0;
constexpr int kBottomBase = 2;

// The text types as the last drawing import left them, or these.
std::array<jwc::TextType, jwc::kTextTypeCount> g_textTypes = {{{1, 4.0, 4.0, 0},
                                                               {1, 2.0, 2.0, 0},
                                                               {1, 2.5, 2.5, 0},
                                                               {2, 3.0, 3.0, 0.5},
                                                               {2, 4.0, 4.0, 0.5},
                                                               {3, 5.0, 5.0, 0.5},
                                                               {3, 6.0, 6.0, 1.0},
                                                               {4, 7.0, 7.0, 1.0},
                                                               {4, 8.0, 8.0, 1.0},
                                                               {7, 10.0, 10.0, 1.0},
                                                               {3, 5.0, 5.0, 0.5}}};

// A host object with the one reference the plug-in owns.
class Owned {
public:
    explicit Owned(CCadObject* object = nullptr) : m_object(object) {}
    ~Owned() { CC_ReleaseObject(m_object); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    CCadObject* Get() const { return m_object; }
    void Reset(CCadObject* object) {
        CC_ReleaseObject(m_object);
        m_object = object;
    }

private:
    CCadObject* m_object;
};

void SetProperty(CCadObject* object, int index, const PropValue& value) {
    CC_ObjectParametersInfo(object, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&value), index);
}

template <class Block>
CCadObject* CreateFromBlock(int type, const Block& block) {
    return CC_CreateObject(type, &block, sizeof block);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const char* path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

QWidget* MainWindow() {
    return reinterpret_cast<QWidget*>(CC_GetMainWindow());
}

// The titles of the message boxes, those of the import entries: a drawing's and a symbol's.
constexpr const char* kDrawingImportTitle = "JWCファイル読み込み";
constexpr const char* kSymbolImportTitle = "JWKファイル読み込み";

// Says where the file is damaged, under the title of the import that read it, and marks the
// status so that the host adds no message of its own: 0, the import's answer.
int ReportDamage(const char* title, const char* path, const jwc::ParseError& error,
                 intptr_t status) {
    const QString text = QString::fromUtf8("%1 を読み込めません。\n%2 バイト目: %3")
                             .arg(QString::fromUtf8(std::filesystem::path(path).filename().c_str()))
                             .arg(error.offset)
                             .arg(QString::fromStdString(error.what));
    QMessageBox::warning(MainWindow(), QString::fromUtf8(title), text);
    plugin_frame::SetStatus(status, PLUGIN_STATUS_REPORTED);
    return 0;
}

std::string ValueText(double value) {
    char text[32] = {};
    std::to_chars(text, text + sizeof text - 1, value);
    return text;
}

// Why a scale was taken at 1:1, as the messages say it, followed by "ため".
std::string ScaleFaultText(jwc::ScaleFault fault) {
    if (fault == jwc::ScaleFault::OutOfRange)
        return "縮尺が扱える範囲 (1:" +
               std::to_string(std::llround(1 / jwc::kMinPaperScaleFactor)) + " から " +
               std::to_string(std::llround(jwc::kMaxPaperScaleFactor)) + ":1) の外にある";
    return "縮尺が有限の正の数ではない";
}

// What a scale taken at 1:1 is, for the subject of the message ("図面の", "次の画層グループは").
std::string TakenAtOneToOne(const std::string& subject, jwc::ScaleFault fault) {
    return subject + ScaleFaultText(fault) + "ため、1:1 として読み込みました";
}

// The layer groups in use that were taken at 1:1 because the file holds no scale for them
// that the program works with, by why; each named with the sheet it became and the value
// stored.
std::string GroupScalesText(const jwc::Drawing& drawing, const std::vector<int>& groups) {
    std::string text;
    for (const jwc::ScaleFault fault :
         {jwc::ScaleFault::NotPositive, jwc::ScaleFault::OutOfRange}) {
        std::vector<std::string> lines;
        for (const int group : groups)
            if (jwc::ScaleFaultOf(drawing.groupScales[group]) == fault)
                lines.push_back("画層グループ " + std::to_string(group) + " (シート " +
                                std::to_string(group + 1) + "): 縮尺 " +
                                ValueText(drawing.groupScales[group]));
        const std::string part =
            import_names::ListMessage(TakenAtOneToOne("次の画層グループは", fault), lines);
        if (!part.empty())
            text += (text.empty() ? "" : "\n") + part;
    }
    return text;
}

// The longest scale token the messages repeat, in bytes.
constexpr std::size_t kMaxScaleTextBytes = 32;

// A header scale of the subject ("図面の", "部品の") that was taken at 1:1, named by its token
// as the file writes it; empty for a scale that gives one.
std::string HeaderScaleText(const char* subject, int token, const jwc::ScaleValue& scale) {
    const jwc::ScaleFault fault = jwc::ScaleFaultOf(scale.denominator);
    if (fault == jwc::ScaleFault::None)
        return {};
    return import_names::ListMessage(
        TakenAtOneToOne(subject, fault),
        {"ヘッダーの " + std::to_string(token) + " 番目の値: 縮尺 " +
         cp932::ToUtf8(cp932::CutToFit(scale.text, kMaxScaleTextBytes))});
}

// The drawing's own scale, which one-sheet mode gives its sheet, when it was taken at 1:1.
std::string DrawingScaleText(const jwc::Drawing& drawing) {
    return HeaderScaleText("図面の", jwc::kDrawingScaleToken, drawing.scale);
}

using TextTypeCounts = std::array<int, jwc::kTextTypeCount>;

// The text types without a height whose texts were given the stand-in height, with the
// height stored and the number of texts.
std::string TextTypesText(const std::array<jwc::TextType, jwc::kTextTypeCount>& types,
                          const TextTypeCounts& texts) {
    std::vector<std::string> lines;
    for (int type = 0; type < jwc::kTextTypeCount; ++type)
        if (texts[type] > 0)
            lines.push_back("文字種 " + std::to_string(type) + ": 高さ " +
                            ValueText(types[type].height) + " (文字 " +
                            std::to_string(texts[type]) + " 個)");
    return import_names::ListMessage("次の文字種は高さが正の数ではないため、高さ " +
                                         ValueText(kStandInTextHeight) + " mm として読み込みました",
                                     lines);
}

// Tells, once the file is in, what was taken otherwise than the file gives it: the parts in
// one message.
void TellTakenValues(const char* title, const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        if (!part.empty())
            text += (text.empty() ? "" : "\n") + part;
    if (!text.empty())
        QMessageBox::information(MainWindow(), QString::fromUtf8(title),
                                 QString::fromStdString(text));
}

// Makes shapes from records and hands each to Place with its layer byte.
class ShapeMaker {
public:
    ShapeMaker(const ImportSettings& settings, double factor)
        : m_settings(settings), m_factor(factor) {
        m_lineStyles[0] = 0;
        int type = jwc::kFirstDashedLineType;
        for (const jwc::DashPattern& pattern : jwc::kDashPatterns) {
            std::array<double, 6> lengths = pattern.lengths;
            m_lineStyles[type++ - 1] = static_cast<int>(CC_DocumentParametersInfo(
                DOCPI_MATCH_LINE_STYLE, lengths.data(), static_cast<intptr_t>(pattern.count)));
        }
        m_lineStyles[8] = kAuxiliaryLineStyle;
    }
    virtual ~ShapeMaker() = default;

    void MakeAll(const jwc::Shapes& shapes, bool textsLast) {
        for (const LineRecord& line : shapes.lines)
            MakeLine(line);
        for (const CircleRecord& circle : shapes.circles)
            MakeCircle(circle);
        if (!textsLast)
            for (const TextRecord& text : shapes.texts)
                MakeText(text);
        for (const PointRecord& point : shapes.points)
            MakePoint(point, kPointMarkCode);
        if (textsLast)
            for (const TextRecord& text : shapes.texts)
                MakeText(text);
    }

    // The texts made with the stand-in height, by text type.
    const TextTypeCounts& TextsWithoutHeight() const { return m_textsWithoutHeight; }

    void MakeMarker(const jwc::Marker& marker) {
        MakeMark({marker.x, marker.y}, marker.layer, MarkStyle(kMarkerMarkCode), 1,
                 jwc::kAuxiliaryLineType);
    }

protected:
    virtual void Place(CCadObject* shape, std::uint8_t layer) = 0;

private:
    CFloatPoint Convert(float x, float y) const { return {x * m_factor, y * m_factor}; }

    Pen PenOf(int pen) const {
        return pen >= 1 && pen <= kPenCount ? m_settings.pens[pen - 1] : Pen{};
    }

    void ApplyAttributes(CCadObject* shape, int pen, int lineType) const {
        const int style = m_lineStyles[lineType >= 1 && lineType <= 9 ? lineType - 1 : 0];
        SetProperty(shape, PROP_LINE_STYLE, PropValue::FromInt(style));
        SetProperty(shape, PROP_LINE_WIDTH, PropValue::FromDouble(PenOf(pen).width));
        const std::uint32_t colour =
            lineType == jwc::kAuxiliaryLineType ? kAuxiliaryColour : PenOf(pen).colour;
        SetProperty(shape, PROP_LINE_COLOR, PropValue::FromInt(static_cast<int32_t>(colour)));
    }

    void Hand(CCadObject* shape, std::uint8_t layer) {
        if (!shape)
            return;
        Place(shape, layer);
        CC_ReleaseObject(shape);
    }

    void MakeLine(const LineRecord& line) {
        const LineShapeData block{Convert(line.x1, line.y1), Convert(line.x2, line.y2)};
        CCadObject* shape = CreateFromBlock(kTypeLine, block);
        if (shape)
            ApplyAttributes(shape, line.pen, line.lineType);
        Hand(shape, line.layer);
    }

    void MakeCircle(const CircleRecord& circle) {
        ArcShapeData block;
        block.ellipse.centre = Convert(circle.cx, circle.cy);
        block.ellipse.radius = circle.radius * m_factor;
        block.ellipse.flatness = circle.flatness * kFlatnessUnit;
        block.ellipse.angle = CC_NormalizeAngle(circle.tilt * kAngleUnit);
        block.start = CC_NormalizeAngle(circle.start * kAngleUnit);
        block.end = CC_NormalizeAngle(circle.end * kAngleUnit);
        CCadObject* shape = circle.IsFullCircle() ? CreateFromBlock(kTypeCircle, block.ellipse)
                                                  : CreateFromBlock(kTypeArc, block);
        if (shape)
            ApplyAttributes(shape, circle.pen, circle.lineType);
        Hand(shape, circle.layer);
    }

    CCadObject* MarkStyle(int code) {
        Owned& style = code == kMarkerMarkCode ? m_markerStyle : m_pointStyle;
        if (!style.Get()) {
            const MarkStyleData block{code, kMarkSize};
            style.Reset(CC_CreateObject(kTypeMarkStyle, &block, sizeof block));
        }
        return style.Get();
    }

    void MakeMark(CFloatPoint at, std::uint8_t layer, CCadObject* style, int pen, int lineType) {
        const MarkShapeData block{Convert(static_cast<float>(at.x), static_cast<float>(at.y)), 0};
        CCadObject* shape = CreateFromBlock(kTypeMark, block);
        if (shape) {
            SetProperty(shape, PROP_MARK_STYLE, PropValue::FromObject(style));
            ApplyAttributes(shape, pen, lineType);
        }
        Hand(shape, layer);
    }

    void MakePoint(const PointRecord& point, int code) {
        MakeMark({point.x, point.y}, point.layer, MarkStyle(code), point.pen, 1);
    }

    void MakeText(const TextRecord& record) {
        const jwc::TextType& type = g_textTypes[record.type];
        const TextShapeData block{Convert(record.x1, record.y1), 0};
        CCadObject* shape = CreateFromBlock(kTypeText, block);
        if (!shape)
            return;
        const bool framed = type.colour == kFramedColourNumber;
        const int lineType = framed ? jwc::kAuxiliaryLineType : 1;
        if (framed)
            SetProperty(shape, PROP_FRAMED, PropValue::FromInt(1));
        const std::uint32_t textColour = framed ? kFramedTextColour : PenOf(type.colour).colour;
        CC_ObjectParametersInfo(shape, OBJPI_SET_TEXT, const_cast<char*>(record.text.c_str()), 0);
        SetProperty(shape, PROP_TEXT_COLOR, PropValue::FromInt(static_cast<int32_t>(textColour)));
        ApplyAttributes(shape, type.colour, lineType);
        const bool hasHeight = type.height > 0;
        if (!hasHeight)
            ++m_textsWithoutHeight[record.type];
        double height[2] = {0, hasHeight ? type.height : kStandInTextHeight};
        CC_DocumentParametersInfo(DOCPI_FIXED_TO_PAPER, height, 2);
        SetProperty(shape, PROP_FONT_HEIGHT, PropValue::FromDouble(height[1]));
        SetProperty(shape, PROP_FONT_NAME, PropValue::FromString(kFontName));
        // The record's first point starts the text's base line, the foot of its writing
        // turned with the text: the bottom-left corner of a horizontal text. A vertical text is
        // a horizontal one turned by a further -90 degrees, so its base line runs down the
        // column's left edge and the first point is the column's top-left corner. The writer
        // puts it there too.
        const bool vertical = record.IsVertical();
        SetProperty(shape, PROP_VERTICAL, PropValue::FromInt(vertical ? 1 : 0));
        SetProperty(shape, PROP_HBASE, PropValue::FromInt(kLeftBase));
        SetProperty(shape, PROP_VBASE, PropValue::FromInt(vertical ? kTopBase : kBottomBase));
        const CFloatPoint direction = Convert(record.x2, record.y2) - Convert(record.x1, record.y1);
        const double angle =
            CC_NormalizeAngle(CC_RadToDeg(direction.GetAngle()) + (vertical ? 90 : 0));
        SetProperty(shape, PROP_TEXT_ANGLE, PropValue::FromDouble(angle));
        Hand(shape, record.layer);
    }

    ImportSettings m_settings;
    double m_factor;
    int m_lineStyles[9] = {};
    Owned m_markerStyle;
    Owned m_pointStyle;
    TextTypeCounts m_textsWithoutHeight{};
};

std::string LayerSlotName(int group, int layer) {
    return std::to_string(group + 1) + "-" + std::to_string(layer + 1);
}

// Places shapes by their layer byte: in one-sheet mode on 256 layers of one sheet, in group
// mode on a sheet per layer group with 16 layers shared by all sheets.
class DrawingBuilder : public ShapeMaker {
public:
    DrawingBuilder(const ImportSettings& settings, double factor, const jwc::Drawing& drawing)
        : ShapeMaker(settings, factor), m_drawing(drawing), m_groupMode(settings.groupMode) {}

    void NameLayers() {
        std::array<std::string, jwc::kGroupCount> groups;
        for (int g = 0; g < jwc::kGroupCount; ++g)
            groups[g] =
                m_drawing.groupNames[g].empty() ? std::to_string(g) : m_drawing.groupNames[g];
        for (int slot = 0; slot < jwc::kLayerCount; ++slot) {
            if (!m_layers[slot])
                continue;
            const std::string& own = m_drawing.layerNames[slot];
            const std::string base = groups[jwc::GroupOf(slot)] + "-" +
                                     (own.empty() ? std::to_string(jwc::LayerInGroup(slot)) : own);
            std::string name = base;
            for (int n = 1; IsTakenByOther(name, m_layers[slot]); ++n)
                name = base + "-" + std::to_string(n);
            SetProperty(m_layers[slot], PROP_LAYER_NAME, PropValue::FromString(name.c_str()));
        }
    }

    // A file without shapes still gives a page to draw on: the sheet and the layer that a
    // shape on the file's first layer would have had, made current.
    void MakeFirstLayerOfEmptyFile() {
        if (std::any_of(m_layers.begin(), m_layers.end(), [](CCadObject* l) { return l; }))
            return;
        if (m_groupMode)
            SelectSheet(0);
        CC_DocumentParametersInfo(DOCPI_SET_LAYER, LayerOfSlot(0, 0, 0), 0);
    }

protected:
    void Place(CCadObject* shape, std::uint8_t layer) override {
        int slot = layer;
        if (m_groupMode) {
            SelectSheet(jwc::GroupOf(layer));
            slot = jwc::LayerInGroup(layer);
        }
        CCadObject* target = LayerOfSlot(slot, m_groupMode ? 0 : jwc::GroupOf(layer),
                                         m_groupMode ? slot : jwc::LayerInGroup(layer));
        CC_DocumentParametersInfo(DOCPI_SET_LAYER, target, 0);
        CC_DocumentParametersInfo(DOCPI_ADD_SHAPE, shape, 0);
    }

private:
    bool IsTakenByOther(const std::string& name, CCadObject* own) const {
        auto* found = reinterpret_cast<CCadObject*>(
            CC_DocumentParametersInfo(DOCPI_FIND_LAYER, const_cast<char*>(name.c_str()), 0));
        return found && found != own;
    }

    CCadObject* LayerOfSlot(int slot, int group, int layer) {
        if (m_layers[slot])
            return m_layers[slot];
        const std::string name = LayerSlotName(group, layer);
        CCadObject* before = nullptr;
        for (int higher = slot + 1; higher < jwc::kLayerCount && !before; ++higher)
            before = m_layers[higher];
        if (before) {
            CC_DocumentParametersInfo(DOCPI_SET_LAYER, before, 0);
            m_layers[slot] = reinterpret_cast<CCadObject*>(CC_DocumentParametersInfo(
                DOCPI_INSERT_LAYER, const_cast<char*>(name.c_str()), kLayerFlags));
        } else {
            m_layers[slot] = reinterpret_cast<CCadObject*>(CC_DocumentParametersInfo(
                DOCPI_NEW_LAYER, const_cast<char*>(name.c_str()), kLayerFlags));
        }
        return m_layers[slot];
    }

    void SelectSheet(int group) {
        if (!m_sheets[group]) {
            const std::string name = std::to_string(group + 1);
            CCadObject* before = nullptr;
            for (int higher = group + 1; higher < jwc::kGroupCount && !before; ++higher)
                before = m_sheets[higher];
            if (before) {
                CC_DocumentParametersInfo(DOCPI_SET_SHEET, before, 0);
                m_sheets[group] = reinterpret_cast<CCadObject*>(CC_DocumentParametersInfo(
                    DOCPI_INSERT_SHEET, const_cast<char*>(name.c_str()), 0));
            } else {
                m_sheets[group] = reinterpret_cast<CCadObject*>(
                    CC_DocumentParametersInfo(DOCPI_NEW_SHEET, const_cast<char*>(name.c_str()), 0));
            }
            // A scale the file cannot give (old files leave 0) is taken at 1:1 and named at
            // the end of the import.
            double factor = jwc::ScaleFactorOf(m_drawing.groupScales[group]);
            CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(
                                        CC_DocumentParametersInfo(DOCPI_GET_PAGE, nullptr, 0)),
                                    OBJPI_SET_SCALE, &factor, 0);
        }
        CC_DocumentParametersInfo(DOCPI_SET_SHEET, m_sheets[group], 0);
    }

    const jwc::Drawing& m_drawing;
    bool m_groupMode;
    std::array<CCadObject*, jwc::kLayerCount> m_layers{}; // borrowed from the page
    std::array<CCadObject*, jwc::kGroupCount> m_sheets{};
};

// Builds the drawing into a new page; the texts given the stand-in height, by text type.
TextTypeCounts BuildDrawing(const jwc::Drawing& drawing, const ImportSettings& settings,
                            const std::string& name) {
    g_textTypes = drawing.textTypes;
    // A name CP932 cannot hold comes empty: the host names the page then.
    CC_DocumentParametersInfo(DOCPI_NEW_PAGE,
                              name.empty() ? nullptr : const_cast<char*>(name.c_str()), 0);
    if (!settings.groupMode)
        CC_DocumentParametersInfo(DOCPI_NEW_SHEET, nullptr, 0);
    const std::array<double, 2> paper = jwc::PaperSizeOfCode(drawing.paperCode);
    double sides[2] = {paper[0], paper[1]};
    CC_DocumentParametersInfo(DOCPI_SET_PAPER, sides, 0);
    const double factor = paper[0] / drawing.paperUnits;
    if (!settings.groupMode) {
        // A scale the file cannot give is taken at 1:1 and named at the end of the import.
        double scale = jwc::ScaleFactorOf(drawing.scale.denominator);
        CC_ObjectParametersInfo(
            reinterpret_cast<CCadObject*>(CC_DocumentParametersInfo(DOCPI_GET_PAGE, nullptr, 0)),
            OBJPI_SET_SCALE, &scale, 0);
    }
    DrawingBuilder builder(settings, factor, drawing);
    for (const jwc::Marker& marker : drawing.markers)
        builder.MakeMarker(marker);
    builder.MakeAll(drawing.shapes, false);
    builder.MakeFirstLayerOfEmptyFile();
    if (!settings.groupMode)
        builder.NameLayers();
    return builder.TextsWithoutHeight();
}

// Collects every shape of a symbol into one group.
class SymbolBuilder : public ShapeMaker {
public:
    using ShapeMaker::ShapeMaker;
    CCadObject* Group() const { return m_group.Get(); }
    int Count() const { return m_count; }

protected:
    void Place(CCadObject* shape, std::uint8_t) override {
        if (!m_group.Get())
            m_group.Reset(CC_CreateObject(kTypeGroup, nullptr, 0));
        if (CC_ObjectParametersInfo(m_group.Get(), OBJPI_GROUP_ADD, shape, 0))
            ++m_count;
    }

private:
    Owned m_group;
    int m_count = 0;
};

// The settings through the dialog, then the file's bytes; nothing after "ｷｬﾝｾﾙ" (the status
// says so) or when the file cannot be read.
std::optional<std::vector<std::uint8_t>> SettingsAndBytes(CPluginTool* tool, const char* path,
                                                          bool drawing, ImportSettings& settings,
                                                          intptr_t status) {
    if (!path)
        return std::nullopt;
    if (!RunImportSettings(tool, drawing, settings)) {
        plugin_frame::SetStatus(status, PLUGIN_STATUS_CANCELLED);
        return std::nullopt;
    }
    return ReadWholeFile(path);
}

} // namespace

int ImportDrawing(CPluginTool* tool, const char* path, intptr_t status) {
    ImportSettings settings;
    const std::optional<std::vector<std::uint8_t>> bytes =
        SettingsAndBytes(tool, path, true, settings, status);
    if (!bytes)
        return 0;
    jwc::Drawing drawing;
    jwc::ParseError error;
    if (!jwc::ParseDrawing(*bytes, drawing, error))
        return ReportDamage(kDrawingImportTitle, path, error, status);
    const TextTypeCounts texts = BuildDrawing(drawing, settings, import_names::PageNameOf(path));
    TellTakenValues(kDrawingImportTitle,
                    {settings.groupMode
                         ? GroupScalesText(drawing, jwc::UnusableGroupScales(drawing))
                         : DrawingScaleText(drawing),
                     TextTypesText(drawing.textTypes, texts)});
    return 1;
}

int ImportSymbol(CPluginTool* tool, const char* path, intptr_t status) {
    ImportSettings settings;
    const std::optional<std::vector<std::uint8_t>> bytes =
        SettingsAndBytes(tool, path, false, settings, status);
    if (!bytes)
        return 0;
    jwc::Symbol symbol;
    jwc::ParseError error;
    if (!jwc::ParseSymbol(*bytes, symbol, error))
        return ReportDamage(kSymbolImportTitle, path, error, status);
    // The symbol is drawn as on a sheet of its own scale, which the part keeps, so that it is
    // the same whatever sheet is current. A scale the file cannot give is taken at 1:1 and
    // named, as a drawing's is.
    const double factor = jwc::ScaleFactorOf(symbol.scale.denominator);
    SymbolBuilder builder(settings, factor);
    builder.MakeAll(symbol.shapes, true);
    std::string scaleText;
    if (builder.Count() > 0) {
        const std::string name = import_names::PageNameOf(path);
        PartsParams parts{sizeof(PartsParams),
                          name.c_str(),
                          factor,
                          {symbol.baseX * factor, symbol.baseY * factor},
                          0,
                          builder.Group()};
        // The record is one the host takes: a part it refuses is one it has no library for,
        // the user having cancelled its question. The import ends there, saying nothing more.
        if (!CC_DocumentParametersInfo(DOCPI_NEW_PARTS, &parts, 0)) {
            plugin_frame::SetStatus(status, PLUGIN_STATUS_CANCELLED);
            return 0;
        }
        scaleText = HeaderScaleText("部品の", jwc::kSymbolScaleToken, symbol.scale);
    }
    TellTakenValues(kSymbolImportTitle,
                    {scaleText, TextTypesText(g_textTypes, builder.TextsWithoutHeight())});
    return 1;
}

} // namespace quenby
