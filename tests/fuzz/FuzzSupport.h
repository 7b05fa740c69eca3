#pragma once
// What the fuzz targets share. A target defines LLVMFuzzerTestOneInput over one reader and
// drives the path a user's action takes; it is built twice: with libFuzzer in the fuzzing
// build, and as a program that replays its seeds and its malformed inputs in every test build.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class CBrivelApp;
class CBrivelDoc;

// The input bytes as the readers take them.
inline std::span<const char> AsChars(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The running program (offscreen, in a configuration folder of its own, messages answered
// "No" or "OK" without a window), made on the first call and kept for the whole run.
CBrivelApp& FuzzApp();
// One input's use of the running program's document. The document is a new drawing, not
// modified, with the selection tool current, when the input starts; what the input changed is
// cleared away when it ends, so that an input frees what it made (libFuzzer checks for leaks
// after every input that does not, which costs far more than the input) and inputs stay
// independent.
class DocumentInput {
public:
    DocumentInput();
    ~DocumentInput();
    DocumentInput(const DocumentInput&) = delete;
    DocumentInput& operator=(const DocumentInput&) = delete;

    CBrivelDoc& Document() const { return m_document; }

private:
    CBrivelDoc& m_document;
};

// The input written to one file of the configuration folder, named name; answers its path.
std::string WriteInputFile(const std::string& name, std::span<const char> bytes);

// A click in the middle of the main view, after the pointer moved there.
void ClickInView();

// What the user sees and keeps after a read: the whole main view redrawn, every shape of
// the current page asked for its snap points, the page recorded as a metafile (as exported),
// and the drawing written as a native file.
void DrawSnapAndSave(CBrivelDoc& document);
