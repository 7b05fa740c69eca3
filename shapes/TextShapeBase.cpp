/*
 * Holds a text's strings, font attributes, angle and colour, and turns them into a placed box and
 * drawn glyphs. GetLogFont builds a font record from the attributes, GetMeasureFont gives it a
 * fixed height, GetTextBox scales the measured extent to paper mm, and ToDeviceFont then resizes
 * the same record for a view. Measuring and drawing use the display text, a string of its own that
 * SetText leaves alone until DoCommand or SetDisplayText refreshes it. Setters that can change the
 * box invalidate the cache; the colour setter does not.
 */
#include "shapes/TextShapeBase.h"

#include "core/CadDocument.h"
#include "core/DispColorManager.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/Number.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "shapes/LineStyle.h"

#include <QPoint>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string_view>

namespace {

// Escapement of vertical writing: the line runs a quarter turn clockwise of the text angle.
constexpr int kVerticalEscapement = 900;

// The shape commands after which the display text is the text again.
constexpr int kDisplayTextRefreshCommands[] = {kCommandPageCurrent, kCommandAdopted,
                                               kCommandPageRenamed, kCommandRefreshDisplayText};

// The escapement of a vertical face for a text turned by tenths. A turn so far that the quarter
// turn would leave the record's range is taken one whole turn back, the same direction.
int VerticalEscapement(int tenths) {
    constexpr int kWholeTurn = 3600;
    // The subtraction runs in 64 bits because in int it would overflow for tenths below INT_MIN +
    // 900. INT_MIN + 100 gives INT_MIN - 800, and one whole turn brings that to INT_MIN + 2800,
    // which fits again.
    const std::int64_t escapement = std::int64_t(tenths) - kVerticalEscapement;
    return int(escapement < INT_MIN ? escapement + kWholeTurn : escapement);
}

// The result is a view into the argument, so it is valid only while that string lives. A text of
// nothing but blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

TextBoxCorners TurnedBoxCorners(const TextBox& box, const CFloatPoint& pivot, double angle) {
    const CFloatPoint& o = box.origin;
    const CFloatPoint& s = box.size;
    // The box origin is the bottom-left corner with y up, so the top edge lies at o.y + s.y. The
    // order matters to RenderText, which places the glyphs at corner 0.
    TextBoxCorners corners = {CFloatPoint(o.x, o.y + s.y), CFloatPoint(o.x + s.x, o.y + s.y),
                              CFloatPoint(o.x + s.x, o.y), CFloatPoint(o.x, o.y)};
    for (CFloatPoint& corner : corners)
        corner.RotateAround(pivot, angle);
    return corners;
}

CTextShapeBase::CTextShapeBase() {
    // The setter replaces 0 by its default, so a new shape starts with a width scale of 1.
    SetFontWidthScale(0);
}

CTextShapeBase::~CTextShapeBase() = default;

intptr_t CTextShapeBase::ParametersInfo(int code, void* data, intptr_t param) {
    if (code != OBJPI_GET_DISPLAY_TEXT)
        return CCadShape::ParametersInfo(code, data, param);
    auto* buffer = static_cast<char*>(data);
    // The size is tested before the cast, since param - 1 would wrap to a huge size_t for 0. With
    // "abcd" and a size of 3 the buffer gets "ab" and the zero, and the answer is 5.
    if (buffer && param > 0) {
        const size_t copied = std::min(m_displayText.size(), static_cast<size_t>(param - 1));
        std::memcpy(buffer, m_displayText.data(), copied);
        buffer[copied] = '\0';
    }
    return static_cast<intptr_t>(m_displayText.size()) + 1;
}

void CTextShapeBase::WriteAttr(CCadDocument* document, plat::Archive& archive) const {
    CCadShape::WriteAttr(document, archive);
    WriteTextAttributeKeys(document, archive);
}

int CTextShapeBase::ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // The base class is asked first; the text keys are tried only when it answers 0.
    return CCadShape::ReadAttr(document, archive, lexer) ||
           ReadTextAttributeKey(document, archive, lexer);
}

void CTextShapeBase::WriteExtra(CCadDocument* document, plat::Archive& archive) const {
    WriteTextBlock(document, archive);
}

int CTextShapeBase::ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    return ReadTextBlock(document, archive, lexer);
}

int CTextShapeBase::GetTextStyle(int& style) const {
    return Answer(static_cast<int>(m_textStyle), style);
}

int CTextShapeBase::SetTextStyle(int style) {
    m_textStyle = style;
    InvalidateCache();
    return 1;
}

int CTextShapeBase::DoCommand(CCadDocument* document, int code, intptr_t param) {
    if (std::find(std::begin(kDisplayTextRefreshCommands), std::end(kDisplayTextRefreshCommands),
                  code) != std::end(kDisplayTextRefreshCommands))
        SetDisplayText(m_text.c_str());
    return 0;
}

int CTextShapeBase::GetFontName(const char*& name) const {
    // The pointer refers to the member string and goes stale when the face name changes or the
    // shape is destroyed.
    name = m_fontName.c_str();
    return 1;
}

int CTextShapeBase::SetFontName(const char* name) {
    if (!name)
        return 0;
    m_fontName = name;
    InvalidateCache();
    return 1;
}

int CTextShapeBase::GetFontHeight(double& height) const {
    return Answer(m_fontHeight, height);
}

int CTextShapeBase::SetFontHeight(double height) {
    m_fontHeight = height;
    InvalidateCache();
    return 1;
}

int CTextShapeBase::GetFontWidthScale(double& scale) const {
    return Answer(m_fontWidthScale, scale);
}

int CTextShapeBase::SetFontWidthScale(double scale) {
    m_fontWidthScale = FloatLe(scale, 0) ? 1.0 : scale;
    InvalidateCache();
    return 1;
}

int CTextShapeBase::GetTextAngle(double& angle) const {
    return Answer(m_textAngle, angle);
}

int CTextShapeBase::SetTextAngle(double angle) {
    m_textAngle = angle;
    InvalidateCache();
    return 1;
}

int CTextShapeBase::GetTextColor(int& color) const {
    return Answer(static_cast<int>(m_textColor), color);
}

int CTextShapeBase::SetTextColor(int color) {
    m_textColor = color;
    return 1;
}

int CTextShapeBase::GetText(std::string& text) const {
    text = m_text;
    return static_cast<int>(m_text.size());
}

int CTextShapeBase::SetText(const char* text) {
    if (!text)
        return 0;
    // An empty text is stored too and also answers 0, so 0 alone does not tell a caller that the
    // text was refused.
    m_text = text;
    InvalidateCache();
    return static_cast<int>(m_text.size());
}

void CTextShapeBase::CopyTextShapeInto(CTextShapeBase& copy) const {
    copy.CopyLineAttributes(*this);
    copy.CopyFaceAttributes(*this);
    copy.CopyTextAttributes(*this);
    copy.m_displayText = m_displayText;
}

int CTextShapeBase::GetDisplayText(std::string& text) const {
    text = m_displayText;
    return 1;
}

int CTextShapeBase::SetDisplayText(const char* text) {
    if (!text)
        return 0;
    m_displayText = text;
    InvalidateCache();
    return 1;
}

void CTextShapeBase::Move(const CFloatPoint& offset) {
    InvalidateCache();
    SetTextPoint(GetTextPoint() + offset);
}

void CTextShapeBase::Rotate(const CFloatPoint& centre, double angle) {
    CFloatPoint point = GetTextPoint();
    // The angle comes in radians while m_textAngle is in degrees, hence the conversion below. A
    // quarter turn of a text at 300 degrees gives 390, kept as 30.
    point.RotateAround(centre, angle);
    SetTextPoint(point);
    m_textAngle = NormalizeAngle(RadToDeg(angle) + m_textAngle);
    InvalidateCache();
}

int CTextShapeBase::GetLogFont(plat::LOGFONT& font) const {
    font = plat::LOGFONT{};
    font.lfCharSet = plat::DEFAULT_CHARSET;
    // Height and width stay 0 in this record; GetMeasureFont and ToDeviceFont fill them in. A
    // weight of 0 leaves the choice to the font mapper.
    font.lfWeight = (m_textStyle & kTextStyleBold) ? plat::FW_BOLD : 0;
    font.lfItalic = (m_textStyle & kTextStyleItalic) ? 1 : 0;
    font.lfUnderline = (m_textStyle & kTextStyleUnderline) ? 1 : 0;
    font.lfStrikeOut = (m_textStyle & kTextStyleStrikeOut) ? 1 : 0;
    std::string face(Trimmed(m_fontName));
    if (face.empty())
        face = plat::LoadStringCp932(kDefaultFaceString);
    const int tenths = plat::RealToInt(m_textAngle * 10);
    // A text angle of 30 degrees gives 300 for horizontal and -600 for vertical writing. The "@"
    // goes in after the default face is chosen, so the default face gets it as well.
    if (IsVertical()) {
        face.insert(0, "@");
        font.lfEscapement = font.lfOrientation = VerticalEscapement(tenths);
    } else {
        font.lfEscapement = font.lfOrientation = tenths;
    }
    plat::SetFaceName(font, face);
    return 1;
}

int CTextShapeBase::GetMeasureFont(CCadDocument*, plat::LOGFONT& font) const {
    GetLogFont(font);
    // The width must be 0 while the average is taken, because 0 asks for the face's natural
    // proportions, which the scale then multiplies.
    font.lfWidth = 0;
    font.lfHeight = kMeasureFontHeight;
    if (FloatEq(m_fontWidthScale, 0))
        return 1;
    const double average = plat::FontInstance(font).AverageCharWidth();
    font.lfWidth = plat::RealToInt(average * m_fontWidthScale + 0.5);
    // A width that comes out as 0 would select the natural width instead of a very narrow one, so
    // it counts as a failure.
    return font.lfWidth == 0 ? 0 : 1;
}

bool CTextShapeBase::GetTextBox(CCadDocument* document, plat::LOGFONT& font, TextBox& box) const {
    plat::LOGFONT measure;
    if (!GetMeasureFont(document, measure))
        return false;
    font = measure;
    const QSizeF extent = plat::FontInstance(measure).TextExtent(plat::ToQString(m_displayText));
    // The extent in whole units, as a device reports it.
    const double unit = m_fontHeight / kMeasureFontHeight;
    // At a font height of 3 one unit is 0.03 mm, so an extent of 150 by 100 units becomes 4.5 by 3
    // mm.
    const CFloatPoint size(std::round(extent.width()) * unit, std::round(extent.height()) * unit);
    CFloatPoint origin = GetTextPoint();
    const int h = TextStyleField(m_textStyle, kTextStyleHorzBaseShift);
    const int v = TextStyleField(m_textStyle, kTextStyleVertBaseShift);
    // The anchor becomes the bottom-left origin by subtracting the part of the box left of it or
    // below it. An anchor at (10, 20) with a 4.5 by 3 box, h = 1 and v = 0 gives the origin (7.75,
    // 17), the anchor in the middle of the top edge.
    if (!IsVertical()) {
        origin.x -= h == 1 ? size.x / 2 : h == 2 ? size.x : 0;
        origin.y -= v == 1 ? size.y / 2 : v == 0 ? size.y : 0;
    } else {
        // The fields swap axes because the box is later turned a quarter turn clockwise: its y
        // axis then points right on paper and its x axis down. So h still chooses between left and
        // right, and v between top and bottom.
        origin.y -= h == 1 ? size.y / 2 : h == 2 ? size.y : 0;
        origin.x -= v == 1 ? size.x / 2 : v == 2 ? size.x : 0;
    }
    box = {origin, size};
    return true;
}

double CTextShapeBase::GetDrawingAngle() const {
    const double angle = DegToRad(m_textAngle);
    // This quarter turn must agree with the 900 tenths taken off in GetLogFont, or box and glyphs
    // would turn apart.
    return IsVertical() ? angle - std::numbers::pi / 2 : angle;
}

bool CTextShapeBase::ToDeviceFont(CViewProxy& proxy, plat::SizedFont& font) const {
    plat::LOGFONT& record = font.record;
    // The record still holds measuring units here, so the ratio carries over to paper mm: width 66
    // at height 100 and a 3 mm font gives 1.98 mm.
    const double width =
        record.lfHeight != 0 ? double(record.lfWidth) / record.lfHeight * m_fontHeight : 0;
    const QSize device = proxy.PaperToLPSize({width, m_fontHeight});
    // A device width of 0 is accepted only with a scale of 0, where it stands for the natural
    // width; otherwise the text is too small.
    if ((!FloatEq(m_fontWidthScale, 0) && device.width() == 0) || device.height() == 0)
        return false;
    // The proxy's y scale is negative: the cell height is the size's magnitude.
    record.lfHeight = std::abs(device.height());
    record.lfWidth = std::abs(device.width());
    font.height = std::abs(m_fontHeight * proxy.GetScaleY());
    font.width = std::abs(width * proxy.GetScaleX());
    return true;
}

bool CTextShapeBase::GetDrawLayout(CViewProxy& proxy, plat::SizedFont& font,
                                   TextBoxCorners& corners) const {
    TextBox box;
    // The order is fixed: ToDeviceFont reads the measuring record that GetTextBox has just
    // written.
    if (!GetTextBox(proxy.GetDocument(), font.record, box) || !ToDeviceFont(proxy, font))
        return false;
    corners = TurnedBoxCorners(box, GetTextPoint(), GetDrawingAngle());
    return true;
}

CFloatRect CTextShapeBase::GlyphInkRect(const plat::LOGFONT& measure, const CFloatPoint& anchor,
                                        const std::string& text, unsigned align) const {
    if (text.empty())
        return {};
    // Measuring units, y down, about the anchor; the escapement turns them as it turns the
    // glyphs drawn.
    const QRectF ink = plat::TextInkBoundsAt(0, 0, measure, plat::ToQString(text), align);
    if (ink.isEmpty())
        return {};
    const double unit = m_fontHeight / kMeasureFontHeight;
    CFloatRect rect;
    // Ink is measured with y down, so bottom and top change sign and place. Ink from -80 to 20 at
    // 0.03 mm per unit spans -0.6 to 2.4 mm about the anchor's y.
    rect.SetFromCorners(anchor + CFloatPoint(ink.left() * unit, -ink.bottom() * unit),
                        anchor + CFloatPoint(ink.right() * unit, -ink.top() * unit));
    return rect;
}

void CTextShapeBase::RenderText(CViewProxy& proxy, plat::Dc& dc, uint32_t textColor,
                                uint32_t frameColor, int lineStyle, double lineWidth,
                                const CFaceColor* faceColor, int fillMode) const {
    plat::SizedFont font;
    TextBoxCorners corners;
    if (!GetDrawLayout(proxy, font, corners))
        return;
    // Fill, frame and text are drawn in this order so that each lies on top of the one before.
    if (HasFaceColor())
        FillFaceColor(proxy, dc, corners, GetBoundRect(proxy.GetDocument()), faceColor, fillMode);
    int lineColor = 0;
    if ((m_textStyle & kTextStyleFrame) && GetLineColor(lineColor) && IsColorVisible(dc, lineColor))
        DrawStyledPolyline(proxy, dc, corners, lineStyle, lineWidth, frameColor,
                           PolylineClosure::Closed);
    // The fill and frame are already drawn here, so an invisible text colour suppresses the glyphs
    // alone.
    if (!IsColorVisible(dc, m_textColor))
        return;
    const plat::COLORREF oldColor = dc.SetTextColor(CDispColorManager::MapColor(dc, textColor));
    // Corner 0 is already turned, and the font's escapement turns the glyphs about that same
    // point, which keeps them inside the turned box.
    const QPoint topLeft = proxy.PaperToLP(corners[0]);
    plat::DrawTextOutline(dc, topLeft.x(), topLeft.y(), font, plat::ToQString(m_displayText),
                          plat::TA_LEFT | plat::TA_TOP);
    dc.SetTextColor(oldColor);
}
