/*
 * Exercises INI reading and writing at three levels: functions that take a path, an IniFile held
 * in memory, and the application profile functions, which share one process-wide path. Tests put
 * raw bytes into a temporary folder, call the functions, and compare the returned value or the
 * whole file, so layout is pinned as well as content. The fixture clears the shared path after
 * every test.
 */
#include "platform/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

class ProfileTest : public ::testing::Test {
protected:
    // The profile path outlives the fixture, while m_folder is deleted with it. Clearing the path
    // here, before that happens, keeps a later test from reading or writing under a folder that is
    // gone.
    void TearDown() override { plat::SetProfilePath({}); }

    std::string PathOf(const char* name) const {
        return m_folder.filePath(QString::fromUtf8(name)).toStdString();
    }
    // The bytes go out without the Text flag, so line ends and a byte order mark are stored as
    // given. A failed ASSERT leaves only this helper, and the calling test goes on.
    void WriteFile(const std::string& path, const std::string& bytes) const {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }
    // A file that cannot be opened gives "<missing>", which keeps it apart from an empty file,
    // which gives "".
    std::string ReadFile(const std::string& path) const {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll().toStdString();
    }

    // Each test gets its own fixture object and so its own empty folder; tests can reuse a name
    // such as "profile.ini" without meeting.
    QTemporaryDir m_folder;
};

TEST_F(ProfileTest, LooksUpSectionsAndKeysWithoutRegardToCase) {
    std::string path = PathOf("profile.ini");
    // Starts with a UTF-8 byte order mark and a key that stands before any section, and mixes both
    // kinds of line end.
    WriteFile(path, "\xEF\xBB\xBF"
                    "top=ignored\n"
                    "[Attribute\\LineStyle]\r\n"
                    "  Width =  0.25 \r\n"
                    "Empty=\r\n"
                    "[ Option ]\n"
                    "SnapFlag=62\n"
                    "Text=a=b\n"
                    "[Attribute]\n"
                    "Width=9\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Section names are compared whole: Width is 9 under [Attribute] but 0.25 under
    // [Attribute\LineStyle], and neither "LineStyle" nor a forward slash finds it. A key with an
    // empty value is found and gives "", not the default. A line splits at its first equals sign,
    // so Text is "a=b".
    const Case cases[] = {
        {"attribute\\linestyle", "WIDTH", "0.25"},
        {"Attribute\\LineStyle", "Empty", ""},
        {"Attribute", "Width", "9"},
        {"OPTION", "snapflag", "62"},
        {"Option", "Text", "a=b"},
        {"Attribute\\LineStyle", "Missing", "<default>"},
        {"Attribute/LineStyle", "Width", "<default>"},
        {"LineStyle", "Width", "<default>"},
        {"Nowhere", "top", "<default>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::GetPrivateProfileString(c.section, c.key, "<default>", path), c.expected)
            << c.section << " / " << c.key;
}

TEST_F(ProfileTest, ReadsIntegersWithAtoiSemantics) {
    std::string path = PathOf("ints.ini");
    WriteFile(path, "[N]\nplain=12\nblanks=  -3  \ntext=abc\nprefix=7px\nhex=0x10\nempty=\n");
    struct Case {
        const char* key;
        int expected;
    };
    // Digits are read up to the first character that does not fit: "7px" gives 7, "0x10" gives 0,
    // "abc" gives 0. The default 55 is for a missing key and also for an empty value, unlike the
    // string lookup, which returns the empty value.
    const Case cases[] = {{"plain", 12}, {"blanks", -3}, {"text", 0},    {"prefix", 7},
                          {"hex", 0},    {"empty", 55},  {"missing", 55}};
    for (const Case& c : cases)
        EXPECT_EQ(plat::GetPrivateProfileInt("n", c.key, 55, path), c.expected) << c.key;
}

TEST_F(ProfileTest, RewriteKeepsEverythingElseInPlace) {
    std::string path = PathOf("keep.ini");
    WriteFile(path, "; written by hand\n"
                    "[Option]\n"
                    "SnapFlag = 62\n"
                    "Unknown=x\n"
                    "no equals sign here\n"
                    "\n"
                    "[Other]\n"
                    "K=1");
    // Three kinds of write: a changed key stays on its line with the file's spelling, but loses
    // the blanks around the equals sign; a new key goes below the last line of its section, above
    // the blank line; a new section goes to the end, after "K=1" has been given the line feed it
    // lacked.
    EXPECT_TRUE(plat::WritePrivateProfileString("OPTION", "snapflag", "30", path));
    EXPECT_TRUE(plat::WritePrivateProfileString("option", "NewKey", "new", path));
    EXPECT_TRUE(plat::WritePrivateProfileString("Attribute\\LineStyle", "Width", "0.5", path));
    EXPECT_EQ(ReadFile(path), "; written by hand\n"
                              "[Option]\n"
                              "SnapFlag=30\n"
                              "Unknown=x\n"
                              "no equals sign here\n"
                              "NewKey=new\n"
                              "\n"
                              "[Other]\n"
                              "K=1\n"
                              "[Attribute\\LineStyle]\n"
                              "Width=0.5\n");
}

TEST_F(ProfileTest, KeyOrderIsKeptAcrossWrites) {
    std::string path = PathOf("order.ini");
    for (const char* key : {"c", "a", "b"})
        ASSERT_TRUE(plat::WritePrivateProfileString("S", key, "1", path));
    // "A" is the same key as "a", so this replaces the value where it stands: the list below still
    // has three keys and the old spelling.
    ASSERT_TRUE(plat::WritePrivateProfileString("S", "A", "2", path));
    plat::IniFile file;
    ASSERT_TRUE(file.Load(path));
    EXPECT_EQ(file.Keys("s"), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(file.Get("S", "a"), "2");
}

TEST_F(ProfileTest, LongValuesAreKeptWhole) {
    std::string path = PathOf("long.ini");
    std::string value(10000, 'x');
    // Distinct first and last letters make a value that was cut or shifted at either end compare
    // unequal.
    value[0] = 'a';
    value.back() = 'z';
    ASSERT_TRUE(plat::WritePrivateProfileString("S", "Long", value, path));
    EXPECT_EQ(plat::GetPrivateProfileString("S", "Long", "", path), value);
}

TEST_F(ProfileTest, MissingFileReadsDefaultsAndIsCreatedByAWrite) {
    std::string path = PathOf("new.ini");
    EXPECT_EQ(plat::GetPrivateProfileString("S", "K", "dflt", path), "dflt");
    EXPECT_EQ(plat::GetPrivateProfileInt("S", "K", -4, path), -4);
    // A value of nullopt asks for removal. It succeeds when there is nothing to remove.
    EXPECT_TRUE(plat::WritePrivateProfileString("S", "K", std::nullopt, path));
    EXPECT_EQ(ReadFile(path), "<missing>") << "removing from nothing creates no file";
    EXPECT_TRUE(plat::WritePrivateProfileString("S", "K", "v", path));
    EXPECT_EQ(ReadFile(path), "[S]\nK=v\n");

    // A write creates a missing file but not a missing folder: it reports failure and leaves no
    // folder behind.
    std::string inMissingFolder = PathOf("absent/new.ini");
    EXPECT_FALSE(plat::WritePrivateProfileString("S", "K", "v", inMissingFolder));
    EXPECT_FALSE(QDir(m_folder.filePath("absent")).exists());
}

TEST_F(ProfileTest, RemovingAKeyLeavesTheOthers) {
    std::string path = PathOf("remove.ini");
    WriteFile(path, "[S]\nA=1\nB=2\nb=3\nC=4\n");
    // B and b are one key, so removing it must take both lines. Were only B=2 removed, the next
    // read would find 3.
    EXPECT_TRUE(plat::WritePrivateProfileString("s", "B", std::nullopt, path));
    EXPECT_EQ(ReadFile(path), "[S]\nA=1\nC=4\n") << "a duplicate must not reappear";
    EXPECT_EQ(plat::GetPrivateProfileString("S", "B", "gone", path), "gone");

    plat::IniFile file;
    file.Parse("[S]\nA=1\n[T]\nX=1\n[s]\nB=1\n");
    // [S] and [s] are one section in two places, and both parts go. RemoveKey then finds no A and
    // returns false.
    EXPECT_TRUE(file.RemoveSection("S"));
    EXPECT_FALSE(file.RemoveKey("S", "A"));
    EXPECT_EQ(file.Sections(), std::vector<std::string>{"T"});
}

TEST_F(ProfileTest, CrLfInputIsReadAndWrittenBackWithLineFeeds) {
    std::string path = PathOf("crlf.ini");
    WriteFile(path, "[A]\r\nk=v\r\nother=w\r\n");
    EXPECT_EQ(plat::GetPrivateProfileString("A", "k", "", path), "v");
    // A write turns the whole file to line feeds, including the line of the key it did not touch.
    EXPECT_TRUE(plat::WritePrivateProfileString("A", "k", "v2", path));
    EXPECT_EQ(ReadFile(path), "[A]\nk=v2\nother=w\n");
}

TEST_F(ProfileTest, TextsThatWouldNotReadBackAreRefused) {
    std::string path = PathOf("refuse.ini");
    WriteFile(path, "[S]\nK=1\n");
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
    };
    // Written as they are, these would change the structure of the file: the first value would add
    // a section [Other], the key "K=L" would read back as K with the value "L=1", and " [T]" would
    // open a section once its leading blank is skipped.
    const Case cases[] = {
        {"line feed in value", "S", "K", "1\n[Other]\nX=2"},
        {"carriage return in value", "S", "K", "1\r2"},
        {"line feed in key", "S", "K\nL", "1"},
        {"line feed in section", "S]\n[T", "K", "1"},
        {"equals sign in key", "S", "K=L", "1"},
        {"key read as a section", "S", " [T]", "1"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(plat::WritePrivateProfileString(c.section, c.key, c.value, path)) << c.name;
    EXPECT_EQ(ReadFile(path), "[S]\nK=1\n");
}

TEST_F(ProfileTest, AFileThatCannotBeReadIsNeitherReadNorReplaced) {
    std::string path = PathOf("folder.ini");
    // A folder under the file's name cannot be opened as a file, whatever rights the tests run
    // with, so the failure does not depend on permissions.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("folder.ini"));
    EXPECT_EQ(plat::GetPrivateProfileString("S", "K", "dflt", path), "dflt");
    EXPECT_FALSE(plat::WritePrivateProfileString("S", "K", "v", path));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isDir());
}

TEST_F(ProfileTest, ApplicationProfileFollowsItsPath) {
    // With an empty path there is no profile: reads give the default and writes return false.
    plat::SetProfilePath({});
    EXPECT_EQ(plat::GetProfileString("S", "K", "dflt"), "dflt");
    EXPECT_EQ(plat::GetProfileInt("S", "K", 9), 9);
    EXPECT_FALSE(plat::WriteProfileString("S", "K", "v"));
    EXPECT_FALSE(plat::WriteProfileInt("S", "K", 1));

    std::string path = PathOf("profile.ini");
    plat::SetProfilePath(path);
    EXPECT_EQ(plat::GetProfilePath(), path);
    EXPECT_TRUE(plat::WriteProfileInt("Option", "MaxUndo", -32));
    EXPECT_TRUE(plat::WriteProfileString("Option", "Name", "値"));
    EXPECT_EQ(plat::GetProfileInt("option", "maxundo", 0), -32);
    EXPECT_EQ(plat::GetProfileString("OPTION", "NAME"), "値");
    EXPECT_EQ(ReadFile(path), "[Option]\nMaxUndo=-32\nName=値\n");
}

// The application profile is answered from memory, but never stale: a change of the file by
// another writer is seen by the next read, and its own writes reach the file at once.
TEST_F(ProfileTest, ApplicationProfileSeesEveryChangeOfItsFile) {
    const std::string path = PathOf("profile.ini");
    WriteFile(path, "[Option]\nMaxUndo=5\n");
    plat::SetProfilePath(path);
    EXPECT_EQ(plat::GetProfileInt("Option", "MaxUndo", 0), 5);
    // This write goes around the application profile functions, as another writer would. The file
    // grows from 19 to 24 and then to 26 bytes, so its size tells the versions apart even when the
    // writes fall within one tick of the time stamp.
    ASSERT_TRUE(plat::WritePrivateProfileString("Option", "MaxUndo", "123456", path));
    EXPECT_EQ(plat::GetProfileInt("Option", "MaxUndo", 0), 123456);
    WriteFile(path, "[Option]\nMaxUndo=7\nName=x\n");
    EXPECT_EQ(plat::GetProfileInt("Option", "MaxUndo", 0), 7);
    EXPECT_TRUE(plat::WriteProfileString("Option", "Name", std::nullopt));
    EXPECT_EQ(ReadFile(path), "[Option]\nMaxUndo=7\n");
    // Once the file is gone the remembered 7 must not be returned; the read falls back to the
    // default 0.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    EXPECT_EQ(plat::GetProfileInt("Option", "MaxUndo", 0), 0);
}

TEST_F(ProfileTest, UnchangedLinesFormatAsTheyWereRead) {
    // Odd blanks, a note and a line outside any section must come back byte for byte, though
    // lookups see the trimmed names "A" and "k".
    const std::string text = "lead line\n[ A ]  \n  k  =  v  \n; note\n\n[B]\nx=\n";
    plat::IniFile file;
    file.Parse(text);
    EXPECT_EQ(file.Format(), text);
    EXPECT_EQ(file.Get("A", "k"), "v");
    EXPECT_EQ(file.Sections(), (std::vector<std::string>{"A", "B"}));
}

} // namespace
