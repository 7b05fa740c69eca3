#include "platform/LogFont.h"

#include "BrivelFaces.h"

#include "platform/Dc.h"
#include "platform/TextCodec.h"
#include "platform/VerticalForms.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLineF>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace plat {

// A face resolved from a record at the reference size, with the metrics every measurement
// takes from it. id tells one resolution from every other for the program's life.
struct ResolvedFace {
    QFont font;
    bool vertical = false;
    double ascent = 0;
    double descent = 0;
    double averageCharWidth = 0;
    std::uint64_t id = 0;
};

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

QString FaceOf(const LOGFONT& font) {
    const char* end =
        static_cast<const char*>(std::memchr(font.lfFaceName, 0, sizeof font.lfFaceName));
    const size_t length = end ? size_t(end - font.lfFaceName) : sizeof font.lfFaceName;
    return ToQString(std::string_view(font.lfFaceName, length));
}

// Results kept for the next text that asks for them: what a font resolves to, how long a text
// is, its outlines. Each is a function of its key alone (the record's bytes, the text), so a
// kept result is the one working it out again would give. Shared by every thread, each behind
// its own lock; emptied when the application ends, before the fonts they hold are gone.
template <typename Key, typename Value>
class KeptResults {
public:
    // At most maxCost of results kept, the least recently used given up first. Never
    // destroyed: the application may end after the program's statics are gone (from an exit
    // handler), and empties every instance then.
    static KeptResults& Make(qsizetype maxCost) {
        auto* results = new KeptResults(maxCost);
        Instances().push_back(results);
        return *results;
    }
    KeptResults(const KeptResults&) = delete;
    KeptResults& operator=(const KeptResults&) = delete;

    // The result for key, made by make() and kept at cost(result) when there is none yet.
    template <typename Make, typename Cost>
    Value Get(const Key& key, Make make, Cost cost) {
        {
            const std::lock_guard lock(m_mutex);
            if (const Value* kept = m_results.object(key))
                return *kept;
        }
        // Made without the lock: making it may ask other kept results.
        Value made = make();
        const std::lock_guard lock(m_mutex);
        if (!m_clearedOnExit) {
            qAddPostRoutine(&ClearAll);
            m_clearedOnExit = true;
        }
        m_results.insert(key, new Value(made), std::max<qsizetype>(1, cost(made)));
        return made;
    }

private:
    explicit KeptResults(qsizetype maxCost) : m_results(maxCost) {}
    static std::vector<KeptResults*>& Instances() {
        static auto* instances = new std::vector<KeptResults*>;
        return *instances;
    }
    static void ClearAll() {
        for (KeptResults* results : Instances()) {
            const std::lock_guard lock(results->m_mutex);
            results->m_results.clear();
            results->m_clearedOnExit = false;
        }
    }

    std::mutex m_mutex;
    QCache<Key, Value> m_results;
    bool m_clearedOnExit = false;
};

// A face of an installed font, as the glyphs of a text come from it: its weight as the face
// states it (its OS/2 table, regular when it does not say), and its vertical forms.
struct FaceFacts {
    int weight = QFont::Normal;
    std::shared_ptr<const GlyphSubstitutions> verticalForms;
};

FaceFacts FactsOf(const QRawFont& face) {
    static auto& kept = KeptResults<QString, FaceFacts>::Make(256);
    const QString key = face.familyName() + QLatin1Char('\n') + face.styleName();
    return kept.Get(
        key,
        [&face] {
            FaceFacts facts;
            const QByteArray os2 = face.fontTable("OS/2");
            if (os2.size() >= kOs2WeightOffset + 2)
                facts.weight = qFromBigEndian<quint16>(os2.constData() + kOs2WeightOffset);
            facts.verticalForms = std::make_shared<const GlyphSubstitutions>(
                GlyphSubstitutions::ReadVertical(face.fontTable("GSUB")));
            return facts;
        },
        [](const FaceFacts&) { return 1; });
}

int FaceWeight(const QRawFont& face) {
    return FactsOf(face).weight;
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

// A glyph of a laid out text: the face it comes from, its index there and where its origin
// lies from the start of the text's baseline.
struct PlacedGlyph {
    QRawFont face;
    quint32 index = 0;
    QPointF offset;
};

// The glyphs of text laid out on one line in font, faces that lack a character giving way to
// others as Qt merges them.
std::vector<PlacedGlyph> LaidOutGlyphs(const QFont& font, const QString& text) {
    std::vector<PlacedGlyph> glyphs;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return glyphs;
    const QPointF lineStart(0, -line.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
            glyphs.push_back({face, indexes[i], lineStart + positions[i]});
    }
    return glyphs;
}

// The outline of one glyph with its origin at (0, 0), emboldened when the text asks for bold
// and its face has no bold of its own.
QPainterPath GlyphOutline(const QFont& font, const QRawFont& face, quint32 index) {
    QPainterPath glyph = face.pathForGlyph(index);
    if (font.weight() >= kEmboldenFromWeight && FaceWeight(face) < kEmboldenFromWeight)
        glyph = Emboldened(glyph, face.pixelSize() * kEmboldenReach);
    return glyph;
}

// The lines QPainterPath::addText draws with the glyphs, for a text of width from (x,
// baseline).
void AddTextLines(QPainterPath& path, const QFont& font, double x, double baseline, double width) {
    if (!font.underline() && !font.strikeOut())
        return;
    const QFontMetricsF metrics(font);
    if (font.underline())
        path.addRect(x, baseline + metrics.underlinePos(), width, metrics.lineWidth());
    if (font.strikeOut())
        path.addRect(x, baseline - metrics.strikeOutPos(), width, metrics.lineWidth());
}

// The glyphs of text as QPainterPath::addText gives them, the baseline starting at (x,
// baseline), but with the glyphs of each face that lacks the weight asked for emboldened.
QPainterPath TextGlyphs(const QFont& font, double x, double baseline, const QString& text) {
    QPainterPath path;
    if (font.weight() < kEmboldenFromWeight) {
        path.addText(x, baseline, font, text);
        return path;
    }
    const QPointF start(x, baseline);
    for (const PlacedGlyph& glyph : LaidOutGlyphs(font, text))
        path.addPath(GlyphOutline(font, glyph.face, glyph.index).translated(start + glyph.offset));
    AddTextLines(path, font, x, baseline, QFontMetricsF(font).horizontalAdvance(text));
    return path;
}

// Text measured or drawn in one resolved face.
struct FacedText {
    std::uint64_t face = 0;
    QString text;
    bool operator==(const FacedText&) const = default;
};

size_t qHash(const FacedText& key, size_t seed = 0) {
    return qHashMulti(seed, key.face, key.text);
}

// The advance of text along its line, in the face's own units.
double Advance(const ResolvedFace& face, const QString& text) {
    static auto& kept = KeptResults<FacedText, double>::Make(1 << 15);
    return kept.Get(
        {face.id, text}, [&] { return QFontMetricsF(face.font).horizontalAdvance(text); },
        [](double) { return 1; });
}

// How one character of a vertical text is set: its advance along the line and, where its
// face states one, the glyph of its vertical form.
//
// A player of text records knows no vertical forms: it sets the plain character as the form
// looks, lying along the line where the form is the glyph turned (brackets, the long-vowel mark),
// else upright, moved where the form lies elsewhere in its cell (、 and small kana).
struct PlainSetting {
    bool lies = true;
    // How far the upright character moves, in the face's units, y down.
    QPointF shift;
};

struct VerticalGlyph {
    double advance = 0;
    VerticalSetting setting = VerticalSetting::Sideways;
    std::optional<PlacedGlyph> form;
    PlainSetting plain;
};

// A glyph box this much longer one way than the other tells a turned form from an upright one.
constexpr double kUnevenShare = 0.2;

PlainSetting PlainSettingOfForm(const PlacedGlyph& glyph, const PlacedGlyph& form, char32_t c) {
    const QRectF plain = glyph.face.boundingRect(glyph.index).translated(glyph.offset);
    const QRectF formed = form.face.boundingRect(form.index).translated(form.offset);
    const double same =
        std::abs(formed.width() - plain.width()) + std::abs(formed.height() - plain.height());
    const double turned =
        std::abs(formed.width() - plain.height()) + std::abs(formed.height() - plain.width());
    const bool uneven = std::abs(plain.width() - plain.height()) >
                        kUnevenShare * std::max(plain.width(), plain.height());
    PlainSetting setting;
    setting.lies = uneven ? turned < same : FallbackVerticalSetting(c) == VerticalSetting::Sideways;
    if (!setting.lies)
        setting.shift = formed.center() - plain.center();
    return setting;
}

VerticalGlyph VerticalGlyphOf(const ResolvedFace& face, const QString& character) {
    static auto& kept = KeptResults<FacedText, VerticalGlyph>::Make(1 << 13);
    return kept.Get(
        {face.id, character},
        [&] {
            VerticalGlyph glyph;
            glyph.advance = Advance(face, character);
            const std::vector<PlacedGlyph> glyphs = LaidOutGlyphs(face.font, character);
            if (glyphs.size() == 1) {
                PlacedGlyph form = glyphs.front();
                form.index = FactsOf(form.face).verticalForms->Substitute(form.index);
                if (form.index != glyphs.front().index) {
                    glyph.setting = VerticalSetting::Upright;
                    glyph.form = form;
                    glyph.plain =
                        PlainSettingOfForm(glyphs.front(), form, character.toUcs4().value(0));
                    return glyph;
                }
            }
            glyph.setting = FallbackVerticalSetting(character.toUcs4().value(0));
            glyph.plain.lies = glyph.setting == VerticalSetting::Sideways;
            const double raise = VerticalRaise(glyph.setting) * face.font.pixelSize();
            glyph.plain.shift = QPointF(raise, -raise);
            return glyph;
        },
        [](const VerticalGlyph&) { return 1; });
}

// One character of a vertical text: where it starts along the line, in units of the font, and
// how it is set. An upright character turns a quarter counter-clockwise about its cell's
// centre, so that it stands upright once the line is turned to run downwards; a sideways one
// lies along the line. A raised one moves to the upper right of its cell first.
struct VerticalCharacter {
    QString text;
    double x = 0;
    double advance = 0;
    // From the cell in the line to where it is drawn, and from the glyph's place on the line to
    // where it is drawn.
    QTransform cellTurn;
    QTransform glyphTurn;
    std::optional<PlacedGlyph> form;
    PlainSetting plain;
};

std::vector<VerticalCharacter> VerticalCharacters(const ResolvedFace& face, const QString& text) {
    const double cell = face.ascent + face.descent;
    std::vector<VerticalCharacter> characters;
    double x = 0;
    for (uint c : text.toUcs4()) {
        VerticalCharacter character;
        character.text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        const VerticalGlyph glyph = VerticalGlyphOf(face, character.text);
        character.x = x;
        character.advance = glyph.advance;
        character.form = glyph.form;
        character.plain = glyph.plain;
        if (glyph.setting != VerticalSetting::Sideways) {
            const QPointF centre(x + glyph.advance / 2, cell / 2);
            character.cellTurn.translate(centre.x(), centre.y());
            character.cellTurn.rotate(-90);
            character.cellTurn.translate(-centre.x(), -centre.y());
            const double raise = VerticalRaise(glyph.setting) * face.font.pixelSize();
            character.glyphTurn = QTransform::fromTranslate(raise, -raise) * character.cellTurn;
        }
        characters.push_back(std::move(character));
        x += glyph.advance;
    }
    return characters;
}

// The font of a vertical text's characters: its underline and strike-out are drawn once along
// the whole line, not with each character, which may stand upright.
QFont CharacterFont(const QFont& font) {
    QFont plain = font;
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    return plain;
}

// The underline and strike-out of a vertical text, straight along the whole line on the side
// the vertical face puts them (the underline on the left of the column, the strike-out through
// it), y down, with the top-left of the text's unturned cell at (0, 0).
QPainterPath VerticalLines(const ResolvedFace& face, const QString& text) {
    QPainterPath lines;
    if (!face.font.underline() && !face.font.strikeOut())
        return lines;
    double end = 0;
    for (const VerticalCharacter& character : VerticalCharacters(face, text))
        end = character.x + character.advance;
    AddTextLines(lines, face.font, 0, face.ascent, end);
    return lines;
}

// The glyphs of a vertical text, y down, with the top-left of the text's unturned cell at
// (0, 0), with its lines.
QPainterPath VerticalGlyphs(const ResolvedFace& face, const QString& text) {
    const QFont characterFont = CharacterFont(face.font);
    QPainterPath path;
    for (const VerticalCharacter& character : VerticalCharacters(face, text)) {
        QPainterPath glyphs;
        if (character.form) {
            const PlacedGlyph& form = *character.form;
            glyphs = GlyphOutline(face.font, form.face, form.index)
                         .translated(QPointF(character.x, face.ascent) + form.offset);
        } else {
            glyphs = TextGlyphs(characterFont, character.x, face.ascent, character.text);
        }
        path.addPath(character.glyphTurn.map(glyphs));
    }
    path.addPath(VerticalLines(face, text));
    return path;
}

// The glyph outlines of text in the face's own units, as FontInstance::Outline gives them
// before it scales them to the record's.
QPainterPath ReferenceOutline(const ResolvedFace& face, const QString& text) {
    // Elements of paths kept: a few megabytes, the texts of a dense drawing.
    static auto& kept = KeptResults<FacedText, QPainterPath>::Make(1 << 20);
    return kept.Get(
        {face.id, text},
        [&] {
            QPainterPath path = face.vertical ? VerticalGlyphs(face, text)
                                              : TextGlyphs(face.font, 0, face.ascent, text);
            path.setFillRule(Qt::WindingFill);
            return path;
        },
        [](const QPainterPath& path) { return path.elementCount(); });
}

// The glyphs' boxes as the faces state them and the character cells of text, in the face's
// own units with the top-left of the text's unturned cell at (0, 0).
QRectF ReferenceInk(const ResolvedFace& face, const QString& text) {
    static auto& kept = KeptResults<FacedText, QRectF>::Make(1 << 15);
    return kept.Get(
        {face.id, text},
        [&] {
            const QFontMetricsF metrics(face.font);
            const double cell = face.ascent + face.descent;
            if (!face.vertical)
                return metrics.boundingRect(text).translated(0, face.ascent) |
                       QRectF(0, 0, Advance(face, text), cell);
            QRectF ink;
            for (const VerticalCharacter& character : VerticalCharacters(face, text)) {
                const QPointF start(character.x, face.ascent);
                const QRectF glyphs = character.form
                                          ? character.form->face.boundingRect(character.form->index)
                                                .translated(start + character.form->offset)
                                          : metrics.boundingRect(character.text).translated(start);
                ink |= character.glyphTurn.mapRect(glyphs) |
                       character.cellTurn.mapRect(QRectF(character.x, 0, character.advance, cell));
            }
            return ink;
        },
        [](const QRectF&) { return 1; });
}

// The record's face and style resolved, kept by their bytes.
struct FaceRecord {
    std::array<char, kLogFontFaceSize> face{};
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    bool operator==(const FaceRecord&) const = default;
};

size_t qHash(const FaceRecord& key, size_t seed = 0) {
    return qHashMulti(seed, QByteArrayView(key.face.data(), qsizetype(key.face.size())), key.weight,
                      key.italic, key.underline, key.strikeOut);
}

std::shared_ptr<const ResolvedFace> Resolve(const LOGFONT& font) {
    static auto& kept = KeptResults<FaceRecord, std::shared_ptr<const ResolvedFace>>::Make(256);
    static std::atomic<std::uint64_t> lastId = 0;
    FaceRecord key;
    std::memcpy(key.face.data(), font.lfFaceName, key.face.size());
    key.weight = font.lfWeight;
    key.italic = font.lfItalic;
    key.underline = font.lfUnderline;
    key.strikeOut = font.lfStrikeOut;
    return kept.Get(
        key,
        [&font] {
            auto resolved = std::make_shared<ResolvedFace>();
            QString face = FaceOf(font).trimmed();
            if (face.startsWith(QLatin1Char('@'))) {
                resolved->vertical = true;
                face.remove(0, 1);
            }
            QFont& qfont = resolved->font;
            qfont.setFamilies(FamiliesFor(face));
            qfont.setPixelSize(kReferencePixelSize);
            const int weight =
                font.lfWeight <= 0 ? FW_NORMAL : std::clamp(int(font.lfWeight), 1, 1000);
            qfont.setWeight(QFont::Weight(weight));
            qfont.setItalic(font.lfItalic != 0);
            qfont.setUnderline(font.lfUnderline != 0);
            qfont.setStrikeOut(font.lfStrikeOut != 0);
            qfont.setKerning(false);
            qfont.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoAntialias));
            const QFontMetricsF metrics(qfont);
            resolved->ascent = metrics.ascent();
            resolved->descent = metrics.descent();
            resolved->averageCharWidth = metrics.averageCharWidth();
            resolved->id = ++lastId;
            return std::shared_ptr<const ResolvedFace>(std::move(resolved));
        },
        [](const auto&) { return 1; });
}

} // namespace

void SetFaceName(LOGFONT& font, std::string_view name) {
    const size_t length = WholeCharacterPrefixLength(name, kLogFontFaceSize - 1);
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, name.data(), length);
}

FontInstance::FontInstance(const LOGFONT& font) : FontInstance(SizedFont(font)) {}

FontInstance::FontInstance(const SizedFont& sized) : m_face(Resolve(sized.record)) {
    const double cell = m_face->ascent + m_face->descent;
    if (sized.height > 0)
        m_scale = sized.height / cell;
    else if (sized.height < 0)
        m_scale = -sized.height / kReferencePixelSize;
    else
        m_scale = kDefaultCellHeight / cell;
    const double average = m_face->averageCharWidth;
    m_xScale = sized.width > 0 && average > 0 ? sized.width / average : m_scale;
}

const QFont& FontInstance::ReferenceFont() const {
    return m_face->font;
}

bool FontInstance::IsVertical() const {
    return m_face->vertical;
}

double FontInstance::CellHeight() const {
    return (m_face->ascent + m_face->descent) * m_scale;
}

double FontInstance::Ascent() const {
    return m_face->ascent * m_scale;
}

double FontInstance::EmHeight() const {
    return kReferencePixelSize * m_scale;
}

double FontInstance::AverageCharWidth() const {
    return m_face->averageCharWidth * m_xScale;
}

bool FontInstance::HasNaturalWidth() const {
    const double difference = std::abs(m_xScale - m_scale);
    return m_face->averageCharWidth * difference < 1 || difference < kNaturalWidthShare * m_scale;
}

QSizeF FontInstance::TextExtent(const QString& text) const {
    return {Advance(*m_face, text) * m_xScale, CellHeight()};
}

QPainterPath FontInstance::Outline(const QString& text) const {
    return RecordScaling().map(ReferenceOutline(*m_face, text));
}

QPainterPath FontInstance::Outline(const QString& text, const QTransform& then) const {
    return (RecordScaling() * then).map(ReferenceOutline(*m_face, text));
}

QRectF FontInstance::InkBounds(const QString& text) const {
    const QFont& font = m_face->font;
    const double cell = m_face->ascent + m_face->descent;
    const QRectF ink = ReferenceInk(*m_face, text);
    double across = kInkMarginShare * cell;
    double along = across;
    if (font.weight() >= kEmboldenFromWeight) {
        across += font.pixelSize() * kEmboldenReach;
        along += font.pixelSize() * kEmboldenReach;
    }
    if (font.italic())
        along += kSlantShare * cell;
    // Turned upright, a vertical text's characters lean across the line.
    if (m_face->vertical)
        across = along = std::max(across, along);
    return RecordScaling().mapRect(ink.adjusted(-along, -across, along, across));
}

QTransform FontInstance::RecordScaling() const {
    return QTransform::fromScale(m_xScale, m_scale);
}

QPointF FontInstance::ReferenceBaseline() const {
    return {0, m_face->ascent};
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
    QPainterPath path = instance.Outline(text, TextPlacement(x, y, font, instance, text, align));
    path.setFillRule(Qt::WindingFill);
    return path;
}

// The text as text on a printer, in the glyphs the other devices fill: a vertical text's
// characters one by one, each in its vertical form where its face has one. A face that has no
// bold of its own is emboldened by the printer's font engine far less than the other devices
// embolden it: there the outlines the others fill are filled over the text as well.
void PrintText(Dc& dc, const FontInstance& instance, const QTransform& placement,
               const QString& text) {
    const QFont& font = instance.ReferenceFont();
    const QTransform toDevice = instance.RecordScaling() * placement;
    const QPointF baseline = instance.ReferenceBaseline();
    if (!instance.IsVertical()) {
        dc.FillText(font, toDevice, baseline, text);
    } else {
        const QFont characterFont = CharacterFont(font);
        for (const VerticalCharacter& character : VerticalCharacters(instance.Face(), text)) {
            const QPointF start = baseline + QPointF(character.x, 0);
            if (!character.form) {
                dc.FillText(characterFont, character.glyphTurn * toDevice, start, character.text);
                continue;
            }
            QGlyphRun glyph;
            glyph.setRawFont(character.form->face);
            glyph.setGlyphIndexes({character.form->index});
            glyph.setPositions({start + character.form->offset});
            dc.FillGlyphs(glyph, character.glyphTurn * toDevice);
        }
        const QPainterPath lines = VerticalLines(instance.Face(), text);
        if (!lines.isEmpty())
            dc.FillPath(toDevice.map(lines), dc.GetTextColor());
    }
    if (font.weight() >= kEmboldenFromWeight) {
        QPainterPath outline = instance.Outline(text, placement);
        outline.setFillRule(Qt::WindingFill);
        dc.FillPath(outline, dc.GetTextColor());
    }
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

// The record a text run is written with: the drawing's record with the em height, a width only
// where the text is narrowed or widened, the escapement as orientation too and the Shift-JIS
// charset for a Japanese face. emScale and widthScale are the record units per reference unit
// across and along the glyphs' baseline.
LOGFONT RunFont(const LOGFONT& font, const FontInstance& instance, double emScale,
                double widthScale, int escapement) {
    LOGFONT run = font;
    // Sizes and places in device range, however tall the text.
    run.lfHeight = -std::max(1, ToDeviceCoordinate(kReferencePixelSize * emScale));
    run.lfWidth =
        instance.HasNaturalWidth()
            ? 0
            : std::max(1, ToDeviceCoordinate(instance.Face().averageCharWidth * widthScale));
    run.lfEscapement = run.lfOrientation = escapement;
    QString face = FaceOf(font).trimmed();
    if (face.startsWith(QLatin1Char('@')))
        face.remove(0, 1);
    if (IsJapaneseFace(face))
        run.lfCharSet = SHIFTJIS_CHARSET;
    return run;
}

TextRun MakeTextRun(int x, int y, const LOGFONT& font, const FontInstance& instance,
                    const QString& text, unsigned align) {
    const QTransform placement = TextPlacement(x, y, font, instance, text, align);
    const QTransform scaling = instance.RecordScaling();
    TextRun run;
    run.font = RunFont(font, instance, scaling.m22(), scaling.m11(), font.lfEscapement);
    run.baselineStart = ToDevicePoint(placement.map(QPointF(0, instance.Ascent())));
    run.text = text;
    run.advances = CharacterAdvances(instance, text);
    // The cell, and the glyphs where they reach out of it.
    const QRectF cell = placement.mapRect(QRectF(QPointF(0, 0), instance.TextExtent(text)));
    run.bounds = ToDeviceRect(cell.united(placement.map(instance.Outline(text)).boundingRect()));
    return run;
}

// The escapement of a vertical text's upright characters: a quarter turn back from the line's,
// the same direction within the record's range.
int UprightEscapement(int lineEscapement) {
    constexpr std::int64_t kQuarterTurn = 900;
    constexpr std::int64_t kWholeTurn = 3600;
    const std::int64_t upright = std::int64_t(lineEscapement) + kQuarterTurn;
    return int(upright > INT_MAX ? upright - kWholeTurn : upright);
}

// A vertical text as players without vertical faces write it: in the face without its "@",
// every character that stands upright a run of its own, placed in its cell down the column and
// turned with the text alone; the characters that lie along the line in runs turned with the
// line; a character the face has a vertical form for set as the form looks (PlainSetting).
// Underline and strike-out are no part of the runs: drawn with each upright character, they
// would cross the column.
std::vector<TextRun> VerticalTextRuns(int x, int y, const LOGFONT& font,
                                      const FontInstance& instance, const QString& text,
                                      unsigned align) {
    const ResolvedFace& face = instance.Face();
    const QTransform toDevice =
        instance.RecordScaling() * TextPlacement(x, y, font, instance, text, align);
    const double cell = face.ascent + face.descent;
    LOGFONT plain = font;
    plain.lfUnderline = plain.lfStrikeOut = 0;
    QString faceName = FaceOf(font).trimmed();
    if (faceName.startsWith(QLatin1Char('@')))
        faceName.remove(0, 1);
    SetFaceName(plain, FromQString(faceName));

    std::vector<TextRun> runs;
    bool joinsLast = false; // whether the last run lies along the line
    for (const VerticalCharacter& character : VerticalCharacters(face, text)) {
        const bool upright = !character.plain.lies;
        const QTransform glyphTurn =
            upright
                ? QTransform::fromTranslate(character.plain.shift.x(), character.plain.shift.y()) *
                      character.cellTurn
                : QTransform();
        const QRectF characterCell(character.x, 0, character.advance, cell);
        if (!upright && joinsLast) {
            runs.back().text += character.text;
            runs.back().bounds |= ToDeviceRect(toDevice.mapRect(characterCell));
            continue;
        }
        const QTransform glyphToDevice = glyphTurn * toDevice;
        const QPointF origin = glyphToDevice.map(QPointF(0, 0));
        const double across = QLineF(origin, glyphToDevice.map(QPointF(0, 1))).length();
        const double along = QLineF(origin, glyphToDevice.map(QPointF(1, 0))).length();
        TextRun run;
        run.font = RunFont(plain, instance, across, along,
                           upright ? UprightEscapement(font.lfEscapement) : font.lfEscapement);
        run.baselineStart = ToDevicePoint(glyphToDevice.map(QPointF(character.x, face.ascent)));
        run.text = character.text;
        run.advances.assign(size_t(character.text.size()), 0);
        run.advances.front() = ToDeviceCoordinate(character.advance * along);
        run.bounds = ToDeviceRect(glyphToDevice.mapRect(characterCell));
        runs.push_back(std::move(run));
        joinsLast = !upright;
    }
    for (TextRun& run : runs)
        if (run.font.lfEscapement == font.lfEscapement && run.text.size() > 1)
            run.advances = CharacterAdvances(instance, run.text);
    return runs;
}

// The lines of a vertical text's underline and strike-out, in logical pixels.
QPainterPath VerticalTextLines(int x, int y, const LOGFONT& font, const FontInstance& instance,
                               const QString& text, unsigned align) {
    return (instance.RecordScaling() * TextPlacement(x, y, font, instance, text, align))
        .map(VerticalLines(instance.Face(), text));
}

// Writes a vertical text as text runs and fills its lines; false, writing nothing, on a device
// that keeps no texts.
bool WriteVerticalText(Dc& dc, int x, int y, const LOGFONT& font, const FontInstance& instance,
                       const QString& text, unsigned align) {
    const std::vector<TextRun> runs = VerticalTextRuns(x, y, font, instance, text, align);
    for (size_t i = 0; i < runs.size(); ++i)
        if (!dc.WriteTextRun(runs[i]) && i == 0)
            return false;
    const QPainterPath lines = VerticalTextLines(x, y, font, instance, text, align);
    if (!lines.isEmpty())
        dc.FillPath(lines, dc.GetTextColor());
    return true;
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
        PrintText(dc, instance, TextPlacement(x, y, font, instance, text, align), text);
        return;
    }
    if (dc.Kind() == DeviceKind::Metafile && instance.IsVertical()) {
        if (WriteVerticalText(dc, x, y, font, instance, text, align))
            return;
    } else if (dc.Kind() == DeviceKind::Metafile &&
               dc.WriteTextRun(MakeTextRun(x, y, font, instance, text, align))) {
        return;
    }
    dc.FillPath(OutlineAt(x, y, font, instance, text, align), dc.GetTextColor());
}

} // namespace plat
