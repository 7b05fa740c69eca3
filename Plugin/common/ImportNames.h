#pragma once
// What every importer says to the user about a file: the name of the page it makes, and the
// message that lists the elements it left out (an exporter lists the shapes it left out alike).

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace import_names {

// The longest name of a page, sheet, layer or part that the host takes, in bytes.
inline constexpr std::size_t kMaxHostNameBytes = 255;
inline constexpr std::size_t kMaxPageNameBytes = kMaxHostNameBytes;

// The page name for the file at path (a path as the system spells it, UTF-8): the file name
// without folder and extension in CP932, cut to kMaxPageNameBytes at a character boundary.
// Empty when CP932 has no form for the name, so that the host names the page.
std::string PageNameOf(std::string_view path);

// The heading with one line for each of the lines, in the order given (UTF-8). Empty when
// there is no line.
std::string ListMessage(std::string_view heading, const std::vector<std::string>& lines);

// One kind of element left out and how many there were; UTF-8.
using LeftOutEntry = std::pair<std::string, long>;

// A line "<what>: <count>件" for each entry whose count is above 0, in the order given.
std::vector<std::string> CountLines(const std::vector<LeftOutEntry>& entries);

// The heading with CountLines of the entries (UTF-8). Empty when no entry counts.
std::string CountsMessage(std::string_view heading, const std::vector<LeftOutEntry>& entries);

// CountsMessage under "次の要素は読み込めませんでした".
std::string LeftOutMessage(const std::vector<LeftOutEntry>& entries);

} // namespace import_names
