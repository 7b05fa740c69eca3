#pragma once
// The milling plug-in's string table: captions, prompts and messages by their ids. The texts
// are written here in UTF-8; the host receives them as CP932.

namespace spindra {

inline constexpr int kStringGCodeCaption = 1;
inline constexpr int kStringGCodePrompt = 2;
inline constexpr int kStringExportFailed = 3;
inline constexpr int kStringExportResult = 4;
inline constexpr int kStringBendHoleCaption = 5;
inline constexpr int kStringBendHolePrompts = 6;
inline constexpr int kStringCornerDentCaption = 7;
inline constexpr int kStringCornerDentPrompt = 8;
inline constexpr int kStringPolygonNotClosed = 9;
inline constexpr int kStringNotANumber = 61713;
inline constexpr int kStringNumberRange = 61715;

// The UTF-8 text of the id; an empty text for an id the table does not hold.
const char* SpindraStringUtf8(int id);
// The CP932 text of the id, converted once and kept for the library's life.
const char* SpindraString(int id);

} // namespace spindra
