#pragma once
// Arithmetic in numeric fields: the user may type a comma-separated list of expressions
// such as "10, 20*2, sqrt(2)*5" wherever a tool asks for numbers. ExprEvaluateList turns
// the text into a list of doubles that the caller then reads with ExprGetValues.
//
// Grammar, loosest binding first: binary "+" "-" and the prefix signs "+" "-" (left to
// right; a prefix sign takes in everything up to the next "+" or "-" of its level, so
// "-2^2" is -4 and "10/-2*3" is 10/(-(2*3))); "*" "/" "%" (left to right; "%" is fmod);
// "^" or "**" (right to left); numbers, parentheses and sin(x), cos(x) in degrees, sqrt(x).
//
// Errors are silent: evaluation stops at the first token that does not fit, and the values
// of the expressions completed before it stay in the list. A top-level expression counts as
// completed once the next token shows it cannot grow, so "1 2" gives 1. Arithmetic faults
// are not trapped: 1/0 gives an infinity and sqrt(-1) a NaN, and such values reach the
// list like any other. Callers that store a value must test it for being finite.
// Nesting is bounded by a parse stack of kExprStackCapacity entries (197 parentheses
// around a number fit, 198 do not); the parser never recurses.

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Token codes. A single character is its own code (its byte as a signed 8-bit value, so
// bytes of 0x80 and above are negative and end the input like 0 does).
inline constexpr int EXPR_NUMBER = 257;
inline constexpr int EXPR_SIN = 258;
inline constexpr int EXPR_COS = 259;
inline constexpr int EXPR_SQRT = 260;
inline constexpr int EXPR_POW = 261;

// Results of ExprParse.
inline constexpr int kExprAccepted = 0;
inline constexpr int kExprSyntaxError = 1;
inline constexpr int kExprStackFull = 2;

inline constexpr size_t kExprStackCapacity = 200;

class FlexLexer {
public:
    virtual ~FlexLexer() = default;
    // The next token code; 0 at the end of the input and from then on.
    virtual int NextToken() = 0;
    // The number read with the last EXPR_NUMBER.
    virtual double TokenValue() const = 0;
};

// Blanks, tabs, carriage returns and line feeds between tokens are skipped. Keywords are
// lower case only. A number starts with a digit: digits, optionally a point and digits,
// optionally an exponent with at least one digit ("1." is 1; "1e" is 1 and then "e").
class yyFlexLexer : public FlexLexer {
public:
    // Reads the whole stream now; the scanner keeps its own copy of the text.
    explicit yyFlexLexer(std::istream& input);

    int NextToken() override;
    double TokenValue() const override { return m_tokenValue; }

private:
    void SkipBlanks();
    bool StartsWith(std::string_view word) const;
    size_t NumberLength() const;
    size_t DigitsFrom(size_t position) const;

    std::string m_text;
    size_t m_position = 0;
    double m_tokenValue = 0;
};

// Empties the result list, then appends one value per completed top-level expression of
// text. Not re-entrant: evaluations share the result list and the current scanner.
void ExprEvaluateList(std::string_view text);
// The result list itself; it keeps its values until the next ExprEvaluateList.
const std::vector<double>& ExprGetValues();
// The value of text when the whole text is one number (".5") or one expression with a
// finite value ("2*3", " -1.5 "); empty for anything else: no expression, a list, trailing text, an
// infinity or a NaN. Every number field of the program's dialogs reads through it. Uses the result
// list.
std::optional<double> ExprEvaluateNumber(std::string_view text);
// The next token of the evaluation under way; 0 when none is under way.
int ExprNextToken();
// Parses the text of the evaluation under way, appending to the result list; answers one
// of the kExpr results.
int ExprParse();
