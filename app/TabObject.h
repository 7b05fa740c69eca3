#pragma once
// One slanted tab of a tab strip, and the tab that stands for a layer of the current page.
//
// A tab is a trapezoid that widens upward: its top edge joins the area above the strip, its
// bottom edge carries the caption. Neighbouring tabs overlap by kTabSlant pixels. Positions
// are the frame's client pixels; the frame places each tab with SetPosition and hit-tests
// and draws it through the operations here.

#include "core/CadObject.h"
#include "platform/DcTypes.h"

#include <QFont>
#include <QPoint>
#include <QString>

#include <array>

class CCadLayer;
namespace plat {
class Dc;
}

// How far a tab's slanted side runs sideways; also the overlap between neighbouring tabs.
inline constexpr int kTabSlant = 5;

class CTabObject {
public:
    CTabObject() = default;
    virtual ~CTabObject() = default;
    CTabObject(const CTabObject&) = delete;
    CTabObject& operator=(const CTabObject&) = delete;

    // The caption's width in pixels in the tab font for a strip of this height. The width is
    // kept and measured again only when the caption or the font has changed.
    int MeasureTab(int height) const;
    // Places the tab with its top-left corner at (x, y) in a strip of this height and
    // returns where the next tab starts.
    QPoint SetPosition(int x, int y, int height);
    // The outline: top-left, bottom-left, bottom-right, top-right.
    const std::array<QPoint, 4>& GetCorners() const { return m_corners; }
    // Where the tab after this one starts, as SetPosition last returned it.
    QPoint GetNextPosition() const { return {m_corners[2].x(), m_corners[0].y()}; }
    int GetTabHeight() const { return m_corners[1].y() - m_corners[0].y(); }
    // Inside the outline (winding fill).
    bool HitTest(int x, int y) const;

    // The selected tab is white and open at the top, so it joins the area above; the others
    // are grey and closed.
    void Draw(plat::Dc& dc, bool selected) const;
    void DrawFrame(plat::Dc& dc, bool selected) const;
    void DrawText(plat::Dc& dc) const;

    virtual QString GetFontName() const;
    virtual QString GetText() const;
    virtual plat::COLORREF GetTextColor() const;
    // A bold font of pixel height height - 2 (at least 1) in the face GetFontName().
    virtual QFont CreateTabFont(int height) const;

private:
    std::array<QPoint, 4> m_corners{};
    // The caption and font of the last measurement, and the width it gave.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable int m_measuredWidth = -1;
};

// The tab of a layer: the layer's name, grey when the layer is hidden, bold when it is
// printed, underlined when it cannot be selected. The tab holds a counted reference to the
// layer, so the layer lives at least as long as its tab.
class CLayerTabObject : public CTabObject {
public:
    explicit CLayerTabObject(CObjectPtr<CCadLayer> layer);
    ~CLayerTabObject() override;

    CCadLayer* GetLayer() const { return m_layer.Get(); }

    QString GetText() const override;
    plat::COLORREF GetTextColor() const override;
    QFont CreateTabFont(int height) const override;

private:
    int LayerFlag() const;

    CObjectPtr<CCadLayer> m_layer;
};
