#include "core/Utility.h"

#include "platform/Number.h"

#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

// Squared pixel distances below this keep the cursor "near" (a radius of 6 pixels).
constexpr double kNearCursorSquaredDistance = 37;

struct SavedCursor {
    int x = 0;
    int y = 0;
};

// The user-interface thread's one saved position.
SavedCursor& GetSavedCursor() {
    static SavedCursor saved;
    return saved;
}

} // namespace

void ParseVersion(std::string_view text, int& major, int& minor, int& build) {
    constexpr std::string_view separators = ". \t\n\r";
    int* outputs[] = {&major, &minor, &build};
    size_t piece = 0;
    size_t position = text.find_first_not_of(separators);
    while (position != std::string_view::npos && piece < std::size(outputs)) {
        size_t end = text.find_first_of(separators, position);
        *outputs[piece++] = plat::Atoi(text.substr(position, end - position));
        position = end == std::string_view::npos ? end : text.find_first_not_of(separators, end);
    }
}

void SaveCursorPos(int screenX, int screenY) {
    GetSavedCursor() = {screenX, screenY};
}

bool IsCursorNearSaved(int screenX, int screenY) {
    const SavedCursor& saved = GetSavedCursor();
    // In doubles, so that positions at opposite ends of the int range cannot overflow.
    double dx = static_cast<double>(screenX) - saved.x;
    double dy = static_cast<double>(screenY) - saved.y;
    return dx * dx + dy * dy < kNearCursorSquaredDistance;
}

bool PathExists(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string ExtensionOf(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    return extension.empty() ? extension : extension.substr(1);
}
