#include "app/OverviewFrame.h"

#include "app/AttributeControls.h"
#include "app/BrivelView.h"
#include "app/OverviewView.h"
#include "app/PaneToolBar.h"
#include "app/SizeManager.h"
#include "platform/CommandRouter.h"
#include "tools/ButtonRows.h"

#include <QAction>

namespace {

// The bar's buttons, in order; the zoom combo stands last.
constexpr int kZoomButtons[] = {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_TOOL_ZOOM, ID_VIEW_FIT_PAPER};
constexpr int kZoomComboChars = 6;
constexpr int kComboFontPixels = 14;

} // namespace

CGlobalViewFrame::CGlobalViewFrame(plat::CommandRouter& router, QWidget* parent)
    : QWidget(parent), m_toolBar(MakePaneToolBar(kZoomButtons, router, this)),
      m_zoomCombo(new CSizeComboBox(ID_VIEW_ZOOM_RATIO)) {
    const CSizeManager& presets = GetZoomRatioManager();
    m_zoomCombo->SetDisplayDecimals(kZoomPercentDecimals);
    m_zoomCombo->Fill(presets.GetValues(), PROP_VIEW_ZOOM, presets.GetMinimum(),
                      presets.GetMaximum());
    m_zoomCombo->setMinimumContentsLength(kZoomComboChars);
    m_zoomCombo->setToolTip(PaneToolTip(ID_VIEW_ZOOM_RATIO));
    QFont font = m_zoomCombo->font();
    font.setPixelSize(kComboFontPixels);
    m_zoomCombo->setFont(font);
    m_toolBar->AddField(m_zoomCombo);
    // The router enables the combo through an action of its own, as a tool bar's would.
    auto* zoomField = new QAction(this);
    connect(zoomField, &QAction::enabledChanged, m_zoomCombo, &QWidget::setEnabled);
    router.BindAction(zoomField, ID_VIEW_ZOOM_RATIO);
    connect(m_zoomCombo, &CSizeComboBox::Notify, this,
            [&router](int id, int) { router.Route(id); });
    LayOut();
}

void CGlobalViewFrame::SetView(CGlobalView* view) {
    m_view = view;
    if (m_view)
        m_view->setParent(this);
    LayOut();
    if (m_view)
        m_view->show();
}

void CGlobalViewFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

// The bar across the top in as many rows as the width needs, the view filling the rest.
void CGlobalViewFrame::LayOut() {
    const int barHeight = m_toolBar->heightForWidth(width());
    m_toolBar->setGeometry(0, 0, width(), barHeight);
    if (m_view)
        m_view->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
}
