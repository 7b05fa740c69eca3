// The expression reader behind every numeric field: the input is the text typed into one.
// It must answer a list of values or none, whatever the text.

#include "FuzzSupport.h"

#include "core/ExprEvaluator.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const char> text = AsChars(data, size);
    ExprEvaluateList(std::string_view(text.data(), text.size()));
    ExprGetValues();
    return 0;
}
