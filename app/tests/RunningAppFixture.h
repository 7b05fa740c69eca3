#pragma once
// The running program with a new drawing in its shown main window, in a fresh configuration
// folder. The options, the snap mode and the current tool are put back afterwards, so that
// one test's choices do not reach the next.

#include "ConfigFolderFixture.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/MainFrame.h"
#include "core/OptionManager.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"

#include <QTest>

#include <memory>

class RunningAppTest : public ConfigFolderTest {
protected:
    void SetUp() override {
        ConfigFolderTest::SetUp();
        m_savedOptions = GetOptionManager();
        m_savedSnapMode = CCadTool::GetSnapMode();
        m_app = std::make_unique<CBrivelApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->GetMainFrame()));
    }
    void TearDown() override {
        if (m_app) {
            ActivateSelectTool(m_app->GetDocument());
            // The tests' drawing modified the document; closing must not ask to save it.
            m_app->GetDocument()->SetModifiedFlag(false);
            m_app->GetMainFrame()->close();
            m_app.reset();
        }
        CCadTool::SetSnapMode(m_savedSnapMode);
        GetOptionManager() = m_savedOptions;
        ConfigFolderTest::TearDown();
    }

    CBrivelDoc& Document() const { return *m_app->GetDocument(); }
    CBrivelView* View() const { return m_app->GetMainFrame()->GetView(); }
    // The client pixel where the view shows a paper point.
    QPoint ClientPoint(const CFloatPoint& paper) const {
        const std::unique_ptr<plat::Dc> dc = View()->CreateClientDC();
        View()->OnPrepareDC(*dc);
        return dc->LPtoDP(View()->GetProxy()->PaperToLP(paper));
    }

    std::unique_ptr<CBrivelApp> m_app;

private:
    COptionManager m_savedOptions;
    int m_savedSnapMode = 0;
};
