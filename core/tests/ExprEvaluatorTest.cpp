/*
 * Checks the expression evaluator from text to values, the reader for a single number field, and
 * the scanner beneath them. ExprEvaluateList parses a comma-separated text and leaves its values
 * in a list that ExprGetValues returns by reference; the next evaluation overwrites that list, so
 * each case is compared straight after it is evaluated. Tables of cases cover precedence, stopping
 * at errors, infinities and NaNs, and the depth limit of the parse stack. The scanner is also
 * driven directly to show which tokens the parser would receive.
 */
#include "core/ExprEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 1e-12;

struct Case {
    const char* name;
    std::string text;
    std::vector<double> expected;
};

// Compares the shared result list with one case. The size assertion leaves this helper before any
// index can run past the expected values, and the caller's loop still goes on to the next case.
void ExpectValues(const Case& c) {
    ExprEvaluateList(c.text);
    const std::vector<double>& values = ExprGetValues();
    // Some texts run to hundreds of thousands of characters, so the message shows just the first
    // 40.
    ASSERT_EQ(values.size(), c.expected.size()) << c.name << ": " << c.text.substr(0, 40);
    for (size_t i = 0; i < values.size(); ++i) {
        const double expected = c.expected[i];
        // Non-finite values need their own checks: the difference of two equal infinities is NaN,
        // which is within no tolerance, and NaN does not even equal itself.
        if (std::isfinite(expected))
            EXPECT_NEAR(values[i], expected, kTolerance) << c.name << ", value " << i;
        else if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(values[i])) << c.name << ", value " << i << ": " << values[i];
        else
            EXPECT_EQ(values[i], expected) << c.name << ", value " << i;
    }
}

std::string Repeat(const std::string& piece, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::string Parenthesised(const std::string& inner, size_t depth) {
    return Repeat("(", depth) + inner + Repeat(")", depth);
}

TEST(ExprEvaluatorTest, EvaluatesWithPrecedenceAndGrouping) {
    // A prefix sign binds more loosely than a product or power after it. So 10/-2*3 is 10/-(2*3) =
    // 10/-6, 2^-2*3 is 2^-6 = 0.015625, and -2^2 is -4. A sum ends its reach: -2-3 is (-2)-3 = -5.
    // Powers group from the right, so 2^3^2 is 2^9 = 512 and not 64.
    const Case cases[] = {
        {"list", "1,2,3", {1, 2, 3}},
        {"items are whole expressions", "1,2+3*4,-5", {1, 14, -5}},
        {"field list", "1+1, 2*3", {2, 6}},
        {"product before sum", "2+3*4", {14}},
        {"parentheses", "(2+3)*4", {20}},
        {"nested parentheses", "((2))*((3+(4)))", {14}},
        {"left to right", "8/2/2", {2}},
        {"remainder left to right", "8%3%2", {0}},
        {"power right to left", "2^3^2", {512}},
        {"double star is power", "2**3", {8}},
        {"negative exponent", "2^-1", {0.5}},
        {"sign over power", "-2^2", {-4}},
        {"sign over product", "-2*3+1", {-5}},
        {"sign reaches over the product after it", "10/-2*3", {10.0 / -6.0}},
        {"sign in an exponent reaches over the product", "2^-2*3", {0.015625}},
        {"sign then difference", "-2-3", {-5}},
        {"double minus", "1--2", {3}},
        {"plus sign", "+4", {4}},
        {"remainder takes the left sign", "7%3,-7%3,7%-3", {1, -1, 1}},
        {"sine in degrees", "sin(30)", {0.5}},
        {"cosine in degrees", "cos(60)", {0.5}},
        {"square root", "sqrt(2)^2", {2}},
        {"numbers", "1e3,1E+3,0.5,1.,2.5e-1", {1000, 1000, 0.5, 1, 0.25}},
        {"underflow is zero", "1e-400", {0}},
        {"blanks, tabs, returns and line feeds", " 1\t,\r\n2 ", {1, 2}},
    };
    for (const Case& c : cases)
        ExpectValues(c);
}

// Evaluation stops at the first token that does not fit; expressions already finished
// stay. An item is finished once the token after it cannot extend it.
TEST(ExprEvaluatorTest, KeepsValuesFinishedBeforeAnError) {
    // In "2(3)" the 2 is complete when the parenthesis arrives, so it is kept; in "1+" or "(1" the
    // item is still open and yields nothing. "1e" scans as the number 1 followed by the letter e,
    // which leaves 1.
    const Case cases[] = {
        {"empty text", "", {}},
        {"blanks only", "  ", {}},
        {"comma only", ",", {}},
        {"empty item", "1,,2", {1}},
        {"trailing comma", "1,2,", {1, 2}},
        {"unknown name", "1,2,x", {1, 2}},
        {"two numbers", "1 2", {1}},
        {"number before parenthesis", "2(3)", {2}},
        {"sum finished by a stray number", "1+2 3", {3}},
        {"open operator", "1+", {}},
        {"unclosed parenthesis", "(1", {}},
        {"stray closing parenthesis", "1)", {1}},
        {"number starting with a point", ".5", {}},
        {"function without parentheses", "sin 30", {}},
        {"upper-case function", "SIN(30)", {}},
        {"function name glued to a letter", "sinx", {}},
        {"exponent without digits", "1e", {1}},
        {"point after an exponent", "1e5.5", {1e5}},
        {"garbage", "abc", {}},
        {"double-byte character ends the input", "12\x83\x5C", {12}},
        {"double-byte character after a comma", "1,\x83\x5C", {1}},
        {"three stars", "2***3", {}},
    };
    for (const Case& c : cases)
        ExpectValues(c);
}

// Arithmetic faults are not trapped: infinities and NaNs are ordinary values that go on
// through later steps and reach the list; the caller decides what to do with them.
TEST(ExprEvaluatorTest, PassesNonFiniteValuesThrough) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The sign covers the whole quotient in -1/0, which gives minus infinity. An infinity may also
    // vanish again, as in 1/(1/0) = 0.
    const Case cases[] = {
        {"division by zero", "1/0", {inf}},
        {"negative division by zero", "-1/0", {-inf}},
        {"zero by zero", "0/0", {nan}},
        {"remainder by zero", "5%0", {nan}},
        {"root of a negative", "sqrt(-1)", {nan}},
        {"huge power", "10^400", {inf}},
        {"number too large", "1e999", {inf}},
        {"infinity inside a finite result", "1/(1/0)", {0}},
        {"items around an infinity", "1, 1/0, 2", {1, inf, 2}},
        {"later items stay", "1/0, 2", {inf, 2}},
    };
    for (const Case& c : cases)
        ExpectValues(c);
}

// The parse stack holds 200 entries: its bottom plus one per symbol on the way down.
// n parentheses around a number need n + 3 (the number's ")" is pushed on top of them),
// n prefix signs before a number n + 2, a chain of n operands of powers 2n (the 201st entry
// is the 101st "^"), and a flat chain of sums stays shallow however long it is.
TEST(ExprEvaluatorTest, BoundsTheParseStack) {
    // The cases sit on both sides of the limit: 197 parentheses need 197 + 3 = 200 entries and
    // pass, 198 need 201 and fail. For signs it is 198 + 2 = 200 against 201. The power chain with
    // 99 repeats has 100 operands and so takes 2 * 100 = 200. The result of the sign cases follows
    // from parity: 197 minus signs give -1, 198 give 1.
    const Case cases[] = {
        {"199 entries of parentheses", Parenthesised("1", 196), {1}},
        {"200 entries of parentheses", Parenthesised("1", 197), {1}},
        {"201 entries of parentheses", Parenthesised("1", 198), {}},
        {"199 entries of signs", Repeat("-", 197) + "1", {-1}},
        {"200 entries of signs", Repeat("-", 198) + "1", {1}},
        {"201 entries of signs", Repeat("-", 199) + "1", {}},
        {"200 entries of powers", "1" + Repeat("^1", 99), {1}},
        {"201 entries of powers", "1" + Repeat("^1", 100), {}},
        {"values before the overflow stay", "5," + Parenthesised("1", 198), {5}},
        {"long flat chain", "1" + Repeat("+1", 100000), {100001}},
        {"deep parentheses", Repeat("(", 100000), {}},
        {"deep signs", Repeat("-", 100000) + "1", {}},
        {"deep function calls", Repeat("sqrt(", 100000) + "1", {}},
    };
    for (const Case& c : cases)
        ExpectValues(c);
}

TEST(ExprEvaluatorTest, EachEvaluationReplacesTheResultList) {
    // The reference is taken once and stays good, because the same list is refilled. A caller that
    // wants to keep old values across an evaluation has to copy them.
    const std::vector<double>& values = ExprGetValues();
    ExprEvaluateList("1,2");
    EXPECT_EQ(&values, &ExprGetValues());
    EXPECT_EQ(values, (std::vector<double>{1, 2}));
    ExprEvaluateList("x");
    EXPECT_TRUE(values.empty());
    // Code 0 is also what the scanner returns at the end of its input.
    EXPECT_EQ(ExprNextToken(), 0) << "no scanner outside an evaluation";
}

struct Token {
    int code;
    double value; // only for EXPR_NUMBER

    bool operator==(const Token& other) const {
        // The value counts for numbers alone, so the tables can write 0 for other tokens whatever
        // TokenValue returns after them.
        return code == other.code && (code != EXPR_NUMBER || value == other.value);
    }
};

// Lets GoogleTest print a mismatch as codes, with a number's value after a colon.
std::ostream& operator<<(std::ostream& out, const Token& token) {
    return out << token.code
               << (token.code == EXPR_NUMBER ? ":" + std::to_string(token.value) : "");
}

// Collects tokens until code 0. The value has to be read before the next call to NextToken, which
// moves the scanner on.
std::vector<Token> Scan(const std::string& text) {
    std::istringstream input(text);
    yyFlexLexer scanner(input);
    std::vector<Token> tokens;
    for (int code = scanner.NextToken(); code != 0; code = scanner.NextToken()) {
        tokens.push_back({code, scanner.TokenValue()});
        // A token uses up at least one character, so more tokens than characters means the scanner
        // is stuck, and the loop must be cut off.
        if (tokens.size() > text.size())
            break;
    }
    EXPECT_EQ(scanner.NextToken(), 0) << "the end stays the end";
    return tokens;
}

// A number field takes one whole expression or plain number and nothing else.
TEST(ExprEvaluatorTest, ReadsOneNumberFieldOrRefusesIt) {
    struct FieldCase {
        const char* text;
        std::optional<double> expected;
    };
    // Stricter than the list evaluator, which would keep 12 from "12abc" and both values of "1,
    // 2". It is looser in one point: ".5" is read as 0.5 here but yields nothing in a list. A
    // result that is not finite, as from 1/0, is refused as well.
    const FieldCase cases[] = {
        {"12.5", 12.5},
        {" -3 ", -3},
        {"2*3+1", 7},
        {".5", 0.5},
        {"1e3", 1000},
        {"sqrt(4)", 2},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {"1, 2", std::nullopt},
        {"1 2", std::nullopt},
        {"1/0", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(ExprEvaluateNumber(c.text), c.expected) << c.text;
}

TEST(ExprEvaluatorTest, ScansTokens) {
    struct ScanCase {
        const char* name;
        std::string text;
        std::vector<Token> expected;
    };
    // Both spellings, ** and ^, arrive as this one token, so the parser need not tell them apart.
    const Token pow{EXPR_POW, 0};
    // Characters that start no number or keyword come back as their own code. An incomplete
    // exponent is given back: "1e+" is the number 1, then e, then +. Keywords need no separator,
    // so "sqrtsincos" is three tokens.
    const ScanCase cases[] = {
        {"powers", "2**3^4", {{EXPR_NUMBER, 2}, pow, {EXPR_NUMBER, 3}, pow, {EXPR_NUMBER, 4}}},
        {"keywords", "sqrtsincos", {{EXPR_SQRT, 0}, {EXPR_SIN, 0}, {EXPR_COS, 0}}},
        {"keyword then letter", "sinx", {{EXPR_SIN, 0}, {'x', 0}}},
        {"upper case is not a keyword", "SIN", {{'S', 0}, {'I', 0}, {'N', 0}}},
        {"trailing point", "1.", {{EXPR_NUMBER, 1}}},
        {"signed exponent", "1E+3", {{EXPR_NUMBER, 1000}}},
        {"exponent without digits", "1e+", {{EXPR_NUMBER, 1}, {'e', 0}, {'+', 0}}},
        {"point after exponent", "1e5.5", {{EXPR_NUMBER, 1e5}, {'.', 0}, {EXPR_NUMBER, 5}}},
        {"leading point", ".5", {{'.', 0}, {EXPR_NUMBER, 5}}},
        {"blanks skipped", " \t\r\n7 ", {{EXPR_NUMBER, 7}}},
        {"high byte is negative", "\xff", {{-1, 0}}},
    };
    for (const ScanCase& c : cases)
        EXPECT_EQ(Scan(c.text), c.expected) << c.name;
}

} // namespace
