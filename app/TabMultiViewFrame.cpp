/*
 * Fills its window with a tab widget that holds the views and their order.
 */
#include "app/TabMultiViewFrame.h"

#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>

CTabMultiViewFrame::CTabMultiViewFrame(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this)) {
    m_tabs->setFont(QApplication::font("QMenu"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
}

int CTabMultiViewFrame::AddView(QWidget* view) {
    if (!view)
        return -1;
    // The title is read once here; a later change of it leaves the caption as it was.
    return m_tabs->addTab(view, view->windowTitle());
}

QWidget* CTabMultiViewFrame::GetView(int index) const {
    return m_tabs->widget(index);
}
