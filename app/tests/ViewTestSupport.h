#pragma once
// What the drawing-view tests share: an A4 portrait drawing (210 x 297 mm) with one page,
// sheet and layer, shown in a main view inside its tab frame whose client area the test
// chooses, and the conversions between paper and client pixels the view paints with.

#include "DocumentTestSupport.h"

#include "app/BrivelView.h"
#include "app/TabFrame.h"
#include "platform/Dc.h"
#include "tools/CadToolManager.h"

#include <memory>

class ViewTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        COptionManager& options = GetOptionManager();
        options.paperSize = {"A4", 210, 297};
        options.paperDirect = 1;
        options.showOrigin = 0;
        options.showPrintArea = 0;
        m_document = std::make_unique<CBrivelDoc>();
        ASSERT_TRUE(m_document->OnNewDocument());
        m_frame = std::make_unique<CTabFrame>();
        m_view = new CBrivelView(*m_document);
        m_frame->SetView(m_view);
        m_frame->show();
        ResizeClient({1000, 700});
    }
    void TearDown() override {
        ActivateSelectTool(m_document.get());
        m_frame.reset();
        m_document.reset();
        DocumentTest::TearDown();
    }

    // Gives the view a client area of the size; the frame keeps its bars around it.
    void ResizeClient(QSize client) {
        const QSize bars = m_frame->size() - m_view->size();
        m_frame->resize(client + bars);
        ASSERT_EQ(m_view->size(), client);
    }

    // The view at a zoom, scrolled to a position, with every change drawn.
    void ShowAt(double zoom, QPoint scroll) {
        m_view->SetZoom(zoom);
        m_view->ScrollToPosition(scroll);
        m_view->UpdateWindow();
    }

    // Where the view paints a paper point, in client pixels.
    QPoint ClientPoint(const CFloatPoint& paper) {
        const std::unique_ptr<plat::Dc> dc = m_view->CreateClientDC();
        m_view->OnPrepareDC(*dc);
        return dc->LPtoDP(m_view->GetProxy()->PaperToLP(paper));
    }
    // The paper point a client pixel shows.
    CFloatPoint PaperPoint(QPoint client) {
        const std::unique_ptr<plat::Dc> dc = m_view->CreateClientDC();
        m_view->OnPrepareDC(*dc);
        return m_view->GetProxy()->LPToPaper(dc->DPtoLP(client));
    }
    QPoint ClientCenter() const { return {m_view->width() / 2, m_view->height() / 2}; }

    std::unique_ptr<CBrivelDoc> m_document;
    std::unique_ptr<CTabFrame> m_frame;
    CBrivelView* m_view = nullptr; // owned by the frame
};
