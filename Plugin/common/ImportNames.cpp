#include "ImportNames.h"

#include "Cp932Text.h"

#include <filesystem>

namespace import_names {

std::string PageNameOf(std::string_view path) {
    const std::string stem = std::filesystem::path(path).stem().string();
    const std::string name = cp932::FromUtf8(stem);
    // A name that does not come back unchanged held what CP932 cannot: "?" in its place would
    // name the page after a different file.
    if (cp932::ToUtf8(name) != stem)
        return {};
    return cp932::CutToFit(name, kMaxPageNameBytes);
}

std::string ListMessage(std::string_view heading, const std::vector<std::string>& lines) {
    if (lines.empty())
        return {};
    std::string text(heading);
    for (const std::string& line : lines)
        text += "\n" + line;
    return text;
}

std::vector<std::string> CountLines(const std::vector<LeftOutEntry>& entries) {
    std::vector<std::string> lines;
    for (const auto& [what, count] : entries)
        if (count > 0)
            lines.push_back(what + ": " + std::to_string(count) + "件");
    return lines;
}

std::string CountsMessage(std::string_view heading, const std::vector<LeftOutEntry>& entries) {
    return ListMessage(heading, CountLines(entries));
}

std::string LeftOutMessage(const std::vector<LeftOutEntry>& entries) {
    return CountsMessage("次の要素は読み込めませんでした", entries);
}

} // namespace import_names
