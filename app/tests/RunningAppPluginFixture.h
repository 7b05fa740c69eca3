#pragma once
// The running program with plug-in modules loaded, as the user's program loads them at start-up,
// from the folder the modules are built in (BRIVEL_PLUGIN_OUTPUT_DIR, which the test target
// defines). The modules are removed again afterwards.

#include "RunningAppFixture.h"

#include "app/BrivelDocManager.h"
#include "app/CommandIds.h"
#include "pluginhost/PluginManager.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class RunningAppWithPlugins : public RunningAppTest {
protected:
    // The modules by their file names, such as "Pallomar.so", loaded in this order.
    explicit RunningAppWithPlugins(std::vector<std::string> modules)
        : m_modules(std::move(modules)) {}

    void SetUp() override {
        RunningAppTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const std::string& module : m_modules)
            ASSERT_EQ(GetPluginManager().LoadPlugin(
                          (std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / module).string(),
                          GetToolManager()),
                      1)
                << module;
    }
    void TearDown() override {
        CBrivelDocManager::SetDialogHook({});
        // A module's tool may be the current one: it is let go before its module goes.
        if (m_app)
            ActivateSelectTool(m_app->GetDocument());
        GetPluginManager().RemoveAllPlugins();
        RunningAppTest::TearDown();
    }

    // Save As through the menu command; the file dialog is given the name and accepted, and
    // any message box on the way is closed.
    void SaveAs(const std::string& path) {
        CBrivelDocManager::SetDialogHook([path](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(path));
            QTimer::singleShot(0, &dialog, &QDialog::accept);
        });
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        closer.start();
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FILE_SAVE_AS));
    }

private:
    std::vector<std::string> m_modules;
};
