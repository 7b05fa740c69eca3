/*
 * Checks how a measured number becomes dimension text, from the bare rounding function up to the
 * format object that puts a header and footer around it. The same object is then taken through its
 * three stored forms: a 12-byte data block, keyed text and profile entries. Expected strings are
 * CP932 bytes, so non-ASCII symbols go through the codec first, while the profile on disk is
 * searched as UTF-8. The profile tests point the shared profile path at a temporary folder and put
 * the former path back afterwards.
 */
#include "shapes/SizeFormat.h"

#include "core/ObjectManager.h"
#include "core/tests/TestDocument.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

// Two bytes in CP932, which the short-buffer cases rely on to catch a character cut in half.
const std::string kPhi = plat::Utf8ToCp932("Φ");
const std::string kDegree = plat::Utf8ToCp932("°");

TEST(FormatRoundedNumberTest, RoundsToTheStepAndShowsItsDecimals) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Rounding counts whole steps: 1234.5678 at 0.1 is 12345.678 steps, goes to 12346 and prints
    // as 1234.6. The half rule is that of floor(x + 0.5), so -22.5 steps become -22, giving -2.2.
    // A result of zero carries no minus sign, as -0.04 shows.
    const struct {
        double value;
        // Step 0 means no rounding; with zeros kept, such a value shows six decimals.
        double step;
        // Separators belong to the rounded value, so 999.96 at 0.1 gains one on becoming 1,000.0.
        bool thousands;
        bool keepZeros;
        const char* expected;
    } cases[] = {
        {1234.5678, 0.1, false, false, "1234.6"},
        {1234.5678, 0.1, true, false, "1,234.6"},
        {30, 0.1, false, false, "30"},
        {30, 0.1, false, true, "30.0"},
        {0, 0.01, false, true, "0.00"},
        {0, 0.01, false, false, "0"},
        {1.5, 0, false, false, "1.5"},
        {1.5, 0, false, true, "1.500000"},
        {12, 5, false, false, "10"},
        {13, 5, false, false, "15"},
        {99.96, 0.1, false, false, "100"},
        {999.96, 0.1, true, true, "1,000.0"},
        {1234567, 1, true, false, "1,234,567"},
        {123456, 1, true, false, "123,456"},
        {-1234.5, 0.1, true, false, "-1,234.5"},
        // Halves go upwards, also below zero.
        {-2.25, 0.1, false, false, "-2.2"},
        {-2.26, 0.1, false, false, "-2.3"},
        {0.05, 0.1, false, false, "0.1"},
        {-0.04, 0.1, false, false, "0"},
        {-0.06, 0.1, false, false, "-0.1"},
        // The rounded value keeps the decimals the step needs, not the step's own.
        {1.3, 0.25, false, false, "1.3"},
        {1.3, 0.25, false, true, "1.3"},
        {2.0, 0.25, false, true, "2.0"},
        {3.14159, 0.001, false, false, "3.142"},
        {3.1, 0.001, false, true, "3.100"},
        {12.34, 0.01, false, false, "12.34"},
        // A negative step rounds as its size; a step that is no number as the finest one.
        {12.26, -0.5, false, false, "12.5"},
        {1.25, std::numeric_limits<double>::quiet_NaN(), false, false, "1.25"},
        {1.25, kInf, false, false, "1.25"},
        // Values that are no number are shown as such, not as a made-up number.
        {kInf, 0.1, false, false, "inf"},
        {-kInf, 0.1, false, false, "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatRoundedNumber(c.value, c.step, c.thousands, c.keepZeros), c.expected)
            << c.value << " step " << c.step << " thousands " << c.thousands << " keep "
            << c.keepZeros;
}

// 1e300 divided by 1e-20 would be 1e320, beyond the largest double of about 1.8e308, so counting
// steps would give infinity. The text must still be the value itself: a 1 and 300 more digits.
// Only two digits are compared, because the double nearest 1e300 is not exactly that power of ten.
TEST(FormatRoundedNumberTest, StepTooFineForTheValueLeavesItUnrounded) {
    const std::string text = FormatRoundedNumber(1e300, 1e-20, false, false);
    EXPECT_EQ(text.size(), 301u);
    EXPECT_EQ(text.substr(0, 2), "10");
}

TEST(FormatStyleTest, FormatPutsHeaderAndFooterAroundTheNumber) {
    const CFormatStyle defaults;
    EXPECT_EQ(defaults.GetRound(), 0);
    EXPECT_EQ(defaults.GetFlag(), 0);
    EXPECT_EQ(defaults.GetHeader(), "");
    EXPECT_EQ(defaults.Format(1.5), "1.5");

    // 12.26 is 24.52 steps of 0.5, which rounds to 25 steps or 12.5.
    const CFormatStyle radius(0.5, 0, 0, "R", "");
    EXPECT_EQ(radius.Format(12.26), "R12.5");
    EXPECT_EQ(radius.Format(12), "R12");
    const CFormatStyle angle(1, 0, 0, "", kDegree);
    EXPECT_EQ(angle.Format(44.6), "45" + kDegree);

    // Any non-zero flag argument sets its bit.
    EXPECT_EQ(CFormatStyle(0.1, 5, 0, "", "").GetFlag(), FORMAT_FLAG_THOUSANDS);
    // -1 has all its bits set, yet just the one flag may result: the argument is taken as a truth
    // value, not as a mask.
    EXPECT_EQ(CFormatStyle(0.1, 0, -1, "", "").GetFlag(), FORMAT_FLAG_KEEP_ZEROS);
    EXPECT_EQ(CFormatStyle(0.01, 1, 1, "", "mm").Format(1234), "1,234.00mm");
}

// The query returns the full text length without the terminator, whatever the buffer holds, so a
// caller can ask for the length first and then supply one byte more.
TEST(FormatStyleTest, FormatValueQueryFillsTheCallersBuffer) {
    CFormatStyle diameter(0.1, 0, 0, kPhi, "");
    const std::string expected = kPhi + "12.5";

    // A null buffer of size 0 asks for the length alone: two bytes of symbol and four of "12.5"
    // make 6.
    FormatValueParams params{12.46, nullptr, 0};
    EXPECT_EQ(diameter.ParametersInfo(OBJPI_FORMAT_VALUE, &params, 0),
              static_cast<intptr_t>(expected.size()));

    char buffer[16];
    // The filler makes a write beyond the allowed size visible.
    std::memset(buffer, '#', sizeof buffer);
    params = {12.46, buffer, static_cast<int32_t>(expected.size() + 1)};
    EXPECT_EQ(diameter.ParametersInfo(OBJPI_FORMAT_VALUE, &params, 0),
              static_cast<intptr_t>(expected.size()));
    EXPECT_EQ(std::string(buffer), expected);

    // Too small a buffer gets what fits at whole characters, terminated, and nothing beyond.
    const struct {
        // The size includes the terminator. Size 2 leaves one byte for text, half of the symbol,
        // so nothing is put in; size 5 leaves four, enough for the symbol and "12".
        int32_t size;
        std::string expected;
    } shortBuffers[] = {{1, ""}, {2, ""}, {3, kPhi}, {5, kPhi + "12"}};
    for (const auto& b : shortBuffers) {
        std::memset(buffer, '#', sizeof buffer);
        params = {12.46, buffer, b.size};
        EXPECT_EQ(diameter.ParametersInfo(OBJPI_FORMAT_VALUE, &params, 0),
                  static_cast<intptr_t>(expected.size()));
        EXPECT_EQ(std::string(buffer), b.expected) << b.size;
        // This is the first byte past the stated size, so it must still hold the filler.
        EXPECT_EQ(buffer[b.size], '#') << b.size;
    }
    // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
    params = {12.46, buffer, 0};
    buffer[0] = '#';
    diameter.ParametersInfo(OBJPI_FORMAT_VALUE, &params, 0);
    EXPECT_EQ(buffer[0], '#');

    EXPECT_EQ(diameter.ParametersInfo(OBJPI_FORMAT_VALUE, nullptr, 0), 0);
    EXPECT_EQ(diameter.ParametersInfo(OBJPI_GET_TYPE, nullptr, 0), kTypeSizeFormat);
}

// The block is an 8-byte real followed directly by a 4-byte flag word, without tail padding.
// Copying the bytes out at offsets 0 and 8 checks that layout independently of the struct.
TEST(FormatStyleTest, DataBlockIsTheStepAndTheFlagWord) {
    FormatStyleData data;
    data.round = 0.25;
    data.flag = FORMAT_FLAG_KEEP_ZEROS;
    CObjectPtr<CCadObject> made = GetObjectManager().CreateById(kTypeSizeFormat, 12, &data);
    ASSERT_TRUE(made);
    auto* format = static_cast<CFormatStyle*>(made.Get());
    EXPECT_EQ(format->GetDataSize(), 12);
    EXPECT_EQ(format->GetRound(), 0.25);
    EXPECT_EQ(format->GetFlag(), FORMAT_FLAG_KEEP_ZEROS);
    EXPECT_EQ(format->Format(2), "2.0");

    unsigned char bytes[12];
    EXPECT_EQ(format->GetData(12, bytes), 12);
    double round = 0;
    int32_t flag = 0;
    std::memcpy(&round, bytes, 8);
    std::memcpy(&flag, bytes + 8, 4);
    EXPECT_EQ(round, 0.25);
    EXPECT_EQ(flag, FORMAT_FLAG_KEEP_ZEROS);
}

TEST(FormatStyleTest, EqualityAndClones) {
    CObjectPtr<CFormatStyle> format(new CFormatStyle(0.1, 1, 0, "R", "mm"));
    CObjectPtr<CCadObject> clone(format->Clone());
    EXPECT_EQ(format->IsEqual(clone.Get()), 1);
    // Each entry differs from the original in one field, so a field missing from the comparison
    // would show up as equal.
    CFormatStyle others[] = {
        {0.2, 1, 0, "R", "mm"}, {0.1, 0, 0, "R", "mm"}, {0.1, 1, 1, "R", "mm"},
        {0.1, 1, 0, "", "mm"},  {0.1, 1, 0, "R", ""},
    };
    for (CFormatStyle& other : others)
        EXPECT_EQ(format->IsEqual(&other), 0) << other.Format(1);
    // The steps differ by 0.00005, which the comparison tolerates.
    CFormatStyle close(0.10005, 1, 0, "R", "mm");
    EXPECT_EQ(format->IsEqual(&close), 1);
}

// The document's factor of 0.5 would turn a length of 0.05 into 0.1; the rounding step must be
// written as it is. Both flag bits together give 3.
TEST(FormatStyleFileTest, KeysRoundTripUnscaled) {
    CScaleTestDocument document(0.5);
    const CFormatStyle format(0.05, 1, 1, kPhi, "mm");
    const std::string text =
        WrittenBytes([&](plat::Archive& archive) { format.WriteText(&document, archive); });
    EXPECT_EQ(text, "ROUND(0.05)FLAG(3)HEADER(\"" + kPhi + "\")FOOTER(\"mm\")");

    CFormatStyle read;
    // The unknown key X in front has to be skipped along with its value.
    TextSource source("(X(1)" + text + ")");
    read.ReadText(&document, source.archive, source.lexer);
    EXPECT_EQ(format.IsEqual(&read), 1);

    // Empty header and footer are not written.
    const CFormatStyle plain;
    EXPECT_EQ(WrittenBytes([&](plat::Archive& archive) { plain.WriteText(nullptr, archive); }),
              "ROUND(0)FLAG(0)");

    CFormatStyle broken;
    // A string stands where a key is expected. The step read before it stays in the object, since
    // reading does not roll back.
    TextSource malformed("(ROUND(0.5)\"x\")");
    EXPECT_EQ(ReadOutcome([&] { broken.ReadText(nullptr, malformed.archive, malformed.lexer); }),
              plat::ArchiveException::kMalformed);
    EXPECT_EQ(broken.GetRound(), 0.5);
}

// Redirects the profile for the length of one test. The destructor body runs before the members
// are destroyed, so the old path is back in force before the temporary folder is removed.
class FormatStyleProfileTest : public testing::Test {
protected:
    FormatStyleProfileTest() : m_previousPath(plat::GetProfilePath()) {
        plat::SetProfilePath(m_folder.filePath("profile.ini").toStdString());
    }
    ~FormatStyleProfileTest() override { plat::SetProfilePath(m_previousPath); }
    std::string ProfileText() const {
        QFile file(m_folder.filePath("profile.ini"));
        // A file that cannot be opened reads as empty text, so a search in it simply fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

private:
    QTemporaryDir m_folder;
    std::string m_previousPath;
};

TEST_F(FormatStyleProfileTest, MissingEntriesGiveTheDefaultsAndSavedOnesComeBack) {
    // Starts with values unlike the defaults, so loading has to overwrite every field to pass.
    CFormatStyle format(5, 1, 1, "x", "y");
    format.LoadProfile("Attribute\\DiameterFormat", kPhi, "");
    // The profile default step is 0.1, whereas a default-constructed format has 0.
    EXPECT_EQ(format.GetRound(), 0.1);
    EXPECT_EQ(format.GetFlag(), 0);
    EXPECT_EQ(format.GetHeader(), kPhi);
    EXPECT_EQ(format.GetFooter(), "");

    const CFormatStyle saved(0.01, 1, 0, "", kDegree);
    saved.SaveProfile("Attribute\\AngleFormat");
    // The profile is UTF-8 on disk.
    EXPECT_NE(ProfileText().find("Footer=°"), std::string::npos);
    EXPECT_EQ(plat::GetProfileString("Attribute\\AngleFormat", "Round"), "0.01");
    CFormatStyle loaded;
    // The saved header is empty and must come back empty: an entry that exists wins over the
    // default passed in, even without content.
    loaded.LoadProfile("Attribute\\AngleFormat", "ignored", "ignored");
    EXPECT_EQ(saved.IsEqual(&loaded), 1);
}

} // namespace
