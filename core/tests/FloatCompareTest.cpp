/*
 * Checks the tolerant comparisons of doubles: differences of 0.00005 and 0.0001 count as equal,
 * 0.0002 does not.
 */
#include "core/FloatCompare.h"

#include <gtest/gtest.h>

namespace {

TEST(FloatCompareTest, ComparisonsWithTolerance) {
    struct Case {
        double a;
        double b;
        bool eq, gt, ge, lt, le;
    };
    // With 1.0 and 1.00005 equality wins, so both "or equal" forms hold and both strict forms
    // fail, whichever value comes first.
    const Case cases[] = {
        {1.0, 1.00005, true, false, true, false, true},
        {1.00005, 1.0, true, false, true, false, true},
        {1.0, 1.0002, false, false, false, true, true},
        {1.0002, 1.0, false, true, true, false, false},
        {-5.0, -5.00005, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(FloatEq(c.a, c.b), c.eq);
        EXPECT_EQ(FloatGt(c.a, c.b), c.gt);
        EXPECT_EQ(FloatGe(c.a, c.b), c.ge);
        EXPECT_EQ(FloatLt(c.a, c.b), c.lt);
        EXPECT_EQ(FloatLe(c.a, c.b), c.le);
    }
}

TEST(FloatCompareTest, DifferenceOfExactlyTheToleranceIsEqualNotGreater) {
    EXPECT_TRUE(FloatEq(1.0, 1.0001));
    EXPECT_FALSE(FloatGt(1.0001, 1.0));
}

} // namespace
