#include "app/OverviewFrame.h"

#include "app/AttributeControls.h"
#include "app/BrivelView.h"
#include "app/OverviewView.h"
#include "app/SizeManager.h"
#include "platform/CommandRouter.h"
#include "platform/StringTable.h"

#include <QToolBar>

namespace {

// The bar's buttons, in order; the zoom combo stands last.
constexpr int kZoomButtons[] = {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_TOOL_ZOOM, ID_VIEW_FIT_PAPER};
constexpr int kToolTipLength = 80;
constexpr int kZoomComboChars = 6;
constexpr int kComboFontPixels = 14;

// The tip is the part after the line feed of the command's string; a string without one
// gives its whole text.
QString ToolTipOf(int commandId) {
    const std::string_view text = plat::LoadStringUtf8(commandId);
    std::string_view tip = plat::StringSubField(text, 1);
    if (tip.empty())
        tip = plat::StringSubField(text, 0);
    return QString::fromUtf8(tip).left(kToolTipLength);
}

QString CaptionOf(int commandId) {
    return QString::fromUtf8(plat::StringSubField(plat::LoadStringUtf8(commandId), 0));
}

} // namespace

CGlobalViewFrame::CGlobalViewFrame(plat::CommandRouter& router, QWidget* parent)
    : QWidget(parent), m_toolBar(new QToolBar(this)),
      m_zoomCombo(new CSizeComboBox(ID_VIEW_ZOOM_RATIO, m_toolBar)) {
    for (int id : kZoomButtons) {
        QAction* action = m_toolBar->addAction(CaptionOf(id));
        action->setToolTip(ToolTipOf(id));
        router.BindAction(action, id);
    }
    const CSizeManager& presets = GetZoomRatioManager();
    m_zoomCombo->Fill(presets.GetValues(), PROP_VIEW_ZOOM, presets.GetMinimum(),
                      presets.GetMaximum());
    m_zoomCombo->setMinimumContentsLength(kZoomComboChars);
    m_zoomCombo->setToolTip(ToolTipOf(ID_VIEW_ZOOM_RATIO));
    QFont font = m_zoomCombo->font();
    font.setPixelSize(kComboFontPixels);
    m_zoomCombo->setFont(font);
    router.BindAction(m_toolBar->addWidget(m_zoomCombo), ID_VIEW_ZOOM_RATIO);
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

// The bar across the top at its preferred height, the view filling the rest.
void CGlobalViewFrame::LayOut() {
    const int barHeight = m_toolBar->sizeHint().height();
    m_toolBar->setGeometry(0, 0, width(), barHeight);
    if (m_view)
        m_view->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
}
