#pragma once
// The state of the keyboard's lock keys (Caps Lock, Num Lock, Kana), as the kernel shows the
// keyboard lamps in its LED class folder: one folder "<device>::capslock" (", ::numlock",
// "::kana") per keyboard, whose file "brightness" holds a number, 0 while the lamp is off.

#include <array>
#include <chrono>
#include <filesystem>

namespace plat {

enum class LockKey { Caps, Num, Kana };

inline constexpr const char* kLedClassFolder = "/sys/class/leds";

// True when some keyboard in the folder has the key's lamp lit. A missing folder, a keyboard
// without that lamp or an unreadable or malformed brightness counts as off.
bool IsLockKeyOn(LockKey key, const std::filesystem::path& ledFolder = kLedClassFolder);

// The lamps for a caller that asks at every idle moment: each key's lamp is read again only
// when its last reading is older than the interval.
class LockKeyLamps {
public:
    explicit LockKeyLamps(std::filesystem::path ledFolder = kLedClassFolder,
                          std::chrono::milliseconds interval = std::chrono::milliseconds(250));
    bool IsOn(LockKey key);

private:
    struct Reading {
        bool on = false;
        std::chrono::steady_clock::time_point when{};
        bool read = false;
    };
    std::filesystem::path m_ledFolder;
    std::chrono::milliseconds m_interval;
    std::array<Reading, 3> m_readings{};
};

} // namespace plat
