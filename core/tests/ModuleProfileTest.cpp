/*
 * Writes module settings into a temporary folder and reads them back, checking the bytes on disk
 * as well as the returned values. The fixture switches the profile folder before each test and
 * resets it afterwards.
 */
#include "core/ModuleProfile.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class ModuleProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a usable folder.
        ASSERT_TRUE(m_dir.isValid());
        SetProfileFolder(m_dir.path().toStdString());
    }
    void TearDown() override { SetProfileFolder({}); }

private:
    QTemporaryDir m_dir;
};

// The program's text is CP932; the settings files are UTF-8 on disk.
TEST_F(ModuleProfileTest, Cp932TextIsUtf8OnDiskAndCp932AgainWhenRead) {
    const std::string font = plat::Utf8ToCp932("ＭＳ ゴシック");
    const std::string section = plat::Utf8ToCp932("文字");
    ASSERT_EQ(WriteModuleProfileString("Brivel", "TextTool", section, "0", font), 1);

    QFile file(QString::fromStdString(GetModuleIniPath("Brivel", "TextTool")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "[文字]\n0=ＭＳ ゴシック\n");

    EXPECT_EQ(GetModuleProfileString("Brivel", "TextTool", section, "0", ""), font);
    // A missing key gives the caller's own bytes back.
    EXPECT_EQ(GetModuleProfileString("Brivel", "TextTool", section, "1", font), font);
}

// Both writes report 0, and the read then returns its own default of 2.5, which shows that nothing
// was stored under the key.
TEST_F(ModuleProfileTest, NonFiniteRealsAreNotWritten) {
    EXPECT_EQ(WriteModuleProfileDouble("Brivel", "T", "S", "K", INFINITY), 0);
    EXPECT_EQ(WriteModuleProfileDouble("Brivel", "T", "S", "K", NAN), 0);
    EXPECT_EQ(GetModuleProfileDouble("Brivel", "T", "S", "K", 2.5), 2.5);
}

} // namespace
