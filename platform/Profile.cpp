#include "platform/Profile.h"

#include "platform/Number.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace plat {

namespace {

// A profile is a few kilobytes; anything far larger is not one and is not read into memory.
constexpr qint64 kMaxProfileBytes = 16 * 1024 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsProfileBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsProfileBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsProfileBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names compare without regard to ASCII case only; other bytes (UTF-8 or CP932) must match.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

// A section line starts with "[" and names the text up to the last "]" on it (or to the end
// of the line when there is none), so "[Attribute\LineStyle]" is one literal name.
std::optional<std::string_view> SectionName(std::string_view line) {
    std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() != '[')
        return std::nullopt;
    trimmed.remove_prefix(1);
    size_t close = trimmed.rfind(']');
    return Trim(close == trimmed.npos ? trimmed : trimmed.substr(0, close));
}

std::string EntryText(std::string_view key, std::string_view value) {
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append("=").append(value);
    return text;
}

bool IsBlankLine(std::string_view line) {
    return Trim(line).empty();
}

QString NativePath(const std::string& path) {
    return QString::fromUtf8(path);
}

// Reads in chunks, so that neither a file that grows nor one that reports no size (a device
// or a pipe) can make the read unbounded.
std::optional<QByteArray> ReadBounded(QFile& file) {
    constexpr qint64 kChunkBytes = 64 * 1024;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::min(file.size(), kMaxProfileBytes)));
    while (true) {
        QByteArray chunk = file.read(kChunkBytes);
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        if (chunk.isEmpty())
            return bytes;
        bytes.append(chunk);
        if (bytes.size() > kMaxProfileBytes)
            return std::nullopt;
    }
}

} // namespace

bool IniFile::Load(const std::string& path) {
    QFile file(NativePath(path));
    if (!file.exists()) {
        *this = IniFile();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::optional<QByteArray> bytes = ReadBounded(file);
    if (!bytes)
        return false;
    Parse(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
    return true;
}

bool IniFile::Save(const std::string& path) const {
    if (path.empty())
        return false;
    QSaveFile file(NativePath(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::string text = Format();
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void IniFile::Parse(std::string_view text) {
    *this = IniFile();
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == text.npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        AddLine(line);
    }
}

void IniFile::AddLine(std::string_view line) {
    if (std::optional<std::string_view> name = SectionName(line)) {
        m_sections.push_back({std::string(line), std::string(*name), {}});
        return;
    }
    if (m_sections.empty()) {
        m_leadingLines.emplace_back(line);
        return;
    }
    Line entry{std::string(line)};
    if (size_t equals = line.find('='); equals != line.npos) {
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        entry.keyBegin = static_cast<size_t>(key.data() - line.data());
        entry.keyLength = key.size();
        entry.valueBegin = static_cast<size_t>(value.data() - line.data());
        entry.valueLength = value.size();
        entry.isEntry = true;
    }
    m_sections.back().lines.push_back(std::move(entry));
}

IniFile::Line IniFile::Line::Entry(std::string_view key, std::string_view value) {
    return Line{EntryText(key, value), 0, key.size(), key.size() + 1, value.size(), true};
}

std::string IniFile::Format() const {
    std::string text;
    for (const std::string& line : m_leadingLines)
        text.append(line).append("\n");
    for (const Section& section : m_sections) {
        text.append(section.header).append("\n");
        for (const Line& line : section.lines)
            text.append(line.text).append("\n");
    }
    return text;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
    name = Trim(name);
    auto found = std::find_if(m_sections.begin(), m_sections.end(),
                              [&](const Section& section) { return SameName(section.name, name); });
    return found == m_sections.end() ? nullptr : &*found;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    return const_cast<IniFile*>(this)->FindSection(name);
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (!found)
        return std::nullopt;
    key = Trim(key);
    for (const Line& line : found->lines)
        if (line.isEntry && SameName(line.Key(), key))
            return std::string(line.Value());
    return std::nullopt;
}

bool IniFile::IsStorable(std::string_view section, std::string_view key, std::string_view value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    std::string_view trimmedKey = Trim(key);
    return trimmedKey.find('=') == trimmedKey.npos && !trimmedKey.starts_with('[');
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    if (!IsStorable(section, key, value))
        return;
    key = Trim(key);
    value = Trim(value);
    Section* found = FindSection(section);
    if (!found) {
        std::string name(Trim(section));
        m_sections.push_back({"[" + name + "]", name, {}});
        found = &m_sections.back();
    }
    for (Line& line : found->lines) {
        if (line.isEntry && SameName(line.Key(), key)) {
            line = Line::Entry(std::string(line.Key()), value);
            return;
        }
    }
    // After the section's last non-blank line, so the blank line that parts it from the
    // next section stays where it is.
    auto lastText = std::find_if(found->lines.rbegin(), found->lines.rend(),
                                 [](const Line& line) { return !IsBlankLine(line.text); });
    found->lines.insert(lastText.base(), Line::Entry(key, value));
}

bool IniFile::RemoveKey(std::string_view section, std::string_view key) {
    Section* found = FindSection(section);
    if (!found)
        return false;
    key = Trim(key);
    // Every copy goes, so that a duplicate further down cannot take the removed key's place.
    size_t removed = std::erase_if(
        found->lines, [&](const Line& line) { return line.isEntry && SameName(line.Key(), key); });
    return removed > 0;
}

bool IniFile::RemoveSection(std::string_view section) {
    section = Trim(section);
    size_t removed = std::erase_if(
        m_sections, [&](const Section& candidate) { return SameName(candidate.name, section); });
    return removed > 0;
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> names;
    names.reserve(m_sections.size());
    for (const Section& section : m_sections)
        names.push_back(section.name);
    return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* found = FindSection(section))
        for (const Line& line : found->lines)
            if (line.isEntry)
                keys.emplace_back(line.Key());
    return keys;
}

namespace {

// What identifies one state of a file on disk: a write by anybody changes the time or size.
struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp StampOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path native(path);
    FileStamp stamp;
    stamp.time = std::filesystem::last_write_time(native, error);
    if (error)
        return {};
    stamp.size = std::filesystem::is_regular_file(native, error)
                     ? std::filesystem::file_size(native, error)
                     : 0;
    stamp.exists = true;
    return stamp;
}

// The application profile is read at start-up for about a hundred values and written key by
// key when the program closes: it is parsed once and answered from memory. The copy is read
// again when the file on disk changed since (another writer, or a failed save of ours).
class CachedProfile {
public:
    // The store as the file at path holds it; null when the file cannot be read.
    IniFile* Get(const std::string& path) {
        const FileStamp stamp = StampOf(path);
        if (path != m_path || stamp != m_stamp) {
            m_path = path;
            m_stamp = stamp;
            m_readable = m_file.Load(path);
        }
        return m_readable ? &m_file : nullptr;
    }
    // Writes the store that Get answered; a failed write leaves the copy to be read again.
    bool Save() {
        const bool saved = m_file.Save(m_path);
        m_stamp = saved ? StampOf(m_path) : FileStamp{};
        if (!saved)
            m_path.clear();
        return saved;
    }

private:
    std::string m_path;
    FileStamp m_stamp;
    IniFile m_file;
    bool m_readable = false;
};

std::string& ProfilePath() {
    static std::string path;
    return path;
}

CachedProfile& ApplicationProfile() {
    static CachedProfile profile;
    return profile;
}

std::string ReadValue(IniFile* file, std::string_view section, std::string_view key,
                      std::string_view defaultValue) {
    if (!file)
        return std::string(defaultValue);
    return file->Get(section, key).value_or(std::string(defaultValue));
}

// One write into a store that was read (file) and the way to save it; false without a store.
template <class SaveFunction>
bool WriteValue(IniFile* file, std::string_view section, std::string_view key,
                std::optional<std::string_view> value, SaveFunction save) {
    // A file that exists but cannot be read is never replaced by one holding only this key.
    if (!file)
        return false;
    if (!value)
        return !file->RemoveKey(section, key) || save();
    if (!IniFile::IsStorable(section, key, *value))
        return false;
    if (file->Get(section, key) == Trim(*value))
        return true;
    file->Set(section, key, *value);
    return save();
}

} // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path) {
    if (path.empty())
        return std::string(defaultValue);
    if (path == ProfilePath())
        return ReadValue(ApplicationProfile().Get(path), section, key, defaultValue);
    IniFile file;
    return ReadValue(file.Load(path) ? &file : nullptr, section, key, defaultValue);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path) {
    std::string text = GetPrivateProfileString(section, key, {}, path);
    return text.empty() ? defaultValue : Atoi(text);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::optional<std::string_view> value, const std::string& path) {
    if (path.empty())
        return false;
    if (path == ProfilePath()) {
        CachedProfile& profile = ApplicationProfile();
        return WriteValue(profile.Get(path), section, key, value, [&] { return profile.Save(); });
    }
    IniFile file;
    return WriteValue(file.Load(path) ? &file : nullptr, section, key, value,
                      [&] { return file.Save(path); });
}

void SetProfilePath(const std::string& path) {
    ProfilePath() = path;
    // A profile set anew is read anew, as at a start.
    ApplicationProfile() = CachedProfile();
}

const std::string& GetProfilePath() {
    return ProfilePath();
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue) {
    return GetPrivateProfileString(section, key, defaultValue, ProfilePath());
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, ProfilePath());
}

bool WriteProfileString(std::string_view section, std::string_view key,
                        std::optional<std::string_view> value) {
    return WritePrivateProfileString(section, key, value, ProfilePath());
}

bool WriteProfileInt(std::string_view section, std::string_view key, int value) {
    return WriteProfileString(section, key, FormatInt(value));
}

} // namespace plat
