#pragma once
// The state of the keyboard's lock keys (Caps Lock, Num Lock, Kana), as the kernel shows the
// keyboard lamps in its LED class folder: one folder "<device>::capslock" (", ::numlock",
// "::kana") per keyboard, whose file "brightness" holds a number, 0 while the lamp is off.

#include <filesystem>

namespace plat {

enum class LockKey { Caps, Num, Kana };

inline constexpr const char* kLedClassFolder = "/sys/class/leds";

// True when some keyboard in the folder has the key's lamp lit. A missing folder, a keyboard
// without that lamp or an unreadable or malformed brightness counts as off.
bool IsLockKeyOn(LockKey key, const std::filesystem::path& ledFolder = kLedClassFolder);

} // namespace plat
