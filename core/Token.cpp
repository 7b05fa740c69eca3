/*
 * Cuts pieces off the front of a held copy of the text, so each NextToken call shortens what the
 * next one searches. A separator at the very end yields no empty last piece.
 */
#include "core/Token.h"

#include "platform/TextCodec.h"

CToken::CToken(std::string_view text) : m_remaining(text) {}

CToken::~CToken() = default;

void CToken::SetSeparator(std::string_view separator) {
    m_separator = separator;
}

size_t CToken::FindSeparator() const {
    const std::string_view text = m_remaining;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text.substr(pos).starts_with(m_separator))
            return pos;
        // A lead byte with nothing after it counts as one byte, keeping pos within the text.
        const bool doubleByte =
            plat::IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size();
        pos += doubleByte ? 2 : 1;
    }
    return std::string::npos;
}

std::string CToken::NextToken() {
    const size_t pos = FindSeparator();
    std::string token;
    if (pos == std::string::npos) {
        // The swap leaves m_remaining empty, which ends the caller's loop.
        token.swap(m_remaining);
        return token;
    }
    token = m_remaining.substr(0, pos);
    m_remaining.erase(0, pos + 1);
    return token;
}

bool CToken::HasMoreTokens() const {
    return !m_remaining.empty();
}
