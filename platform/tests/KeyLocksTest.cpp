#include "platform/KeyLocks.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

// A keyboard lamp folder with its brightness file.
void AddLamp(const std::filesystem::path& folder, const std::string& name,
             const std::string& brightness) {
    std::filesystem::create_directories(folder / name);
    std::ofstream(folder / name / "brightness") << brightness;
}

} // namespace

// Each key follows its own lamp on any keyboard; malformed or missing readings are off.
TEST(KeyLocks, KeysFollowTheirLampsAndBadReadingsAreOff) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path leds = dir.path().toStdString();
    AddLamp(leds, "input3::capslock", "0\n");
    AddLamp(leds, "input7::capslock", "1\n");
    AddLamp(leds, "input3::numlock", "0\n");
    AddLamp(leds, "input3::kana", "x1\n");
    AddLamp(leds, "input3::scrolllock", "1\n");

    struct Case {
        plat::LockKey key;
        bool on;
    };
    const Case cases[] = {
        {plat::LockKey::Caps, true},  // the second keyboard's lamp is lit
        {plat::LockKey::Num, false},  // off
        {plat::LockKey::Kana, false}, // not a number
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::IsLockKeyOn(c.key, leds), c.on) << int(c.key);
    EXPECT_FALSE(plat::IsLockKeyOn(plat::LockKey::Caps, leds / "missing"));
}

// A reading stands until the interval has passed.
TEST(KeyLocks, LampsAreReadAgainOnlyAfterTheInterval) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path leds = dir.path().toStdString();
    AddLamp(leds, "input3::numlock", "1\n");
    plat::LockKeyLamps held(leds, std::chrono::hours(1));
    plat::LockKeyLamps fresh(leds, std::chrono::milliseconds(0));
    EXPECT_TRUE(held.IsOn(plat::LockKey::Num));
    EXPECT_TRUE(fresh.IsOn(plat::LockKey::Num));
    AddLamp(leds, "input3::numlock", "0\n");
    EXPECT_TRUE(held.IsOn(plat::LockKey::Num));
    EXPECT_FALSE(fresh.IsOn(plat::LockKey::Num));
}
