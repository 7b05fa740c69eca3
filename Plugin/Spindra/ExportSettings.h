#pragma once
// The two settings lines of the G-code export and the export to a file. Numbers are read and
// written without any locale: a desktop's decimal comma never reaches a settings line.

#include "Toolpath.h"

#include <filesystem>
#include <optional>
#include <string>

namespace spindra {

// First-cut modes: one cut step, half a cut step, the first-cut amount.
inline constexpr int kFirstCutStep = 0;
inline constexpr int kFirstCutHalfStep = 1;
inline constexpr int kFirstCutAmount = 2;

// What the parameter dialog shows and the settings keep.
struct ExportParameters {
    CutSettings cut;
    int firstCutMode = kFirstCutHalfStep;
    double firstCutAmount = 1;
    // Fields 1 and 6 of the second line: read and written back, used by nothing.
    int reserved1 = 1;
    int reserved6 = 1;

    // The depth of the first pass that the first-cut mode gives.
    double FirstCutDepth() const;
};

// The next token of a settings line (separators space, comma and tab; empty fields are
// skipped) converted as atoi / atof would in the C locale; the default when none is left.
// text is the line on the first call and null after it; context keeps the position.
int ParseIntField(char* text, int fallback, char** context);
double ParseDoubleField(char* text, double fallback, char** context);

// The lines of keys "1" and "2" read into the parameters; missing fields keep the defaults.
ExportParameters ParseSettings(const std::string& line1, const std::string& line2);
// The lines of keys "1" (six fields) and "2" (thirteen fields), six decimals each number.
std::string FormatSettingsLine1(const ExportParameters& parameters);
std::string FormatSettingsLine2(const ExportParameters& parameters);

// Writes the program to path, replacing the file only when all of it was written, flushed and
// closed. The number of lines; nothing when there is no pass to cut or the file could not be
// written.
std::optional<int> ExportProgramToFile(const std::filesystem::path& path,
                                       const CutSettings& settings, CFloatPoint reference,
                                       const PassFunction& cutPass);

} // namespace spindra
