// The token reader that splits the texts of the profile and of dialogs into fields: the
// first byte chooses how many separator bytes follow, the rest is the text.

#include "FuzzSupport.h"

#include "core/Token.h"

#include <algorithm>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::span<const char> input = AsChars(data, size).subspan(1);
    const std::size_t separatorLength = std::min<std::size_t>(data[0] % 4, input.size());
    CToken token(std::string_view(input.data() + separatorLength, input.size() - separatorLength));
    token.SetSeparator(std::string_view(input.data(), separatorLength));
    while (token.HasMoreTokens())
        token.NextToken();
    return 0;
}
