/*
 * Measures, places, hit-tests and draws the slanted tabs of a strip. SetPosition turns the caption
 * width into four corner points, and hit testing, drawing and the tab height all read those
 * corners, so a tab has to be placed first. The layer tab overrides the text, colour and font
 * hooks that the base class calls while measuring and drawing. A changed layer flag therefore
 * shows at the next draw, while the tab's width follows only at the next SetPosition.
 */
#include "app/TabObject.h"

#include "core/CadLayer.h"
#include "platform/Dc.h"
#include "platform/TextCodec.h"

#include <QFontMetrics>
#include <QPolygon>

#include <algorithm>
#include <utility>

namespace {

// The face of the tab captions; where it is not installed, Qt falls back to another face.
constexpr char kTabFontName[] = "ＭＳ ゴシック";
constexpr char kDefaultTabText[] = "Tab";
constexpr plat::COLORREF kBlack = 0x000000;
constexpr plat::COLORREF kWhite = 0xFFFFFF;
constexpr plat::COLORREF kTabGray = 0xC0C0C0;
constexpr plat::COLORREF kHiddenLayerText = 0x808080;
// The font is this much smaller than the height it is made for.
constexpr int kFontShrink = 2;

} // namespace

int CTabObject::MeasureTab(int height) const {
    QString text = GetText();
    QFont font = CreateTabFont(height);
    // A width of -1 marks a tab not measured yet, which forces the first measurement even when the
    // text is empty and the font equals the stored default.
    if (m_measuredWidth < 0 || text != m_measuredText || font != m_measuredFont) {
        m_measuredWidth = QFontMetrics(font).horizontalAdvance(text);
        m_measuredText = std::move(text);
        m_measuredFont = std::move(font);
    }
    return m_measuredWidth;
}

QPoint CTabObject::SetPosition(int x, int y, int height) {
    const int width = MeasureTab(height);
    const int bottom = y + height - 1;
    // With x = 0, y = 0, height 20 and a caption 30 wide, the corners are (0, 0), (5, 19), (35,
    // 19) and (40, 0). The next tab starts at x = 35, 5 pixels before this one's right end.
    m_corners = {QPoint(x, y), QPoint(x + kTabSlant, bottom), QPoint(x + width + kTabSlant, bottom),
                 QPoint(x + width + 2 * kTabSlant, y)};
    return {x + width + kTabSlant, y};
}

bool CTabObject::HitTest(int x, int y) const {
    const QPolygon outline(QList<QPoint>(m_corners.begin(), m_corners.end()));
    return outline.containsPoint({x, y}, Qt::WindingFill);
}

void CTabObject::Draw(plat::Dc& dc, bool selected) const {
    DrawFrame(dc, selected);
    DrawText(dc);
}

void CTabObject::DrawFrame(plat::Dc& dc, bool selected) const {
    const int saved = dc.SaveDC();
    const plat::Pen blackPen{plat::PS_SOLID, 0, kBlack};
    if (selected) {
        dc.SelectBrush({plat::BS_SOLID, kWhite});
        // The null pen fills the shape without an outline. Polyline then draws the left, bottom
        // and right sides only, since it does not join the last corner to the first.
        dc.SelectPen({plat::PS_NULL});
        dc.Polygon(m_corners);
        dc.SelectPen(blackPen);
        dc.Polyline(m_corners);
    } else {
        dc.SelectBrush({plat::BS_SOLID, kTabGray});
        dc.SelectPen(blackPen);
        dc.Polygon(m_corners);
    }
    dc.RestoreDC(saved);
}

void CTabObject::DrawText(plat::Dc& dc) const {
    const int saved = dc.SaveDC();
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.SelectFont(CreateTabFont(GetTabHeight()));
    dc.SetTextColor(GetTextColor());
    dc.TextOut(m_corners[1].x(), m_corners[0].y() + 1, GetText());
    dc.RestoreDC(saved);
}

QString CTabObject::GetFontName() const {
    return QString::fromUtf8(kTabFontName);
}

QString CTabObject::GetText() const {
    return QString::fromUtf8(kDefaultTabText);
}

plat::COLORREF CTabObject::GetTextColor() const {
    return kBlack;
}

QFont CTabObject::CreateTabFont(int height) const {
    QFont font(GetFontName());
    font.setPixelSize(std::max(1, height - kFontShrink));
    font.setWeight(QFont::Bold);
    font.setUnderline(false);
    return font;
}

CLayerTabObject::CLayerTabObject(CObjectPtr<CCadLayer> layer) : m_layer(std::move(layer)) {}

CLayerTabObject::~CLayerTabObject() = default;

QString CLayerTabObject::GetText() const {
    return m_layer ? plat::ToQString(m_layer->GetName()) : QString();
}

plat::COLORREF CLayerTabObject::GetTextColor() const {
    return (LayerFlag() & LAYER_SHOW) ? kBlack : kHiddenLayerText;
}

QFont CLayerTabObject::CreateTabFont(int height) const {
    QFont font = CTabObject::CreateTabFont(height);
    font.setWeight((LayerFlag() & LAYER_PRINT) ? QFont::Bold : QFont::Normal);
    font.setUnderline(!(LayerFlag() & LAYER_SELECT));
    return font;
}

int CLayerTabObject::LayerFlag() const {
    // A tab without a layer takes the default flags, so its colour and font can still be derived.
    return m_layer ? m_layer->GetFlag() : kDefaultLayerFlag;
}
