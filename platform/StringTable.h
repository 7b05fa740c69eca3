#pragma once
// The program's string table: numeric ids to texts (UTF-8 in the sources). Messages, captions
// and the lists that the program loads from strings all come from here.

#include <span>
#include <string>
#include <string_view>

namespace plat {

// The text of a string id as UTF-8; empty when the table has no such id.
std::string_view LoadStringUtf8(int id);
// The same text converted to the program's CP932 bytes.
std::string LoadStringCp932(int id);
// Whether the table has the id.
bool HasString(int id);
// Field index (from 0) of a "\n"-separated string; empty when it has fewer fields.
std::string_view StringSubField(std::string_view text, int index);

// One row of the table. The rows live in StringData.cpp, sorted by id; adding a string is
// adding a row there.
struct StringEntry {
    int id;
    const char* utf8;
};
std::span<const StringEntry> StringEntries();

} // namespace plat
