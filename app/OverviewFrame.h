#pragma once
// The small window that holds the overview under its zoom tool bar: zoom in, zoom out, the
// zoom tool, fit paper and the zoom combo. The bar's commands go through the main window's
// command router like any other, so they act on the main view; the combo shows and sets the
// main view's zoom in percent through the current tool (attribute 38).

#include "tools/ZoomTool.h"

#include <QWidget>

class CBrivelDoc;
class CGlobalView;
class CSizeComboBox;
class QToolBar;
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
    QToolBar* GetToolBar() const { return m_toolBar; }
    CSizeComboBox* GetZoomCombo() const { return m_zoomCombo; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();

    QToolBar* m_toolBar;           // a child
    CSizeComboBox* m_zoomCombo;    // a child of the bar
    CGlobalView* m_view = nullptr; // a child once set
};
