/*
 * Turns the two stored settings lines into export parameters and back, and writes the finished
 * program to disk. Reading walks each line token by token, so the order of the parse calls is the
 * field order, and the two format functions must list the fields in that same order. The depth of
 * the first pass is not stored but derived once all fields are read. The file export works through
 * a writer that is either committed or abandoned, so a failed run gives no line count.
 */
#include "ExportSettings.h"

#include "SafeFileWriter.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace spindra {

namespace {

constexpr const char* kSeparators = " ,\t";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The text after leading white space and a plus sign, which atoi and atof skip.
const char* NumberStart(const char* text) {
    while (IsSpace(*text))
        ++text;
    // A plus followed by another sign stays in place, so "+-5" fails to parse and gives 0 instead
    // of being read as -5.
    if (*text == '+' && text[1] != '-' && text[1] != '+')
        ++text;
    return text;
}

int ToInt(const char* text) {
    text = NumberStart(text);
    long long value = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    // On overflow from_chars leaves value untouched, so the sign has to be taken from the text
    // itself.
    if (result.ec == std::errc::result_out_of_range)
        return *text == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    if (result.ec != std::errc())
        return 0;
    // Parsing stops at the first character that is not a digit, so "3.7" gives 3. A number that
    // fits long long but not int is clamped: 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

double ToDouble(const char* text) {
    text = NumberStart(text);
    double value = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    // Both "1e999" and "1e-999" are reported as out of range, and both become 0.
    if (result.ec == std::errc::result_out_of_range)
        return 0;
    return result.ec == std::errc() ? value : 0;
}

std::string Fixed6(double value) {
    // The longest finite double needs 309 digits before the point; with sign, point and six
    // decimals that is 317 characters, so 400 are enough.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(text, result.ptr) : "0.000000";
}

std::string Join(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& field : fields) {
        // The comma depends on the line so far being non-empty, which works because no formatted
        // number is an empty string.
        if (!line.empty())
            line += ',';
        line += field;
    }
    return line;
}

} // namespace

double ExportParameters::FirstCutDepth() const {
    switch (firstCutMode) {
    case kFirstCutStep:
        return cut.step;
    case kFirstCutAmount:
        return firstCutAmount;
    default:
        // Unknown modes from a settings line also land here: a step of 0.8 gives a first pass of
        // 0.4.
        return cut.step / 2;
    }
}

int ParseIntField(char* text, int fallback, char** context) {
    // strtok_r writes terminators into the text, so it needs a writable buffer that outlives the
    // whole series of calls. Runs of separators count as one: in "10,,0.8" the second token is
    // 0.8, and later values move up a field.
    const char* token = strtok_r(text, kSeparators, context);
    return token ? ToInt(token) : fallback;
}

double ParseDoubleField(char* text, double fallback, char** context) {
    const char* token = strtok_r(text, kSeparators, context);
    return token ? ToDouble(token) : fallback;
}

ExportParameters ParseSettings(const std::string& line1, const std::string& line2) {
    ExportParameters p;
    // A copy, because the tokenizer changes it; the calls that pass null continue in this same
    // buffer.
    std::string first = line1;
    char* context = nullptr;
    CutSettings& c = p.cut;
    c.startHeight = ParseDoubleField(first.data(), 10, &context);
    c.depth = ParseDoubleField(nullptr, 1.5, &context);
    c.step = ParseDoubleField(nullptr, 0.8, &context);
    c.travelHeight = ParseDoubleField(nullptr, 2, &context);
    c.feed = ParseDoubleField(nullptr, 150, &context);
    c.spindleSpeed = ParseDoubleField(nullptr, 150, &context);
    std::string second = line2;
    context = nullptr;
    p.reserved1 = ParseIntField(second.data(), 1, &context);
    c.separateZFeed = ParseIntField(nullptr, 1, &context);
    c.zFeed = ParseDoubleField(nullptr, 20, &context);
    c.pocket = ParseIntField(nullptr, 0, &context);
    c.diameter = ParseDoubleField(nullptr, 1.5, &context);
    p.reserved6 = ParseIntField(nullptr, 1, &context);
    c.limitOn = ParseIntField(nullptr, 0, &context);
    c.limit = ParseDoubleField(nullptr, 100, &context);
    c.approachMode = ParseIntField(nullptr, 1, &context);
    c.clearanceHeight = ParseDoubleField(nullptr, 1, &context);
    p.firstCutMode = ParseIntField(nullptr, 1, &context);
    p.firstCutAmount = ParseDoubleField(nullptr, 1, &context);
    c.addG61 = ParseIntField(nullptr, 0, &context);
    // Must follow the reading of the step, the mode and the amount, since all three can decide the
    // result.
    c.firstCut = p.FirstCutDepth();
    return p;
}

std::string FormatSettingsLine1(const ExportParameters& p) {
    const CutSettings& c = p.cut;
    return Join({Fixed6(c.startHeight), Fixed6(c.depth), Fixed6(c.step), Fixed6(c.travelHeight),
                 Fixed6(c.feed), Fixed6(c.spindleSpeed)});
}

std::string FormatSettingsLine2(const ExportParameters& p) {
    const CutSettings& c = p.cut;
    return Join({std::to_string(p.reserved1), std::to_string(c.separateZFeed), Fixed6(c.zFeed),
                 std::to_string(c.pocket), Fixed6(c.diameter), std::to_string(p.reserved6),
                 std::to_string(c.limitOn), Fixed6(c.limit), std::to_string(c.approachMode),
                 Fixed6(c.clearanceHeight), std::to_string(p.firstCutMode),
                 Fixed6(p.firstCutAmount), std::to_string(c.addG61)});
}

std::optional<int> ExportProgramToFile(const std::filesystem::path& path,
                                       const CutSettings& settings, CFloatPoint reference,
                                       const PassFunction& cutPass) {
    SafeFileWriter writer(path);
    if (!writer.IsOpen())
        return std::nullopt;
    const int lines = WriteProgram(writer.Stream(), settings, reference, cutPass);
    // The stream is checked after the last write, so an error at any point of the program is
    // noticed here. Zero lines means there was nothing to cut, and the output is dropped in the
    // same way.
    if (lines == 0 || !writer.Stream().good()) {
        writer.Abandon();
        return std::nullopt;
    }
    // The count is returned only after the commit succeeds, so a caller never reports a file that
    // was not put in place.
    if (!writer.Commit())
        return std::nullopt;
    return lines;
}

} // namespace spindra
