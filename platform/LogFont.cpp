#include "platform/LogFont.h"

#include "BrivelFaces.h"

#include "platform/Dc.h"
#include "platform/TextCodec.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <QTransform>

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

} // namespace

void SetFaceName(LOGFONT& font, std::string_view name) {
    const size_t length = WholeCharacterPrefixLength(name, kLogFontFaceSize - 1);
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, name.data(), length);
}

FontInstance::FontInstance(const LOGFONT& font) {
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
    if (font.lfHeight > 0)
        m_scale = font.lfHeight / cell;
    else if (font.lfHeight < 0)
        m_scale = -double(font.lfHeight) / kReferencePixelSize;
    else
        m_scale = kDefaultCellHeight / cell;
    const double average = metrics.averageCharWidth();
    m_xScale = font.lfWidth > 0 && average > 0 ? font.lfWidth / average : m_scale;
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
    return std::abs(QFontMetricsF(m_font).averageCharWidth() * (m_xScale - m_scale)) < 1;
}

QSizeF FontInstance::TextExtent(const QString& text) const {
    return {QFontMetricsF(m_font).horizontalAdvance(text) * m_xScale, CellHeight()};
}

QPainterPath FontInstance::Outline(const QString& text) const {
    const QFontMetricsF metrics(m_font);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (!m_vertical) {
        path.addText(0, metrics.ascent(), m_font, text);
    } else {
        // Each full-width character is turned a quarter counter-clockwise about its cell's
        // centre, so that it stands upright once the line is turned to run downwards.
        const double cell = metrics.ascent() + metrics.descent();
        const QList<uint> characters = text.toUcs4();
        double x = 0;
        for (uint c : characters) {
            const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            const double advance = metrics.horizontalAdvance(one);
            QPainterPath glyph;
            glyph.addText(x, metrics.ascent(), m_font, one);
            if (IsWideCharacter(c)) {
                const QPointF centre(x + advance / 2, cell / 2);
                QTransform turn;
                turn.translate(centre.x(), centre.y());
                turn.rotate(-90);
                turn.translate(-centre.x(), -centre.y());
                glyph = turn.map(glyph);
            }
            path.addPath(glyph);
            x += advance;
        }
    }
    return RecordScaling().map(path);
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
        const int next = std::max(int(std::lround(end)), placed);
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
    run.font.lfHeight = -std::max(1, int(std::lround(instance.EmHeight())));
    run.font.lfWidth = instance.HasNaturalWidth() ? 0 : font.lfWidth;
    run.font.lfOrientation = font.lfEscapement;
    if (IsJapaneseFace(FaceOf(font).trimmed()))
        run.font.lfCharSet = SHIFTJIS_CHARSET;
    run.baselineStart = placement.map(QPointF(0, instance.Ascent())).toPoint();
    run.text = text;
    run.advances = CharacterAdvances(instance, text);
    // The cell, and the glyphs where they reach out of it.
    const QRectF cell = placement.mapRect(QRectF(QPointF(0, 0), instance.TextExtent(text)));
    run.bounds = cell.united(placement.map(instance.Outline(text)).boundingRect()).toAlignedRect();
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

QPainterPath TextOutlineAt(int x, int y, const LOGFONT& font, const QString& text, unsigned align) {
    return OutlineAt(x, y, font, FontInstance(font), text, align);
}

void DrawTextOutline(Dc& dc, int x, int y, const LOGFONT& font, const QString& text,
                     unsigned align) {
    if (text.isEmpty())
        return;
    const FontInstance instance(font);
    if (!instance.IsVertical()) {
        if (dc.IsPrinting()) {
            dc.FillText(instance.ReferenceFont(),
                        instance.RecordScaling() * TextPlacement(x, y, font, instance, text, align),
                        instance.ReferenceBaseline(), text);
            return;
        }
        if (dc.Kind() == DeviceKind::Metafile &&
            dc.WriteTextRun(MakeTextRun(x, y, font, instance, text, align)))
            return;
    }
    dc.FillPath(OutlineAt(x, y, font, instance, text, align), dc.GetTextColor());
}

} // namespace plat
