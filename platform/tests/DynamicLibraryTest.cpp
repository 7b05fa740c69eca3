/*
 * Exercises the library wrapper against the real C maths library: opening, symbol lookup, closing,
 * error texts and moves. Each test builds its own objects, so no handle passes from one test to
 * another.
 */
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <utility>

using plat::DynamicLibrary;

namespace {

constexpr const char* kMathLibrary = "libm.so.6";

// Tests look for a fragment, not the full message, because the loader's wording around a name can
// vary.
bool Mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(DynamicLibrary, OpensAndFindsSymbol) {
    DynamicLibrary library;
    ASSERT_TRUE(library.Open(kMathLibrary)) << library.LastError();
    EXPECT_TRUE(library.IsOpen());
    EXPECT_EQ(library.GetPath(), kMathLibrary);
    auto* cosine = reinterpret_cast<double (*)(double)>(library.Symbol("cos"));
    // Must stay an ASSERT: it ends the test on null, before the call through the pointer below.
    ASSERT_NE(cosine, nullptr) << library.LastError();
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(library.Close());
    EXPECT_FALSE(library.IsOpen());
}

TEST(DynamicLibrary, FailuresKeepTheLoaderText) {
    DynamicLibrary library;
    EXPECT_EQ(library.Symbol("cos"), nullptr);
    EXPECT_TRUE(Mentions(library.LastError(), "no library is open")) << library.LastError();

    EXPECT_FALSE(library.Open("libbrivel-no-such-library.so"));
    EXPECT_FALSE(library.IsOpen());
    EXPECT_TRUE(Mentions(library.LastError(), "libbrivel-no-such-library.so"))
        << library.LastError();

    // The same object is reused, so a failed Open must leave it able to open another library.
    ASSERT_TRUE(library.Open(kMathLibrary)) << library.LastError();
    // Here the lookup fails with a library open, unlike the first one, so the message must name
    // the symbol.
    EXPECT_EQ(library.Symbol("OnInitPlugin"), nullptr);
    EXPECT_TRUE(Mentions(library.LastError(), "OnInitPlugin")) << library.LastError();
}

TEST(DynamicLibrary, MoveHandsOverTheHandle) {
    DynamicLibrary first;
    ASSERT_TRUE(first.Open(kMathLibrary)) << first.LastError();
    DynamicLibrary second = std::move(first);
    // Reading the moved-from object is deliberate: it must report closed, while the handle still
    // finds symbols through its new owner.
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(second.IsOpen());
    EXPECT_NE(second.Symbol("sin"), nullptr) << second.LastError();

    DynamicLibrary third;
    third = std::move(second);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_NE(third.Symbol("sin"), nullptr) << third.LastError();
}
