#pragma once
// The built Standard library loaded into the program's plug-in manager over a new document,
// with a view-less window, so that a benchmark drives one of its tools as the host does.

#include "app/BrivelDoc.h"
#include "core/ScreenViewProxy.h"
#include "core/ShapeLocation.h"
#include "platform/Dc.h"
#include "pluginhost/PluginTool.h"
#include "tools/CadToolManager.h"

#include <memory>

// A window on the document without pixels, for the tool's calls that want one.
class BenchView : public CProxyOwner {
public:
    explicit BenchView(CCadDocument& document) : m_document(document) {}
    CCadDocument* GetDocument() const override { return &m_document; }
    QSize GetClientSize() const override { return {800, 600}; }
    std::unique_ptr<plat::Dc> CreateClientDC() override { return nullptr; }
    void OnPrepareDC(plat::Dc&) override {}
    void InvalidateDeviceRect(const plat::PixelRect&) override {}

private:
    CCadDocument& m_document;
};

// The document, the library and the tool of the entry named, made current; all undone when the
// object goes. GetTool() is null when something could not be set up.
class StandardBench {
public:
    explicit StandardBench(const char* toolName);
    ~StandardBench();
    StandardBench(const StandardBench&) = delete;
    StandardBench& operator=(const StandardBench&) = delete;

    CPluginTool* GetTool() const { return m_tool; }
    CBrivelDoc& GetDocument() { return m_document; }
    CViewProxy& GetProxy() { return m_proxy; }
    // Appends the shape to the current layer and gives up the caller's reference.
    CShapeLocation AddShape(CCadShape* shape);

private:
    CBrivelDoc m_document;
    CCadToolManager m_tools;
    BenchView m_view{m_document};
    CScreenViewProxy m_proxy{&m_view, nullptr};
    CPluginTool* m_tool = nullptr;
    bool m_loaded = false;
};
