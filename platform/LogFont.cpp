#include "platform/LogFont.h"

#include "BrivelFaces.h"

#include "platform/Dc.h"
#include "platform/TextCodec.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

// Metrics are taken at this pixel size and scaled; large enough that rounding inside the font
// engine does not show.
constexpr int kReferencePixelSize = 1000;
// The cell height of a record whose height is 0.
constexpr double kDefaultCellHeight = 16;
// A face asked for at this weight or heavier and lighter itself is emboldened.
constexpr int kEmboldenFromWeight = QFont::DemiBold;
// How far an emboldened glyph grows on every side, in ems: in all one twenty-fourth of the em
// wider and taller, as FreeType's emboldening and printers' simulated bold do.
constexpr double kEmboldenReach = 1.0 / 48;
// What the boxes of glyphs that faces state may leave out, in cells: strokes over the cell's
// edges, and the slant of a face made italic by the font engine (a shear of about 12 degrees).
constexpr double kInkMarginShare = 0.1;
constexpr double kSlantShare = 0.25;
// A width this close to the natural one is the natural width: the width a text is measured
// with is whole units of a font 100 units high, half a unit off at most.
constexpr double kNaturalWidthShare = 0.02;
// Where the OS/2 table of a TrueType face keeps usWeightClass.
constexpr int kOs2WeightOffset = 4;

QStringList FamiliesFor(const QString& face) {
    QStringList families;
    for (const std::string& family : FontFamiliesFor(face.toStdString()))
        families << QString::fromStdString(family);
    return families;
}

// Full-width characters: those that stand upright in vertical writing.
bool IsWideCharacter(char32_t c) {
    if (c >= 0xFF61 && c <= 0xFFDC) // half-width katakana and hangul
        return false;
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

QString FaceOf(const LOGFONT& font) {
    const char* end =
        static_cast<const char*>(std::memchr(font.lfFaceName, 0, sizeof font.lfFaceName));
    const size_t length = end ? size_t(end - font.lfFaceName) : sizeof font.lfFaceName;
    return ToQString(std::string_view(font.lfFaceName, length));
}

// The weight of the face the glyphs come from, as the face itself states it (its OS/2 table);
// regular when it does not say.
int FaceWeight(const QRawFont& face) {
    const QByteArray os2 = face.fontTable("OS/2");
    if (os2.size() < kOs2WeightOffset + 2)
        return QFont::Normal;
    return qFromBigEndian<quint16>(os2.constData() + kOs2WeightOffset);
}

// The outline grown by reach on every side, as FreeType emboldens: every point, control points
// included, moves outwards along the bisector of its two edges so far that both edges move by
// reach; where a corner turns inwards, no further than its shorter edge. Outward is told by
// the orientation of the whole outline, so that the holes of a glyph shrink.
QPainterPath Emboldened(QPainterPath path, double reach) {
    const int count = path.elementCount();
    std::vector<std::pair<int, int>> contours; // first element, element count
    for (int i = 0; i < count; ++i) {
        if (path.elementAt(i).isMoveTo() || contours.empty())
            contours.push_back({i, 0});
        ++contours.back().second;
    }
    const auto at = [&](int i) { return QPointF(path.elementAt(i)); };
    double area = 0;
    for (const auto& [first, size] : contours)
        for (int k = 0; k < size; ++k) {
            const QPointF a = at(first + k);
            const QPointF b = at(first + (k + 1) % size);
            area += a.x() * b.y() - b.x() * a.y();
        }
    if (area == 0)
        return path;
    const double side = area > 0 ? 1 : -1;
    const auto outward = [side](QPointF d) { return QPointF(d.y(), -d.x()) * side; };
    for (const auto& [first, size] : contours) {
        std::vector<QPointF> moved(static_cast<size_t>(size));
        for (int k = 0; k < size; ++k) {
            const QPointF point = at(first + k);
            moved[size_t(k)] = point;
            // The nearest points before and after that are not this one.
            int before = k;
            int after = k;
            for (int step = 1; step < size && at(first + before) == point; ++step)
                before = (k - step + size) % size;
            for (int step = 1; step < size && at(first + after) == point; ++step)
                after = (k + step) % size;
            const QPointF in = point - at(first + before);
            const QPointF out = at(first + after) - point;
            const double inLength = std::hypot(in.x(), in.y());
            const double outLength = std::hypot(out.x(), out.y());
            if (inLength == 0 || outLength == 0)
                continue;
            const QPointF inUnit = in / inLength;
            const QPointF outUnit = out / outLength;
            const double turn = 1 + QPointF::dotProduct(inUnit, outUnit);
            // A spike that runs back on itself stays where it is.
            if (turn < 1.0 / 16)
                continue;
            const double inwards = -side * (inUnit.x() * outUnit.y() - inUnit.y() * outUnit.x());
            const double shorter = std::min(inLength, outLength);
            const double stretch =
                reach * inwards <= shorter * turn ? reach / turn : shorter / inwards;
            moved[size_t(k)] = point + (outward(inUnit) + outward(outUnit)) * stretch;
        }
        for (int k = 0; k < size; ++k)
            path.setElementPositionAt(first + k, moved[size_t(k)].x(), moved[size_t(k)].y());
    }
    return path;
}

// The glyphs of text as QPainterPath::addText gives them, the baseline starting at (x,
// baseline), but with the glyphs of each face that lacks the weight asked for emboldened.
QPainterPath TextGlyphs(const QFont& font, double x, double baseline, const QString& text) {
    QPainterPath path;
    if (font.weight() < kEmboldenFromWeight) {
        path.addText(x, baseline, font, text);
        return path;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return path;
    const QPointF start(x, baseline - line.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        const bool embolden = FaceWeight(face) < kEmboldenFromWeight;
        const double reach = face.pixelSize() * kEmboldenReach;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            QPainterPath glyph = face.pathForGlyph(glyphs[i]);
            if (embolden)
                glyph = Emboldened(glyph, reach);
            glyph.translate(start + positions[i]);
            path.addPath(glyph);
        }
    }
    // The lines QPainterPath::addText draws with the glyphs.
    const QFontMetricsF metrics(font);
    const double width = line.naturalTextWidth();
    if (font.underline())
        path.addRect(x, baseline + metrics.underlinePos(), width, metrics.lineWidth());
    if (font.strikeOut())
        path.addRect(x, baseline - metrics.strikeOutPos(), width, metrics.lineWidth());
    return path;
}

// One character of a vertical text: where it starts along the line, in units of the font, and
// how it is turned. A full-width character turns a quarter counter-clockwise about its cell's
// centre, so that it stands upright once the line is turned to run downwards; others lie along
// the line.
struct VerticalCharacter {
    QString text;
    double x = 0;
    QTransform turn;
};

std::vector<VerticalCharacter> VerticalCharacters(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    const double cell = metrics.ascent() + metrics.descent();
    std::vector<VerticalCharacter> characters;
    double x = 0;
    for (uint c : text.toUcs4()) {
        VerticalCharacter character;
        character.text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        character.x = x;
        const double advance = metrics.horizontalAdvance(character.text);
        if (IsWideCharacter(c)) {
            const QPointF centre(x + advance / 2, cell / 2);
            character.turn.translate(centre.x(), centre.y());
            character.turn.rotate(-90);
            character.turn.translate(-centre.x(), -centre.y());
        }
        characters.push_back(std::move(character));
        x += advance;
    }
    return characters;
}

} // namespace

void SetFaceName(LOGFONT& font, std::string_view name) {
    const size_t length = WholeCharacterPrefixLength(name, kLogFontFaceSize - 1);
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, name.data(), length);
}

FontInstance::FontInstance(const LOGFONT& font) : FontInstance(SizedFont(font)) {}

FontInstance::FontInstance(const SizedFont& sized) {
    const LOGFONT& font = sized.record;
    QString face = FaceOf(font).trimmed();
    if (face.startsWith(QLatin1Char('@'))) {
        m_vertical = true;
        face.remove(0, 1);
    }
    m_font.setFamilies(FamiliesFor(face));
    m_font.setPixelSize(kReferencePixelSize);
    const int weight = font.lfWeight <= 0 ? FW_NORMAL : std::clamp(int(font.lfWeight), 1, 1000);
    m_font.setWeight(QFont::Weight(weight));
    m_font.setItalic(font.lfItalic != 0);
    m_font.setUnderline(font.lfUnderline != 0);
    m_font.setStrikeOut(font.lfStrikeOut != 0);
    m_font.setKerning(false);
    m_font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoAntialias));

    const QFontMetricsF metrics(m_font);
    const double cell = metrics.ascent() + metrics.descent();
    if (sized.height > 0)
        m_scale = sized.height / cell;
    else if (sized.height < 0)
        m_scale = -sized.height / kReferencePixelSize;
    else
        m_scale = kDefaultCellHeight / cell;
    const double average = metrics.averageCharWidth();
    m_xScale = sized.width > 0 && average > 0 ? sized.width / average : m_scale;
}

double FontInstance::CellHeight() const {
    const QFontMetricsF metrics(m_font);
    return (metrics.ascent() + metrics.descent()) * m_scale;
}

double FontInstance::Ascent() const {
    return QFontMetricsF(m_font).ascent() * m_scale;
}

double FontInstance::EmHeight() const {
    return kReferencePixelSize * m_scale;
}

double FontInstance::AverageCharWidth() const {
    return QFontMetricsF(m_font).averageCharWidth() * m_xScale;
}

bool FontInstance::HasNaturalWidth() const {
    const double difference = std::abs(m_xScale - m_scale);
    return QFontMetricsF(m_font).averageCharWidth() * difference < 1 ||
           difference < kNaturalWidthShare * m_scale;
}

QSizeF FontInstance::TextExtent(const QString& text) const {
    return {QFontMetricsF(m_font).horizontalAdvance(text) * m_xScale, CellHeight()};
}

QPainterPath FontInstance::Outline(const QString& text) const {
    const double ascent = QFontMetricsF(m_font).ascent();
    QPainterPath path;
    if (!m_vertical) {
        path = TextGlyphs(m_font, 0, ascent, text);
    } else {
        for (const VerticalCharacter& character : VerticalCharacters(m_font, text))
            path.addPath(
                character.turn.map(TextGlyphs(m_font, character.x, ascent, character.text)));
    }
    path.setFillRule(Qt::WindingFill);
    return RecordScaling().map(path);
}

QRectF FontInstance::InkBounds(const QString& text) const {
    const QFontMetricsF metrics(m_font);
    const double ascent = metrics.ascent();
    const double cell = ascent + metrics.descent();
    QRectF ink;
    const auto add = [&](const QString& characters, double x, const QTransform& turn) {
        const QRectF glyphs = metrics.boundingRect(characters).translated(x, ascent);
        const QRectF box(x, 0, metrics.horizontalAdvance(characters), cell);
        ink |= turn.mapRect(glyphs | box);
    };
    if (!m_vertical) {
        add(text, 0, {});
    } else {
        for (const VerticalCharacter& character : VerticalCharacters(m_font, text))
            add(character.text, character.x, character.turn);
    }
    double across = kInkMarginShare * cell;
    double along = across;
    if (m_font.weight() >= kEmboldenFromWeight) {
        across += m_font.pixelSize() * kEmboldenReach;
        along += m_font.pixelSize() * kEmboldenReach;
    }
    if (m_font.italic())
        along += kSlantShare * cell;
    // Turned upright, a vertical text's characters lean across the line.
    if (m_vertical)
        across = along = std::max(across, along);
    return RecordScaling().mapRect(ink.adjusted(-along, -across, along, across));
}

QTransform FontInstance::RecordScaling() const {
    return QTransform::fromScale(m_xScale, m_scale);
}

QPointF FontInstance::ReferenceBaseline() const {
    return {0, QFontMetricsF(m_font).ascent()};
}

namespace {

// From the text's unturned cell (top-left at (0, 0), y down) to logical pixels.
QTransform TextPlacement(int x, int y, const LOGFONT& font, const FontInstance& instance,
                         const QString& text, unsigned align) {
    const QSizeF extent = instance.TextExtent(text);
    double dx = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -extent.width() / 2;
    else if (align & TA_RIGHT)
        dx = -extent.width();
    double dy = 0;
    if ((align & TA_BASELINE) == TA_BASELINE)
        dy = -instance.Ascent();
    else if (align & TA_BOTTOM)
        dy = -extent.height();
    QTransform placement;
    placement.translate(x, y);
    // Divided first, so that no escapement overflows when negated.
    placement.rotate(-(font.lfEscapement / 10.0));
    placement.translate(dx, dy);
    return placement;
}

QPainterPath OutlineAt(int x, int y, const LOGFONT& font, const FontInstance& instance,
                       const QString& text, unsigned align) {
    QPainterPath path =
        TextPlacement(x, y, font, instance, text, align).map(instance.Outline(text));
    path.setFillRule(Qt::WindingFill);
    return path;
}

// How far each character advances along the baseline: the steps between the rounded starts
// of consecutive characters, so that the rounding never adds up along a long text. A text
// measures as the sum of its characters; the second unit of a surrogate pair advances 0.
std::vector<int> CharacterAdvances(const FontInstance& instance, const QString& text) {
    std::vector<int> advances(size_t(text.size()), 0);
    double end = 0;
    int placed = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        end += instance.TextExtent(text.mid(i, units)).width();
        const int next = std::max(ToDeviceCoordinate(end), placed);
        advances[size_t(i)] = next - placed;
        placed = next;
        i += units;
    }
    return advances;
}

TextRun MakeTextRun(int x, int y, const LOGFONT& font, const FontInstance& instance,
                    const QString& text, unsigned align) {
    const QTransform placement = TextPlacement(x, y, font, instance, text, align);
    TextRun run;
    run.font = font;
    // Sizes and places in device range, however tall the text.
    run.font.lfHeight = -std::max(1, ToDeviceCoordinate(instance.EmHeight()));
    run.font.lfWidth = instance.HasNaturalWidth()
                           ? 0
                           : std::max(1, ToDeviceCoordinate(instance.AverageCharWidth()));
    run.font.lfOrientation = font.lfEscapement;
    QString face = FaceOf(font).trimmed();
    if (face.startsWith(QLatin1Char('@')))
        face.remove(0, 1);
    if (IsJapaneseFace(face))
        run.font.lfCharSet = SHIFTJIS_CHARSET;
    run.baselineStart = ToDevicePoint(placement.map(QPointF(0, instance.Ascent())));
    run.text = text;
    run.advances = CharacterAdvances(instance, text);
    // The cell, and the glyphs where they reach out of it.
    const QRectF cell = placement.mapRect(QRectF(QPointF(0, 0), instance.TextExtent(text)));
    run.bounds = ToDeviceRect(cell.united(placement.map(instance.Outline(text)).boundingRect()));
    return run;
}

} // namespace

bool IsJapaneseFace(const QString& face) {
    const bool japaneseName =
        std::any_of(face.begin(), face.end(), [](QChar c) { return c.unicode() > 0x7F; });
    if (japaneseName)
        return true;
    const QStringList families = FamiliesFor(face);
    return !face.isEmpty() && !families.isEmpty() &&
           QFontDatabase::writingSystems(families.front()).contains(QFontDatabase::Japanese);
}

QRectF TextInkBoundsAt(int x, int y, const LOGFONT& font, const QString& text, unsigned align) {
    const FontInstance instance(font);
    return TextPlacement(x, y, font, instance, text, align).mapRect(instance.InkBounds(text));
}

QPainterPath TextOutlineAt(int x, int y, const LOGFONT& font, const QString& text, unsigned align) {
    return TextOutlineAt(x, y, SizedFont(font), text, align);
}

QPainterPath TextOutlineAt(int x, int y, const SizedFont& font, const QString& text,
                           unsigned align) {
    return OutlineAt(x, y, font.record, FontInstance(font), text, align);
}

void DrawTextOutline(Dc& dc, int x, int y, const LOGFONT& font, const QString& text,
                     unsigned align) {
    DrawTextOutline(dc, x, y, SizedFont(font), text, align);
}

void DrawTextOutline(Dc& dc, int x, int y, const SizedFont& sized, const QString& text,
                     unsigned align) {
    if (text.isEmpty())
        return;
    const LOGFONT& font = sized.record;
    const FontInstance instance(sized);
    if (dc.IsPrinting()) {
        const QTransform toDevice =
            instance.RecordScaling() * TextPlacement(x, y, font, instance, text, align);
        if (!instance.IsVertical()) {
            dc.FillText(instance.ReferenceFont(), toDevice, instance.ReferenceBaseline(), text);
            return;
        }
        for (const VerticalCharacter& character :
             VerticalCharacters(instance.ReferenceFont(), text))
            dc.FillText(instance.ReferenceFont(), character.turn * toDevice,
                        instance.ReferenceBaseline() + QPointF(character.x, 0), character.text);
        return;
    }
    if (dc.Kind() == DeviceKind::Metafile &&
        dc.WriteTextRun(MakeTextRun(x, y, font, instance, text, align)))
        return;
    dc.FillPath(OutlineAt(x, y, font, instance, text, align), dc.GetTextColor());
}

} // namespace plat
