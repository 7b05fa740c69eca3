#pragma once
// Small helpers for the text archive tests: an archive and lexer over an inline text, the
// bytes a writer produces, and the cause of the exception a reader raises.

#include "core/BrivelLex.h"
#include "platform/Archive.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

// An archive over a copy of text, with a lexer that has read nothing yet.
struct TextSource {
    explicit TextSource(std::string_view text)
        : archive(plat::Archive::LoadMemory(std::span<const char>(text.data(), text.size()))) {}

    // What is left after the lexer's position, without tokenizing it.
    std::string Rest() {
        std::string rest;
        for (int c; (c = lexer.GetChar(archive)) != 0;)
            rest += static_cast<char>(c);
        return rest;
    }

    plat::Archive archive;
    CBrivelLex lexer;
};

inline std::string WrittenBytes(const std::function<void(plat::Archive&)>& write) {
    plat::Archive archive = plat::Archive::StoreMemory();
    write(archive);
    return archive.GetStoredBytes();
}

// The outcome of reading: kReadOk, the cause of an ArchiveException, or kEndOfFileError for
// the file exception that ends an open string.
inline constexpr int kReadOk = -1;
inline constexpr int kEndOfFileError = 1000 + plat::FileException::kEndOfFile;

inline int ReadOutcome(const std::function<void()>& read) {
    try {
        read();
        return kReadOk;
    } catch (const plat::ArchiveException& e) {
        return e.GetCause();
    } catch (const plat::FileException& e) {
        return 1000 + e.GetCause();
    }
}
