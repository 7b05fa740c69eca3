/*
 * Runs short texts through the lexer and the block readers built on it, and checks tokens,
 * push-back, chunk refills, error positions and nesting limits. TextSource pairs an archive with a
 * lexer, and both keep their place between calls, so each check depends on what was read before
 * it. The Require functions test the current token, so one must be read first, while SkipBlock and
 * ReadBlock read the opening parenthesis themselves. Failures arrive as exceptions, which
 * ReadOutcome turns into a value to compare.
 */
#include "core/BrivelLex.h"
#include "core/TextArchive.h"
#include "core/tests/TextArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Token {
    LexTokenKind kind;
    std::string text;
    bool operator==(const Token&) const = default;
};

// Found by GoogleTest through the namespace of Token, so failed comparisons show kind and text
// instead of raw bytes.
void PrintTo(const Token& token, std::ostream* out) {
    *out << "{" << token.kind << ", \"" << token.text << "\"}";
}

// Every token up to and including the first TOKEN_END.
std::vector<Token> Tokens(std::string_view text) {
    TextSource source(text);
    std::vector<Token> tokens;
    LexTokenKind kind;
    do {
        kind = source.lexer.NextToken(source.archive);
        tokens.push_back({kind, source.lexer.GetTokenText()});
    } while (kind != TOKEN_END);
    return tokens;
}

// The input is a std::string because one case contains a zero byte, at which a plain C string
// would end.
struct TokenCase {
    const char* name;
    std::string input;
    std::vector<Token> expected;
};

TEST(BrivelLexTest, SplitsTextIntoTokens) {
    // TOKEN_END repeats the text of the token before it, because reaching the end leaves the token
    // text alone. A number begins with a run of digits, signs and points, so "12-3+4" is one
    // token. An exponent without digits turns the whole token into TOKEN_OTHER, and the part from
    // "#" on is read but left out of the text: "-1.#QNAN0" gives "-1.".
    const TokenCase cases[] = {
        {"item",
         "P0(0,-1.5)",
         {{TOKEN_NAME, "P0"},
          {TOKEN_OPEN, "("},
          {TOKEN_NUMBER, "0"},
          {TOKEN_COMMA, ","},
          {TOKEN_NUMBER, "-1.5"},
          {TOKEN_CLOSE, ")"},
          {TOKEN_END, ")"}}},
        {"whitespace between tokens",
         " \t\r\n_a1 \r\n b2",
         {{TOKEN_NAME, "_a1"}, {TOKEN_NAME, "b2"}, {TOKEN_END, "b2"}}},
        {"exponent with sign", "1e+020", {{TOKEN_NUMBER, "1e+020"}, {TOKEN_END, "1e+020"}}},
        {"exponent", "1e20)", {{TOKEN_NUMBER, "1e20"}, {TOKEN_CLOSE, ")"}, {TOKEN_END, ")"}}},
        {"exponent without digits",
         "1e)",
         {{TOKEN_OTHER, "1e"}, {TOKEN_CLOSE, ")"}, {TOKEN_END, ")"}}},
        {"exponent sign without digits",
         "1E+)",
         {{TOKEN_OTHER, "1E+"}, {TOKEN_CLOSE, ")"}, {TOKEN_END, ")"}}},
        {"exponent at the end", "1e", {{TOKEN_OTHER, "1e"}, {TOKEN_END, "1e"}}},
        {"point first", "-.5", {{TOKEN_NUMBER, "-.5"}, {TOKEN_END, "-.5"}}},
        {"lone sign", "+", {{TOKEN_NUMBER, "+"}, {TOKEN_END, "+"}}},
        {"lone point", ".", {{TOKEN_NUMBER, "."}, {TOKEN_END, "."}}},
        {"point takes no exponent",
         ".e5",
         {{TOKEN_NUMBER, "."}, {TOKEN_NAME, "e5"}, {TOKEN_END, "e5"}}},
        {"signs inside the leading run",
         "12-3+4",
         {{TOKEN_NUMBER, "12-3+4"}, {TOKEN_END, "12-3+4"}}},
        {"exponent ends the number",
         "1.5e-3x",
         {{TOKEN_NUMBER, "1.5e-3"}, {TOKEN_NAME, "x"}, {TOKEN_END, "x"}}},
        {"hash suffix is dropped",
         "1.#INF)",
         {{TOKEN_NUMBER, "1."}, {TOKEN_CLOSE, ")"}, {TOKEN_END, ")"}}},
        {"hash suffix with digits",
         "-1.#QNAN0,2",
         {{TOKEN_NUMBER, "-1."}, {TOKEN_COMMA, ","}, {TOKEN_NUMBER, "2"}, {TOKEN_END, "2"}}},
        {"doubled quotes",
         "\"a\"\"b\"\"c\")",
         {{TOKEN_STRING, "a\"b\"c"}, {TOKEN_CLOSE, ")"}, {TOKEN_END, ")"}}},
        {"quotes at both ends", "\"\"\"x\"\"\" ", {{TOKEN_STRING, "\"x\""}, {TOKEN_END, "\"x\""}}},
        {"empty string", "\"\")", {{TOKEN_STRING, ""}, {TOKEN_CLOSE, ")"}, {TOKEN_END, ")"}}},
        {"string keeps line breaks and CP932",
         "\"(\r\n\x95\x5c\x8e\xa6,)\" ",
         {{TOKEN_STRING, "(\r\n\x95\x5c\x8e\xa6,)"}, {TOKEN_END, "(\r\n\x95\x5c\x8e\xa6,)"}}},
        {"other character", "@=", {{TOKEN_OTHER, "@"}, {TOKEN_OTHER, "="}, {TOKEN_END, "="}}},
        {"zero byte ends the input",
         std::string("A(\0B(", 5),
         {{TOKEN_NAME, "A"}, {TOKEN_OPEN, "("}, {TOKEN_END, "("}}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(Tokens(c.input), c.expected) << c.name;
}

// The zero byte is the end even though "B" follows it, and asking again must not step past it.
TEST(BrivelLexTest, EndOfInputStaysTheEnd) {
    TextSource source(std::string_view("A\0B", 3));
    EXPECT_EQ(source.lexer.NextToken(source.archive), TOKEN_NAME);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source.lexer.NextToken(source.archive), TOKEN_END);
    EXPECT_EQ(source.lexer.GetChar(source.archive), 0);
}

// Even "abc" with its closing quote fails here: a quote may be the first half of a doubled one, so
// the lexer needs one more character to know that the string is over.
TEST(BrivelLexTest, StringOpenAtTheEndIsAnEndOfFileError) {
    const char* inputs[] = {"\"abc", "\"abc\"", "\"ab\"\"", "(\""};
    for (const char* input : inputs) {
        TextSource source(input);
        EXPECT_EQ(ReadOutcome([&] {
                      while (source.lexer.NextToken(source.archive) != TOKEN_END) {
                      }
                  }),
                  kEndOfFileError)
            << input;
    }
}

TEST(BrivelLexTest, GetCharGivesSignedBytesAndUngetCharPutsThemBack) {
    TextSource source("\xE9x");
    // Byte 0xE9 comes back as -23, not 233. Callers that compare bytes above 0x7F must use signed
    // values.
    EXPECT_EQ(source.lexer.GetChar(source.archive), static_cast<signed char>('\xE9'));
    // The character put back need not be the one read, and it comes out before the unread "x".
    source.lexer.UngetChar(source.archive, 'q');
    EXPECT_EQ(source.lexer.GetChar(source.archive), 'q');
    EXPECT_EQ(source.lexer.GetChar(source.archive), 'x');
    EXPECT_EQ(source.lexer.GetChar(source.archive), 0);
}

TEST(BrivelLexTest, PushBackRoomIsOneChunk) {
    TextSource source("");
    for (int i = 0; i < CBrivelLex::kChunkSize; ++i)
        source.lexer.UngetChar(source.archive, 'a');
    // One character more than the room is refused with an exception, and those already put back
    // stay readable.
    EXPECT_EQ(ReadOutcome([&] { source.lexer.UngetChar(source.archive, 'a'); }),
              plat::ArchiveException::kGeneric);
    EXPECT_EQ(source.lexer.GetChar(source.archive), 'a');
}

TEST(BrivelLexTest, TokensCrossChunkBoundaries) {
    // Names of varying length so that tokens straddle every refill in the input.
    std::string text;
    std::vector<std::string> names;
    for (int i = 0; text.size() < 3 * CBrivelLex::kChunkSize; ++i) {
        // The length varies with i: a letter, 0 to 36 filler characters and the digits of i, so i
        // = 38 gives "Nx38".
        names.push_back("N" + std::string(static_cast<size_t>(i % 37), 'x') + std::to_string(i));
        text += names.back() + (i % 2 ? " " : "\r\n");
    }
    // Longer than a chunk, so it must span a refill. Its closing quote is the last byte of the
    // input, hence the end-of-file error below.
    text += "\"" + std::string(CBrivelLex::kChunkSize + 5, 's') + "\"";
    TextSource source(text);
    for (const std::string& name : names) {
        ASSERT_EQ(source.lexer.NextToken(source.archive), TOKEN_NAME);
        ASSERT_EQ(source.lexer.GetTokenText(), name);
    }
    EXPECT_EQ(ReadOutcome([&] { source.lexer.NextToken(source.archive); }), kEndOfFileError);
}

TEST(BrivelLexTest, NumbersCrossChunkBoundariesAndAreRecordedWhole) {
    // Numbers of every form, each one byte longer than the last, so that each of their parts
    // meets a refill somewhere in the input.
    const std::vector<std::string> forms = {"-12.5e-3", "7", "+-3", ".25", "1.#INF", "4E+12"};
    std::string text;
    std::vector<std::string> numbers;
    for (int i = 0; text.size() < 3 * CBrivelLex::kChunkSize; ++i) {
        const std::string& form = forms[static_cast<size_t>(i) % forms.size()];
        // Up to 28 leading ones change where each form falls. They merge with it into a single
        // number: i = 2 gives "11+-3".
        numbers.push_back(std::string(static_cast<size_t>(i % 29), '1') + form);
        text += numbers.back() + (i % 3 ? "," : " \r\n,");
    }
    TextSource source(text);
    // Attached before the first token, since the recording is compared with the whole input.
    CLexRecorder recorder(source.lexer);
    for (const std::string& number : numbers) {
        ASSERT_EQ(source.lexer.NextToken(source.archive), TOKEN_NUMBER) << number;
        // Without a "#" find gives npos, and substr then keeps the whole number.
        const size_t hash = number.find('#');
        ASSERT_EQ(source.lexer.GetTokenText(), number.substr(0, hash));
        ASSERT_EQ(source.lexer.NextToken(source.archive), TOKEN_COMMA);
    }
    // The recording holds the whitespace and "#" suffixes that the tokens leave out. The text ends
    // with a comma, so the last token read also reaches its end.
    EXPECT_EQ(recorder.Take(), text);
}

TEST(BrivelLexTest, MalformedInputReportsItsLineAndOffset) {
    TextSource source("A(1)\nB(2)\nC(@");
    try {
        SkipBlock(source.archive, source.lexer); // "A" is not "("
        FAIL() << "no exception";
    } catch (const plat::ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), plat::ArchiveException::kMalformed);
        EXPECT_EQ(e.GetLine(), 1);
    }
    // The lexer can still be used after the exception, so reading goes on from the failed token.
    while (!source.lexer.IsName("C"))
        source.lexer.NextToken(source.archive);
    source.lexer.NextToken(source.archive);
    source.lexer.NextToken(source.archive);
    try {
        RequireNameToken(source.lexer);
        FAIL() << "no exception";
    } catch (const plat::ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), plat::ArchiveException::kMalformed);
        EXPECT_EQ(e.GetLine(), 3);
        // The two full lines take 5 bytes each and "C(@" takes 3, so the offset is the position
        // just after the rejected "@".
        EXPECT_EQ(e.GetOffset(), 13);
    }
}

TEST(BrivelLexTest, RequireChecksTheCurrentTokenWithoutReading) {
    TextSource source("(A");
    source.lexer.NextToken(source.archive);
    EXPECT_EQ(ReadOutcome([&] { RequireOpenToken(source.lexer); }), kReadOk);
    // A failed check consumes nothing, so the next token read is still "A".
    EXPECT_EQ(ReadOutcome([&] { RequireNameToken(source.lexer); }),
              plat::ArchiveException::kMalformed);
    source.lexer.NextToken(source.archive);
    EXPECT_EQ(ReadOutcome([&] { RequireNameToken(source.lexer); }), kReadOk);
    EXPECT_EQ(ReadOutcome([&] { RequireOpenToken(source.lexer); }),
              plat::ArchiveException::kMalformed);
}

// A null rest means that the position after a failure is not checked.
struct SkipCase {
    const char* input;
    int outcome;
    const char* rest;
};

TEST(BrivelLexTest, SkipBlockReadsOverOneValue) {
    // A value that does not begin with a name ends at the first closing parenthesis, so "((1))"
    // leaves ")" unread. In "(A(1)B((2))C)" the value of B therefore ends after "2)", and the next
    // parenthesis closes the outer block, leaving "C)". Parentheses inside strings do not count. A
    // name without a value, or input that ends early, is malformed, while an open string is an
    // end-of-file error.
    const SkipCase cases[] = {
        {"(A(1)B(2))", kReadOk, ""},
        {"((1))", kReadOk, ")"},
        {"(A(1)B((2))C)", kReadOk, "C)"},
        {"(A(\"x)\",1.5)B(C(D())))E", kReadOk, "E"},
        {"(A)", plat::ArchiveException::kMalformed, nullptr},
        {"(A(1)", plat::ArchiveException::kMalformed, nullptr},
        {"A(1)", plat::ArchiveException::kMalformed, nullptr},
        {"", plat::ArchiveException::kMalformed, nullptr},
        {"(\"open)", kEndOfFileError, nullptr},
    };
    for (const SkipCase& c : cases) {
        TextSource source(c.input);
        EXPECT_EQ(ReadOutcome([&] { SkipBlock(source.archive, source.lexer); }), c.outcome)
            << c.input;
        if (c.rest) {
            EXPECT_EQ(source.Rest(), c.rest) << c.input;
        }
    }
}

// Level 1 gives "()" and level 3 gives "(A(A()))".
std::string NestedValue(int levels) {
    std::string text = "(";
    for (int i = 1; i < levels; ++i)
        text += "A(";
    return text + std::string(static_cast<size_t>(levels), ')');
}

TEST(BrivelLexTest, NestingIsBoundedByMaxBlockDepth) {
    {
        TextSource source(NestedValue(kMaxBlockDepth));
        EXPECT_EQ(ReadOutcome([&] { SkipBlock(source.archive, source.lexer); }), kReadOk);
        EXPECT_EQ(source.Rest(), "");
    }
    {
        TextSource source(NestedValue(kMaxBlockDepth + 1));
        EXPECT_EQ(ReadOutcome([&] { SkipBlock(source.archive, source.lexer); }),
                  plat::ArchiveException::kMalformed);
    }
    {
        // The blocks a reader is inside count too.
        TextSource source(NestedValue(2));
        // With one level less than the limit already entered, the two levels of the value pass it
        // by one.
        for (int i = 0; i < kMaxBlockDepth - 1; ++i)
            source.lexer.EnterBlock();
        EXPECT_EQ(ReadOutcome([&] { SkipBlock(source.archive, source.lexer); }),
                  plat::ArchiveException::kMalformed);
    }
    {
        // A million levels of recursive readers end in the exception, not a stack overflow.
        std::string text;
        for (int i = 0; i < 1000000; ++i)
            text += "G(";
        TextSource source(text);
        // A std::function because the lambda has to call itself by name.
        std::function<void()> readGroup = [&] {
            ReadBlock(source.archive, source.lexer, [&](const std::string& key) {
                if (key != "G")
                    return false;
                readGroup();
                return true;
            });
        };
        // Reads the first "G", so that ReadBlock finds the opening parenthesis next.
        source.lexer.NextToken(source.archive);
        EXPECT_EQ(ReadOutcome(readGroup), plat::ArchiveException::kMalformed);
        // Each level entered must be left again as the exception passes through, or later reads
        // with this lexer would start with less depth to use.
        EXPECT_EQ(source.lexer.GetBlockDepth(), 0);
    }
}

} // namespace
