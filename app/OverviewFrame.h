#pragma once
// The small window that holds the overview under its zoom bar: zoom in, zoom out, the zoom
// tool and fit paper as picture buttons, then the zoom combo, wrapping into as many rows as
// the column's width needs so that all of them stay in view. The bar's commands go through the main
// window's command router like any other, so they act on the main view; the combo shows and sets
// the main view's zoom in percent through the current tool (attribute 38).

#include "tools/ZoomTool.h"

#include <QWidget>

class CBrivelDoc;
class CButtonRows;
class CGlobalView;
class CSizeComboBox;
namespace plat {
class CommandRouter;
}

// The caption of the overview's pane.
inline constexpr int IDS_OVERVIEW_CAPTION = 235;

class CGlobalViewFrame : public QWidget {
    Q_OBJECT
public:
    // The router must outlive the frame.
    explicit CGlobalViewFrame(plat::CommandRouter& router, QWidget* parent = nullptr);

    // Hosts the view (which becomes a child of the frame) below the bar.
    void SetView(CGlobalView* view);
    CGlobalView* GetView() const { return m_view; }
    CButtonRows* GetToolBar() const { return m_toolBar; }
    CSizeComboBox* GetZoomCombo() const { return m_zoomCombo; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();

    CButtonRows* m_toolBar;        // a child
    CSizeComboBox* m_zoomCombo;    // a field of the bar
    CGlobalView* m_view = nullptr; // a child once set
};
