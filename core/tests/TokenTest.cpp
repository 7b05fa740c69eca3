/*
 * Checks how a text is cut into tokens at a separator, including double-byte characters whose
 * second byte equals that separator. A table of cases runs through one helper, which drains the
 * tokenizer and returns the pieces for comparison. A separate test asks a tokenizer over empty
 * text for a token.
 */
#include "core/Token.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& text, const char* separator) {
    CToken token(text);
    if (separator)
        token.SetSeparator(separator);
    std::vector<std::string> tokens;
    // The size bound ends the loop after at most text.size() + 1 tokens, so a tokenizer that fails
    // to run out gives a wrong list instead of a hang.
    while (token.HasMoreTokens() && tokens.size() <= text.size())
        tokens.push_back(token.NextToken());
    return tokens;
}

// "ソ" in CP932 is 0x83 0x5C: its trail byte is the backslash.
const std::string kSo = "\x83\x5C";

TEST(TokenTest, SplitsAtTheSeparator) {
    struct Case {
        const char* name;
        std::string text;
        const char* separator; // null: the default one blank
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"empty field between two separators", "a,b,,c", ",", {"a", "b", "", "c"}},
        {"trailing separator gives no empty token", "a,", ",", {"a"}},
        {"leading separator gives an empty token", ",a", ",", {"", "a"}},
        {"empty text", "", ",", {}},
        {"default separator is one blank", "1.0 2.0", nullptr, {"1.0", "2.0"}},
        {"lines", "A4,297,210\nA3,420,297\n", "\n", {"A4,297,210", "A3,420,297"}},
        {"trail byte equal to the separator", "a\\" + kSo + "\\b", "\\", {"a", kSo, "b"}},
        {"double-byte text only", kSo + kSo, "\\", {kSo + kSo}},
        {"lead byte at the very end", "a\\\x83", "\\", {"a", "\x83"}},
        {"longer separator skips one byte", "a::b", "::", {"a", ":b"}},
        {"empty separator still ends", "ab", "", {"", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.text, c.separator), c.expected) << c.name;
}

TEST(TokenTest, EmptyTextHasNoTokens) {
    CToken token("");
    EXPECT_FALSE(token.HasMoreTokens());
    // Past the end the result is an empty string, the same as for an empty field, so HasMoreTokens
    // has to tell the two apart.
    EXPECT_EQ(token.NextToken(), "");
    EXPECT_FALSE(token.HasMoreTokens());
}

} // namespace
