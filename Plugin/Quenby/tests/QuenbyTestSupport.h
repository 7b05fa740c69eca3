#pragma once
// The plug-in's entries registered in process with the program's plug-in host, a document to
// import into and export from, and a driver that answers the modal windows the plug-in shows:
// the settings dialog by a script, colour dialogs with a chosen colour, message boxes by
// recording their text.

#include "app/tests/DocumentTestSupport.h"

#include "QuenbyPlugin.h"

#include "core/PaperInfo.h"
#include "pluginhost/PluginManager.h"
#include "tools/CadToolManager.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

// Answers the plug-in's modal windows while an import runs.
class ModalDriver {
public:
    using Step = std::function<void(QDialog&)>;

    ModalDriver() {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }

    // Steps run on the settings dialog one per tick, before "OK" (or what the last step clicks).
    void Script(std::vector<Step> steps, bool cancel = false) {
        m_steps.assign(steps.begin(), steps.end());
        m_finish = cancel ? "2" : "1";
    }
    void PickColour(QColor colour) { m_colour = colour; }

    static Step SetWidth(int pen, const QString& text) {
        return [pen, text](QDialog& dialog) { WidthEdit(dialog, pen)->setText(text); };
    }
    static Step ClickColour(int pen) {
        return [pen](QDialog& dialog) { Click(dialog, QString::number(1012 + pen - 1)); };
    }
    static Step SetLayerGroup(bool checked) {
        return [checked](QDialog& dialog) {
            dialog.findChild<QCheckBox*>(QStringLiteral("1018"))->setChecked(checked);
        };
    }
    static QLineEdit* WidthEdit(QDialog& dialog, int pen) {
        auto* spin = dialog.findChild<QAbstractSpinBox*>(QString::number(1000 + 2 * (pen - 1)));
        return spin ? spin->findChild<QLineEdit*>() : nullptr;
    }

    // The widths the dialog showed when it opened, pens 1 to 6; the check box state.
    const std::vector<QString>& ShownWidths() const { return m_shownWidths; }
    bool ShownLayerGroup() const { return m_shownLayerGroup; }
    int DialogsShown() const { return m_dialogs; }
    const std::vector<QString>& Messages() const { return m_messages; }
    const std::vector<QString>& MessageTitles() const { return m_messageTitles; }
    QWidget* LastBoxParent() const { return m_boxParent; }

private:
    static void Click(QDialog& dialog, const QString& name) {
        QPushButton* button = dialog.findChild<QPushButton*>(name);
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    }

    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m_messages.push_back(box->text());
            m_messageTitles.push_back(box->windowTitle());
            m_boxParent = box->parentWidget();
            box->accept();
        } else if (auto* colours = qobject_cast<QColorDialog*>(modal)) {
            colours->setCurrentColor(m_colour);
            colours->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal);
                   dialog && dialog->objectName() == QStringLiteral("JwcImportDialog")) {
            Drive(*dialog);
        }
    }

    void Drive(QDialog& dialog) {
        if (&dialog != m_current) {
            // Each import shows a dialog of its own, possibly at the address of the last one.
            m_current = &dialog;
            QObject::connect(&dialog, &QDialog::finished, [this] { m_current = nullptr; });
            ++m_dialogs;
            m_shownWidths.clear();
            for (int pen = 1; pen <= 6; ++pen)
                m_shownWidths.push_back(WidthEdit(dialog, pen)->text());
            m_shownLayerGroup = dialog.findChild<QCheckBox*>(QStringLiteral("1018"))->isChecked();
            m_pending = m_steps;
            m_finished = false;
            return;
        }
        if (!m_pending.empty()) {
            const Step step = m_pending.front();
            m_pending.pop_front();
            step(dialog);
        } else if (!m_finished) {
            m_finished = true;
            Click(dialog, m_finish);
        }
    }

    QTimer m_timer;
    std::deque<Step> m_steps;
    std::deque<Step> m_pending;
    QString m_finish = QStringLiteral("1");
    QColor m_colour = Qt::black;
    QDialog* m_current = nullptr;
    bool m_finished = false;
    int m_dialogs = 0;
    std::vector<QString> m_shownWidths;
    bool m_shownLayerGroup = false;
    std::vector<QString> m_messages;
    std::vector<QString> m_messageTitles;
    QWidget* m_boxParent = nullptr;
};

class QuenbyTest : public DocumentTest {
protected:
    static constexpr int kDrawingImport = 0;
    static constexpr int kExport = 1;
    static constexpr int kSymbolImport = 2;

    void SetUp() override {
        DocumentTest::SetUp();
        // The program loads its paper and scale lists at start-up.
        GetPaperInfoManager().LoadLists();
        PluginInfo info{};
        info.signature = kPluginSignature;
        ASSERT_EQ(quenby::InitPlugin(&info), 1);
        GetPluginManager().RegisterTools(std::make_unique<CPlugin>(PluginPath(), info), m_tools);
        ASSERT_TRUE(m_document.OnNewDocument());
    }
    void TearDown() override {
        GetPluginManager().RemoveAllPlugins();
        DocumentTest::TearDown();
    }

    static std::string PluginPath() { return "/opt/brivel/plugin/Quenby.so"; }
    CPlugin& Plugin() const { return *GetPluginManager().GetPlugin(0); }

    // Writes bytes to a file of the test folder and imports it through the entry: its answer.
    intptr_t Import(int entry, const std::string& name, const std::string& bytes) {
        const std::string path = FilePath(name);
        WriteFile(path, bytes);
        return ImportPath(entry, path);
    }
    // Imports the file at path through the entry as the host does; the status the entry leaves
    // is kept in m_status.
    intptr_t ImportPath(int entry, const std::string& path) {
        m_status = PLUGIN_STATUS_OK;
        return Plugin().SendMessage(entry, PLUGIN_MSG_IMPORT, const_cast<char*>(path.c_str()),
                                    reinterpret_cast<intptr_t>(&m_status));
    }

    CCadToolManager m_tools;
    CBrivelDoc m_document;
    ModalDriver m_driver;
    int m_status = PLUGIN_STATUS_OK;
};

// The shapes of a sheet's list for a layer, in order.
inline std::vector<CCadShape*> ShapesOn(const CCadSheet* sheet, const CCadLayer* layer) {
    std::vector<CCadShape*> shapes;
    const CObjectPtr<CShapeList> list = sheet ? sheet->GetShapeList(layer) : nullptr;
    for (CCadShape* shape = list ? list->GetHead() : nullptr; shape; shape = shape->GetNext())
        shapes.push_back(shape);
    return shapes;
}

// Every shape of the page, sheet by sheet and layer by layer.
inline std::vector<CCadShape*> AllShapes(const CCadPage& page) {
    std::vector<CCadShape*> shapes;
    for (CCadSheet* sheet = page.GetFirstSheet(); sheet; sheet = sheet->GetNext())
        for (CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext())
            for (CCadShape* shape : ShapesOn(sheet, layer))
                shapes.push_back(shape);
    return shapes;
}

inline std::vector<std::string> SheetNames(const CCadPage& page) {
    std::vector<std::string> names;
    for (CCadSheet* sheet = page.GetFirstSheet(); sheet; sheet = sheet->GetNext())
        names.push_back(sheet->GetName());
    return names;
}

inline int TypeOf(CCadShape* shape) {
    return static_cast<int>(CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0));
}

// The shape's data block read as doubles (the blocks of lines, circles, arcs, texts and marks
// start with doubles).
inline std::vector<double> DataOf(CCadShape* shape) {
    const intptr_t size = CC_ObjectParametersInfo(shape, OBJPI_GET_DATA, nullptr, 0);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    CC_ObjectParametersInfo(shape, OBJPI_GET_DATA, bytes.data(), size);
    std::vector<double> values(bytes.size() / sizeof(double));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
    return values;
}

inline PropValue PropertyOf(CCadShape* shape, int index) {
    PropValue value;
    CC_ObjectParametersInfo(shape, OBJPI_GET_PROPERTY, &value, index);
    return value;
}
