#pragma once
// Answers the document's parts file dialogs with the paths a test queued; an empty queue
// cancels. The program's own dialogs are back when it goes.

#include "app/BrivelDoc.h"

#include <string>
#include <vector>

class PartsFileAnswers {
public:
    PartsFileAnswers() {
        CBrivelDoc::SetPartsFilePrompt([this](CBrivelDoc::PartsFileDialog, std::string& path) {
            ++asked;
            if (m_paths.empty())
                return false;
            path = m_paths.front();
            m_paths.erase(m_paths.begin());
            return true;
        });
    }
    ~PartsFileAnswers() { CBrivelDoc::SetPartsFilePrompt({}); }
    PartsFileAnswers(const PartsFileAnswers&) = delete;
    PartsFileAnswers& operator=(const PartsFileAnswers&) = delete;

    void Queue(const std::string& path) { m_paths.push_back(path); }
    int asked = 0;

private:
    std::vector<std::string> m_paths;
};
