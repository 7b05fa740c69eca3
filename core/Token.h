#pragma once
// Splits a text into pieces at a separator, for the lists that settings and resource
// strings hold ("Gaps" values, paper records, lines of a text). Made on the stack for one
// split: while HasMoreTokens, take NextToken.

#include <string>
#include <string_view>

class CToken {
public:
    // The separator starts as one blank.
    explicit CToken(std::string_view text);
    virtual ~CToken();

    void SetSeparator(std::string_view separator);
    // The text up to the next separator. Only one byte is skipped after a match, so a
    // separator longer than one byte leaves the rest of it at the start of the next token.
    // The search moves over whole CP932 characters: a separator byte that is the trail
    // byte of a double-byte character is not a match.
    virtual std::string NextToken();
    virtual bool HasMoreTokens() const;

private:
    size_t FindSeparator() const;

    std::string m_remaining;
    std::string m_separator = " ";
};
