#pragma once
// Texts the host copies into a buffer of the plug-in's: the length asked for first, so that no
// text is cut by a buffer too small.

#include "BrivelExports.h"

#include <cstdint>
#include <string>

namespace host_text {

// The text an object answers to code (a query that answers length + 1 with a null buffer);
// empty when it answers none.
inline std::string Query(CCadObject* object, int code) {
    const auto query = static_cast<unsigned>(code);
    const intptr_t size = CC_ObjectParametersInfo(object, query, nullptr, 0);
    if (size <= 1)
        return {};
    std::string text(static_cast<size_t>(size), '\0');
    CC_ObjectParametersInfo(object, query, text.data(), size);
    text.resize(text.find('\0'));
    return text;
}

// The text the shape shows, as a view would draw it: a dimension's measured value or its own
// text, an annotation's text, a text's line. Asked of the host, which builds whatever the shape
// needs first, so the answer holds for a drawing no view has drawn and for clones.
inline std::string ShownText(CCadObject* shape) {
    return Query(shape, OBJPI_GET_SHOWN_TEXT);
}

} // namespace host_text
