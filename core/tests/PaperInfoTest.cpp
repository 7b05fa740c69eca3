/*
 * Checks paper sizes, paper scales and the manager that keeps lists of both: parsing "name,number"
 * lines, working out a factor from a numerator, cutting long names and finding the nearest entry.
 * Most searches use a small manager from MakeManager, whose entries are few enough to work out the
 * answers by hand; one test loads the program's own lists into the shared manager. Output objects
 * often start with marker values, which show whether a refused call left them alone.
 */
#include "core/PaperInfo.h"

#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kExact = 1e-12;

// P and Q are there for the tie test: a 15 by 15 paper is equally far from both.
const char kSizeLines[] = "A4,297,210\nA3,420,297\nB4,364,257\nP,10,10\nQ,20,20\n";
// The blank before -50 is deliberate: a number may follow the comma after a space.
const char kScaleLines[] = "1:100,-100\n1:50, -50\n1:2,-2\n1:1,1.0\n10:1,10\n";

CPaperInfoManager MakeManager() {
    CPaperInfoManager manager;
    manager.LoadLists(kSizeLines, kScaleLines);
    return manager;
}

TEST(PaperInfoTest, SetScaleDerivesTheFactor) {
    struct Case {
        double numerator;
        double factor;
    };
    // Positive numerators are the factor itself, and negative ones divide: -3 gives 1 / 3. Values
    // as close to zero as 0.00005 give the factor 1, which avoids a huge or infinite quotient. The
    // numerator is kept as given even then.
    const Case cases[] = {
        {-100, 0.01}, {0.00005, 1}, {-0.00005, 1}, {0, 1}, {2, 2}, {10, 10}, {-3, 1.0 / 3},
    };
    for (const Case& c : cases) {
        CPaperScaleInfo scale;
        scale.SetScale(c.numerator);
        EXPECT_EQ(scale.m_numerator, c.numerator);
        EXPECT_NEAR(scale.m_factor, c.factor, kExact) << "numerator " << c.numerator;
    }
}

TEST(PaperInfoTest, ParsePaperSize) {
    struct Case {
        const char* text;
        bool parsed;
    };
    // Both sides must be finite numbers from 1 to 100000: 100000 passes, while 100001 and 0.99 do
    // not. The name may be empty, but a missing side or null text is refused.
    const Case cases[] = {
        {"A4,297,210", true},  {",297,210", true},   {"A4,297", false},    {"X,0,100", false},
        {"X,100,-1", false},   {"X,abc,100", false}, {"X,inf,100", false}, {"X,100,nan", false},
        {"", false},           {nullptr, false},     {"X,100000,1", true}, {"X,100001,100", false},
        {"X,100,0.99", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        // The old values show that a refusal changes nothing, not even the name, which stands
        // before the bad number in the text.
        CPaperSizeInfo size("old", 1, 2);
        EXPECT_EQ(size.Parse(c.text), c.parsed);
        if (!c.parsed) {
            EXPECT_STREQ(size.m_name, "old");
            EXPECT_EQ(size.m_width, 1);
            EXPECT_EQ(size.m_height, 2);
        }
    }
    CPaperSizeInfo a4;
    ASSERT_TRUE(a4.Parse("A4,297,210"));
    EXPECT_STREQ(a4.m_name, "A4");
    EXPECT_EQ(a4.m_width, 297);
    EXPECT_EQ(a4.m_height, 210);
}

TEST(PaperInfoTest, ParsePaperScale) {
    CPaperScaleInfo scale;
    ASSERT_TRUE(scale.Parse("1:100,-100"));
    EXPECT_STREQ(scale.m_name, "1:100");
    EXPECT_NEAR(scale.m_factor, 0.01, kExact);
    ASSERT_TRUE(scale.Parse("1:50, -50"));
    EXPECT_EQ(scale.m_numerator, -50);
    // Unlike a paper side, a numerator that is not a number does not refuse the line; the factor
    // is then 1. A missing comma or a non-finite number does refuse it, as the loop below shows.
    ASSERT_TRUE(scale.Parse("any,abc"));
    EXPECT_EQ(scale.m_factor, 1);

    // The cast gives the null the same type as the decayed literals; a bare nullptr would leave
    // the list without a common element type.
    for (const char* text : {"1:100", "x,nan", "x,-inf", "", static_cast<const char*>(nullptr)}) {
        CPaperScaleInfo unchanged("10:1", 10);
        EXPECT_FALSE(unchanged.Parse(text)) << (text ? text : "null");
        EXPECT_STREQ(unchanged.m_name, "10:1");
        EXPECT_EQ(unchanged.m_factor, 10);
    }
}

TEST(PaperInfoTest, ScaleCopyDerivesTheFactorAgain) {
    CPaperScaleInfo defaultScale;
    EXPECT_STREQ(defaultScale.m_name, "1:1");
    EXPECT_EQ(defaultScale.m_factor, 1);

    CPaperScaleInfo source("1:20", -20);
    source.m_factor = 99; // stale; a copy is made from the numerator
    CPaperScaleInfo copy(source);
    EXPECT_STREQ(copy.m_name, "1:20");
    EXPECT_NEAR(copy.m_factor, 0.05, kExact);
    CPaperScaleInfo assigned;
    assigned = source;
    EXPECT_NEAR(assigned.m_factor, 0.05, kExact);
    // Assigning a scale to itself must not lose the name while copying it.
    assigned = assigned;
    EXPECT_STREQ(assigned.m_name, "1:20");
}

TEST(PaperInfoTest, LongNamesAreCutInsideTheField) {
    // 255 characters fit, since the last byte of the field holds the terminating zero.
    const std::string longName(300, 'x');
    CPaperSizeInfo size(longName, 1, 1);
    EXPECT_EQ(std::string(size.m_name), std::string(255, 'x'));
    CPaperScaleInfo scale;
    ASSERT_TRUE(scale.Parse((longName + ",-5").c_str()));
    EXPECT_EQ(std::string(scale.m_name), std::string(255, 'x'));

    // "ソ" (0x83 0x5C) would end at byte 256: it is left out whole.
    const std::string straddling = std::string(254, 'x') + "\x83\x5C" + "y";
    // The two-byte character would need bytes 255 and 256, but only 255 are free. Keeping its
    // first byte alone would leave half a character, so the name ends after 254.
    size.SetName(straddling);
    EXPECT_EQ(std::string(size.m_name), std::string(254, 'x'));
}

TEST(PaperInfoTest, NearestScale) {
    const CPaperInfoManager manager = MakeManager();
    ASSERT_EQ(manager.GetPaperScaleCount(), 5);
    struct Case {
        double factor;
        const char* expected;
    };
    // Nearness is the plain difference of factors. Between 0.01 and 0.02 the halfway point is
    // 0.015, so 0.014 goes to 1:100 and 0.016 to 1:50; 0.75 is 0.25 away from both 0.5 and 1.
    // Factors outside the list's range, even negative ones, take the closest end.
    const Case cases[] = {
        {0.01, "1:100"}, {0.012, "1:100"}, {0.014, "1:100"},
        {0.016, "1:50"}, {0.75, "1:2"}, // equally near 1:2 and 1:1: the earlier entry
        {1000, "10:1"},  {-5, "1:100"},
    };
    for (const Case& c : cases) {
        CPaperScaleInfo out("unset", 3);
        EXPECT_EQ(manager.FindNearestScale(c.factor, &out), 1);
        EXPECT_STREQ(out.m_name, c.expected) << "factor " << c.factor;
    }
    // Without an output object, or without entries to choose from, the search returns 0.
    EXPECT_EQ(manager.FindNearestScale(1, nullptr), 0);

    CPaperScaleInfo untouched("unset", 3);
    EXPECT_EQ(CPaperInfoManager().FindNearestScale(1, &untouched), 0);
    EXPECT_STREQ(untouched.m_name, "unset");
}

TEST(PaperInfoTest, NearestSize) {
    const CPaperInfoManager manager = MakeManager();
    ASSERT_EQ(manager.GetPaperSizeCount(), 5);
    struct Case {
        const char* name;
        double width;
        double height;
        int allowCustom;
        const char* expectedName; // null: a custom paper
        double expectedLong;
        double expectedShort;
    };
    // Sides are compared long side first, so an upright sheet finds the same entry. A match within
    // the tolerance yields the list's own sides, 297 and 210, not the ones asked for. Otherwise
    // allowCustom decides: with 0 the nearest entry is taken, with 1 the result is a custom paper
    // of the given sides, sorted.
    const Case cases[] = {
        {"exact", 297, 210, 0, "A4", 297, 210},
        {"exact, upright", 210, 297, 1, "A4", 297, 210},
        {"within the tolerance", 297.00005, 209.99995, 1, "A4", 297, 210},
        {"nearest", 300, 212, 0, "A4", 297, 210},
        {"custom when allowed", 300, 212, 1, nullptr, 300, 212},
        {"custom sides sorted", 212, 300, 1, nullptr, 300, 212},
        {"tie: the earlier entry", 15, 15, 0, "P", 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPaperSizeInfo out("unset", 1, 1);
        EXPECT_EQ(manager.FindNearestSize(c.width, c.height, &out, c.allowCustom), 1);
        if (c.expectedName)
            EXPECT_STREQ(out.m_name, c.expectedName);
        else
            EXPECT_STRNE(out.m_name, "unset");
        EXPECT_EQ(out.m_width, c.expectedLong);
        EXPECT_EQ(out.m_height, c.expectedShort);
    }
}

TEST(PaperInfoTest, NoNearestSize) {
    const CPaperInfoManager manager = MakeManager();
    struct Case {
        const char* name;
        double width;
        double height;
    };
    // These sides are refused even though custom papers are allowed in the calls below.
    const Case cases[] = {
        {"zero side", 0, 100},
        {"negative side", 100, -1},
        {"not a number", NAN, 100},
        {"infinite", INFINITY, 100},
    };
    for (const Case& c : cases) {
        CPaperSizeInfo out("unset", 1, 1);
        EXPECT_EQ(manager.FindNearestSize(c.width, c.height, &out, 1), 0) << c.name;
        EXPECT_STREQ(out.m_name, "unset") << c.name;
    }
    EXPECT_EQ(manager.FindNearestSize(297, 210, nullptr, 1), 0);

    const CPaperInfoManager empty;
    CPaperSizeInfo out;
    EXPECT_EQ(empty.FindNearestSize(297, 210, &out, 0), 0);
    // A custom paper needs no list entry, so an empty manager can still supply one.
    EXPECT_EQ(empty.FindNearestSize(297, 210, &out, 1), 1);
    EXPECT_EQ(out.m_width, 297);
}

TEST(PaperInfoTest, ProgramListsFromTheStringTable) {
    CPaperInfoManager& manager = GetPaperInfoManager();
    manager.LoadLists();
    EXPECT_EQ(manager.GetPaperSizeCount(), 11);
    EXPECT_EQ(manager.GetPaperScaleCount(), 18);
    // Loading again replaces the lists; appending would double the counts to 22 and 36.
    manager.LoadLists();
    EXPECT_EQ(manager.GetPaperSizeCount(), 11);
    EXPECT_EQ(manager.GetPaperScaleCount(), 18);

    const CPaperSizeInfo a4 = manager.GetPaperSize(4);
    EXPECT_STREQ(a4.m_name, "A4");
    EXPECT_EQ(a4.m_width, 297);
    EXPECT_EQ(a4.m_height, 210);
    const CPaperScaleInfo last = manager.GetPaperScale(17);
    EXPECT_STREQ(last.m_name, "200:1");
    EXPECT_EQ(last.m_factor, 200);
    // Index 11 is one past the last entry and gives a paper with an empty name.
    EXPECT_STREQ(manager.GetPaperSize(11).m_name, "");

    CPaperScaleInfo scale;
    EXPECT_EQ(FindNearestPaperScale(0.012, &scale), 1);
    EXPECT_STREQ(scale.m_name, "1:100");
    CPaperSizeInfo size;
    EXPECT_EQ(FindNearestPaperSize(400, 500, &size, 0), 1);
    EXPECT_STREQ(size.m_name, "B3");
}

TEST(PaperInfoTest, CustomPaperIsNamedAfterItsSides) {
    const CPaperInfoManager manager = MakeManager();
    CPaperSizeInfo size;
    EXPECT_EQ(manager.FindNearestSize(400, 500.5, &size, 1), 1);
    // The longer side comes first whatever the argument order, and 400 is written without
    // decimals.
    EXPECT_STREQ(size.m_name, "(500.5X400)");
}

} // namespace
