/*
 * Reads version texts and number lists from the string table and resolves paths for the windows
 * and dialogs. The program version and the format version are separate lines of one string, so
 * that string's line order matters.
 */
#include "app/UiUtilities.h"

#include "core/Token.h"
#include "platform/Number.h"
#include "platform/Profile.h"
#include "platform/SettingsFolder.h"
#include "platform/StringTable.h"

#include <filesystem>
#include <system_error>

namespace {
constexpr int kVersionStringId = 238;
}

std::string LoadStringFirstLine(int id) {
    if (id == 0)
        return {};
    std::string text = plat::LoadStringCp932(id);
    // "\n\nA\nB" gives "A". Searching bytes is enough, since a line break is never the second byte
    // of a CP932 character.
    size_t start = text.find_first_not_of('\n');
    if (start == std::string::npos)
        return text;
    size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string GetProgramVersion() {
    return LoadStringFirstLine(kVersionStringId);
}

std::string GetFormatVersion() {
    return std::string(plat::StringSubField(plat::LoadStringUtf8(kVersionStringId), 1));
}

std::string GetGeneratorText() {
    return "Brivel " + GetProgramVersion();
}

void ParseValueList(int id, std::vector<double>& values) {
    CToken token(plat::LoadStringCp932(id));
    token.SetSeparator(",");
    // Values already in the vector stay: "10,,20" appends 10 and 20.
    while (token.HasMoreTokens()) {
        std::string piece = token.NextToken();
        if (!piece.empty())
            values.push_back(plat::Atof(piece));
    }
}

std::string GetModuleRelativePath(std::string_view name) {
    std::filesystem::path exe(plat::ExecutablePath());
    // An absolute name replaces the program's folder instead of being joined to it.
    return (exe.parent_path() / std::string(name)).string();
}

std::string PrepareInitialPath(const std::string& path) {
    if (path.empty())
        return {};
    std::error_code error;
    std::filesystem::path p(path);
    if (std::filesystem::exists(p, error))
        return path;
    std::filesystem::path folder = p.parent_path();
    // For a missing "/work/new.bvx" with "/work" present, the whole process moves to "/work". A
    // bare file name has no folder and changes nothing.
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
        std::filesystem::current_path(folder, error);
    return {};
}
