#pragma once
// The plug-in's entries registered in process with the program's plug-in host over a new
// document, the host's ways of driving a tool, and a script that answers every modal window
// the plug-in shows in place of a user.

#include "PluginToolTestSupport.h"

#include "GCodeTool.h"
#include "ReliefTools.h"
#include "SpindraDialogs.h"
#include "SpindraFrame.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Answers the plug-in's modal windows: the parameter dialog by a script of its own (OK by
// default), the save dialog with a path (none: cancel), message boxes and the result dialog by
// recording their texts.
class ModalScript {
public:
    ModalScript() {
        spindra::SetModalRunner([this](QDialog& dialog) { return Answer(dialog); });
    }
    ~ModalScript() { spindra::SetModalRunner({}); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Runs on the parameter dialog; answers its result. The default clicks OK.
    std::function<int(spindra::CGCodeExportDialog&)> parameters = [](auto& dialog) {
        return ClickOk(dialog);
    };
    // Answers to the save dialog, one each time it shows; past the list it is cancelled.
    std::vector<std::string> savePaths;
    // The button of each overwrite question in turn; past the list Yes.
    std::vector<QMessageBox::StandardButton> questions;

    std::vector<std::string> windows; // "parameters", "save", "message", "question", "info"
    std::vector<std::string> messages;
    std::string info;

    static int ClickOk(QDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        return dialog.result();
    }
    static QLineEdit* Edit(QDialog& dialog, int id) {
        return dialog.findChild<QLineEdit*>(QString::number(id));
    }

private:
    int Answer(QDialog& dialog) {
        if (auto* parameterDialog = dynamic_cast<spindra::CGCodeExportDialog*>(&dialog)) {
            windows.push_back("parameters");
            return parameters(*parameterDialog);
        }
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            windows.push_back("save");
            m_files = files;
            if (m_saves >= savePaths.size())
                return QDialog::Rejected;
            files->selectFile(QString::fromStdString(savePaths[m_saves++]));
            return QDialog::Accepted;
        }
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            if (box->standardButtons() & QMessageBox::Yes) {
                windows.push_back("question");
                return m_questions < questions.size() ? questions[m_questions++] : QMessageBox::Yes;
            }
            windows.push_back("message");
            messages.push_back(box->text().toStdString());
            return QMessageBox::Ok;
        }
        if (auto* result = dynamic_cast<spindra::CGCodeInfoDialog*>(&dialog)) {
            windows.push_back("info");
            info = result->GetText();
            return QDialog::Accepted;
        }
        windows.push_back("unknown");
        return QDialog::Rejected;
    }

    size_t m_saves = 0;
    size_t m_questions = 0;
    QFileDialog* m_files = nullptr;
};

class SpindraToolTest : public PluginToolTest {
protected:
    void SetUp() override {
        PluginToolTest::SetUp();
        PluginInfo info{};
        info.signature = kPluginSignature;
        ASSERT_EQ(spindra::InitPlugin(&info), 1);
        GetPluginManager().RegisterTools(
            std::make_unique<CPlugin>("/opt/brivel/plugin/Spindra.so", info), m_tools);
    }

    int PickCount() const { return m_tool->GetPickCount(); }
    // A line drawn from the first point to the second, dragging through the middle.
    void DrawLine(CFloatPoint from, CFloatPoint to, unsigned keys = 0) {
        Click(from);
        Press(to, keys);
        Drag({(from.x + to.x) / 2, (from.y + to.y) / 2}, keys);
        Release(to, keys);
    }
    // The right click as the host passes it to the plug-in, without the host's menu.
    intptr_t SendRightClick(CFloatPoint point) {
        return Plugin().SendMessage(0, PLUGIN_MSG_RBUTTON, &point, 0);
    }
};
