/*
 * Sets a benchmark up with a new document, the Standard library loaded over it and one tool
 * activated by name. The document becomes current before the library loads, and a failed step
 * leaves the tool null. Destruction undoes these steps in reverse, while the document member still
 * exists.
 */
#include "StandardBenchSupport.h"

#include "BenchSupport.h"

#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "pluginhost/PluginManager.h"
#include "shapes/ShapePrototypes.h"

#include <filesystem>
#include <string>

StandardBench::StandardBench(const char* toolName) {
    EnsureApplication();
    RegisterShapePrototypes();
    if (!m_document.OnNewDocument())
        return;
    GetPluginManager().SetCurrentDocument(&m_document);
    const std::string path =
        (std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / "Standard.so").string();
    m_loaded = GetPluginManager().LoadPlugin(path, m_tools) == 1;
    if (!m_loaded)
        return;
    for (CPluginTool* candidate : GetPluginManager().GetPlugin(0)->GetTools())
        if (std::string(candidate->GetToolName()) == toolName)
            m_tool = candidate;
    if (m_tool)
        m_tool->Activate(&m_document);
}

StandardBench::~StandardBench() {
    // Deactivation comes first because the tool was taken from the plug-in that RemoveAllPlugins
    // removes.
    if (m_tool)
        m_tool->Deactivate(&m_document);
    if (m_loaded)
        GetPluginManager().RemoveAllPlugins();
    GetPluginManager().SetCurrentDocument(nullptr);
}

CShapeLocation StandardBench::AddShape(CCadShape* shape) {
    const CObjectPtr<CCadShape> held(shape);
    const CLayerLocation here{m_document.GetCurrentPage().Get(), m_document.GetCurrentSheet().Get(),
                              m_document.GetCurrentLayer().Get()};
    return m_document.AddShape(CShapeLocation(here, nullptr), shape);
}
