#pragma once
// What the document tests share: a fresh settings folder and options, shapes registered with
// the factory, message boxes answered by the test and recorded, and small drawings.

#include "ConfigFolderFixture.h"

#include "app/BrivelDoc.h"
#include "app/MessageBox.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "platform/Archive.h"
#include "shapes/LineShape.h"
#include "shapes/ShapePrototypes.h"

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Records every message shown and answers with the answer the test chose.
class MessageRecorder {
public:
    MessageRecorder() {
        m_previous = SetMessageHandler([this](const QString& text, MessageButtons, MessageIcon) {
            m_texts.push_back(text);
            return m_answer;
        });
    }
    ~MessageRecorder() { SetMessageHandler(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void Answer(MessageAnswer answer) { m_answer = answer; }
    const std::vector<QString>& Texts() const { return m_texts; }
    bool Shown(const QString& part) const {
        for (const QString& text : m_texts)
            if (text.contains(part))
                return true;
        return false;
    }

private:
    MessageHandler m_previous;
    std::vector<QString> m_texts;
    MessageAnswer m_answer = MessageAnswer::Ok;
};

inline CLineShape* MakeLine(CFloatPoint from, CFloatPoint to) {
    auto* line = new CLineShape;
    line->SetPoint(0, from);
    line->SetPoint(1, to);
    return line;
}

// Appends a line to the current page's list of sheet and layer, outside any undo pack.
inline void AddLine(CBrivelDoc& document, CCadSheet* sheet, CCadLayer* layer, CFloatPoint from,
                    CFloatPoint to) {
    const CShapeLocation end(document.GetCurrentPage().Get(), sheet, layer, nullptr);
    const CObjectPtr<CLineShape> line(MakeLine(from, to));
    document.AddShape(end, line.Get());
}

inline std::string StoreToMemory(CBrivelDoc& document) {
    plat::Archive archive = plat::Archive::StoreMemory();
    document.Serialize(archive);
    archive.Close();
    return archive.GetStoredBytes();
}

inline void LoadFromMemory(CBrivelDoc& document, const std::string& bytes) {
    plat::Archive archive = plat::Archive::LoadMemory(bytes);
    document.Serialize(archive);
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The names of the entries in the folder, sorted.
inline std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

inline int ShapeCount(const CCadSheet* sheet, const CCadLayer* layer) {
    const CObjectPtr<CShapeList> list = GetSheetShapeList(sheet, layer);
    return list ? list->GetCount() : -1;
}

// The names of the page's layers in its order, as the drawing keeps them.
inline std::vector<std::string> LayerNames(const CCadPage& page) {
    std::vector<std::string> names;
    for (const CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext())
        names.push_back(layer->GetName());
    return names;
}

// New documents take A4 portrait paper.
inline void UseA4PortraitPaper() {
    GetOptionManager().paperSize = {"A4", 210, 297};
    GetOptionManager().paperDirect = 1;
}

class DocumentTest : public ConfigFolderTest {
protected:
    void SetUp() override {
        ConfigFolderTest::SetUp();
        GetOptionManager() = COptionManager();
        RegisterShapePrototypes();
        ASSERT_TRUE(m_files.isValid());
    }

    // A file path in the test's own temporary folder.
    std::string FilePath(const std::string& name) const {
        return m_files.filePath(QString::fromStdString(name)).toStdString();
    }

    MessageRecorder m_messages;

private:
    QTemporaryDir m_files;
};
