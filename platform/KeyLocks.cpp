/*
 * Looks through the LED folder for entries with the key's suffix until one is lit, and keeps each
 * key's answer for an interval so that frequent callers seldom reach the file system.
 */
#include "platform/KeyLocks.h"

#include <charconv>
#include <fstream>
#include <string>
#include <string_view>

namespace plat {

namespace {

std::string_view LampSuffix(LockKey key) {
    switch (key) {
    case LockKey::Caps:
        return "::capslock";
    case LockKey::Num:
        return "::numlock";
    case LockKey::Kana:
        return "::kana";
    }
    return {};
}

// The brightness is a short decimal number; anything else is read as off.
bool IsLit(const std::filesystem::path& lamp) {
    std::ifstream file(lamp / "brightness");
    char text[16] = {};
    file.read(text, sizeof text - 1);
    // A short file puts the stream in a failed state though its bytes arrived, so the count
    // decides; it is 0 when the file did not open.
    const std::streamsize length = file.gcount();
    if (length <= 0)
        return false;
    int brightness = 0;
    // Parsing stops at the first non-digit, so "1\n" gives 1.
    const auto [end, error] = std::from_chars(text, text + length, brightness);
    return error == std::errc() && end != text && brightness > 0;
}

} // namespace

bool IsLockKeyOn(LockKey key, const std::filesystem::path& ledFolder) {
    const std::string_view suffix = LampSuffix(key);
    std::error_code error;
    std::filesystem::directory_iterator lamps(ledFolder, error);
    if (error)
        return false;
    for (const std::filesystem::directory_entry& lamp : lamps) {
        const std::string name = lamp.path().filename().string();
        if (name.ends_with(suffix) && IsLit(lamp.path()))
            return true;
    }
    return false;
}

LockKeyLamps::LockKeyLamps(std::filesystem::path ledFolder, std::chrono::milliseconds interval)
    : m_ledFolder(std::move(ledFolder)), m_interval(interval) {}

bool LockKeyLamps::IsOn(LockKey key) {
    // The enumerator is the index, so m_readings needs an entry for each LockKey.
    Reading& reading = m_readings.at(size_t(key));
    const auto now = std::chrono::steady_clock::now();
    // With 250 ms, a call 100 ms after a reading returns the kept state and one at 250 ms reads
    // again.
    if (!reading.read || now - reading.when >= m_interval) {
        reading.on = IsLockKeyOn(key, m_ledFolder);
        reading.when = now;
        reading.read = true;
    }
    return reading.on;
}

} // namespace plat
