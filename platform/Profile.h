#pragma once
// An INI store with the semantics of the Windows profile functions: sections and keys are
// looked up without regard to case, a section name such as "Attribute\LineStyle" is taken
// literally, keys the program does not know are kept, values may be of any length. Files are
// UTF-8 on disk and are written through a temporary file, so a failed write loses nothing.
//
// Paths are native (UTF-8) file system paths. Section, key and value texts are passed as
// they are; the program's own keys are ASCII.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// One INI file in memory. Order of sections and keys is kept as read and as added.
class IniFile {
public:
    IniFile() = default;

    // Reads the file; a missing file gives an empty store and true. False, with the store
    // unchanged, when the file exists but cannot be read or is too large to be a profile.
    bool Load(const std::string& path);
    // Writes the whole store to path through a temporary file. False on any failure.
    bool Save(const std::string& path) const;

    // Lines end with "\n" or "\r\n"; a leading UTF-8 byte-order mark is skipped.
    void Parse(std::string_view text);
    // Every line ends with "\n". Lines that were read and not changed come out as they were.
    std::string Format() const;

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Sets a value, keeping the key's place and spelling when it exists; a new key goes to the
    // end of its section and a new section to the end of the store. Does nothing when
    // IsStorable answers false.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes one key; returns whether it was there.
    bool RemoveKey(std::string_view section, std::string_view key);
    // Removes a whole section; returns whether it was there.
    bool RemoveSection(std::string_view section);
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;

    // Whether the three texts survive a write and a read unchanged: no line breaks anywhere,
    // no "=" in the key and no key that would read as a section line.
    static bool IsStorable(std::string_view section, std::string_view key, std::string_view value);

private:
    // One line of a section: an entry ("key=value") or any other line (blank, comment, text
    // without "="), which is kept as it is. Key and value are parts of the line's own text,
    // so a line read costs one string.
    struct Line {
        std::string text; // the line as written
        size_t keyBegin = 0;
        size_t keyLength = 0;
        size_t valueBegin = 0;
        size_t valueLength = 0;
        bool isEntry = false;

        static Line Entry(std::string_view key, std::string_view value);
        std::string_view Key() const { return std::string_view(text).substr(keyBegin, keyLength); }
        std::string_view Value() const {
            return std::string_view(text).substr(valueBegin, valueLength);
        }
    };
    struct Section {
        std::string header; // the section line as written
        std::string name;
        std::vector<Line> lines;
    };
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;
    void AddLine(std::string_view line);

    std::vector<std::string> m_leadingLines;
    std::vector<Section> m_sections;
};

// The Windows "private profile" calls on any file. Each call answers the file as it is on
// disk and each write updates it at once, so two callers never see stale values. The
// application profile (SetProfilePath) is parsed once and answered from memory until the
// file on disk changes; the other files are read at each call.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path);
// The value read with atoi semantics; the default when the key is missing or its value empty.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path);
// Writes one value. A null value (std::nullopt) removes the key. Returns false on failure,
// when the path is empty and when IniFile::IsStorable refuses the texts; the file is then
// left as it was. A value that is already stored is not written again.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::optional<std::string_view> value, const std::string& path);

// The application profile: the same calls on the one file named by SetProfilePath. While no
// path is set, reads answer the default and writes answer false.
void SetProfilePath(const std::string& path);
const std::string& GetProfilePath();
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue = {});
int GetProfileInt(std::string_view section, std::string_view key, int defaultValue);
bool WriteProfileString(std::string_view section, std::string_view key,
                        std::optional<std::string_view> value);
bool WriteProfileInt(std::string_view section, std::string_view key, int value);

} // namespace plat
