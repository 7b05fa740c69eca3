/*
 * Collects the lines of a test file in memory and joins them into bytes at the end. KvdBuilder
 * stores each line without its line end; Bytes() adds the chosen end to every line it returns, so
 * the same calls give an LF or a CR LF file. The adding methods return the builder, so calls
 * chain, and their order is the order of the lines in the file. FullDrawing builds on this with
 * SampleRecords and the small bitmap blocks to make one drawing that uses all three block forms.
 */
#pragma once
// Makes Corvane drawing and parts files for the tests: sections, records of every kind, the
// three forms of binary blocks and comment lines, with LF or CR LF line ends, cut after any
// line. No file of the earlier program itself is used anywhere.

#include "KvdStream.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvdtest {

// Hex has a header with the byte count alone. Base64 and Compressed share the BASE64 header and
// differ in its last number, 0 or 1.
enum class BlockForm { Hex, Base64, Compressed };
enum class LineEnd { Lf, CrLf };

inline const char* LineEndName(LineEnd end) {
    return end == LineEnd::Lf ? "LF" : "CRLF";
}

class KvdBuilder {
public:
    explicit KvdBuilder(LineEnd end = LineEnd::Lf) : m_end(end) {}

    static KvdBuilder Drawing(LineEnd end) {
        KvdBuilder file(end);
        file.Add("$$CorvaneText$$").Add("1");
        return file;
    }
    static KvdBuilder Parts(LineEnd end, int version = 2) {
        KvdBuilder file(end);
        file.Add("$$CorvanePart$$").Add(std::to_string(version));
        return file;
    }

    KvdBuilder& Add(const std::string& line) {
        m_lines.push_back(line);
        return *this;
    }
    // The leading TAB sets a data line apart from keywords and section headers, which stand in the
    // first column.
    KvdBuilder& Data(const std::string& line) { return Add("\t" + line); }
    KvdBuilder& Lines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            Add(line);
        return *this;
    }

    // [PAPER] with width, height, scale factor and orientation flag.
    KvdBuilder& Paper(double width, double height, double scale, int orientation) {
        // The paper name, the size text and the "1:1" are fixed; only the numbers follow the
        // arguments.
        Add("[PAPER]").Data("A4").Data("297mmX210mm");
        Data(kvd::FormatReal(width) + " " + kvd::FormatReal(height)).Data("1:1");
        return Data(kvd::FormatReal(scale)).Data(std::to_string(orientation) + " 6");
    }
    // The count is written as given and not compared with the records added later, so the caller
    // must keep the two in step.
    KvdBuilder& Layer(const std::string& name, int count) {
        return Add("[LAYER]").Data(name).Data("7").Data(std::to_string(count));
    }
    // Writes the number of lines, then each line as data. "a\nb" gives 2, "a", "b"; "c\n" gives 2,
    // "c" and an empty line.
    KvdBuilder& Text(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        lines.push_back(text.substr(start));
        // The tail pushed above would turn an empty text into one empty line; clearing the list
        // makes it a count of 0 with nothing after it.
        if (text.empty())
            lines.clear();
        Data(std::to_string(lines.size()));
        for (const std::string& line : lines)
            Data(line);
        return *this;
    }
    // The count in the header is the size of the original bytes in every form, also where the
    // lines hold compressed data.
    KvdBuilder& Block(const std::vector<std::uint8_t>& bytes, BlockForm form) {
        if (form == BlockForm::Hex) {
            Data(std::to_string(bytes.size()));
            static const char kDigits[] = "0123456789ABCDEF";
            // A line holds 32 bytes as 64 digits, so 33 bytes take two data lines, the second with
            // 2 digits.
            for (std::size_t i = 0; i < bytes.size(); i += 32) {
                std::string line;
                for (std::size_t k = i; k < bytes.size() && k < i + 32; ++k)
                    line += std::string{kDigits[bytes[k] >> 4], kDigits[bytes[k] & 15]};
                Data(line);
            }
            return *this;
        }
        std::vector<std::uint8_t> data = bytes;
        if (form == BlockForm::Compressed) {
            // compressBound gives the largest size the result can have; compress then sets size to
            // the length really used, and the second resize drops the unused rest so that it is
            // not encoded.
            uLongf size = compressBound(static_cast<uLong>(bytes.size()));
            data.resize(size);
            compress(data.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
            data.resize(size);
        }
        Data(std::to_string(bytes.size()) + " BASE64 " +
             (form == BlockForm::Compressed ? "1" : "0"));
        // 54 is a multiple of 3, so a full line is 72 base64 digits without padding and only the
        // last line can end in "=".
        for (std::size_t i = 0; i < data.size(); i += 54)
            Data(kvd::EncodeBase64(data.data() + i, std::min<std::size_t>(54, data.size() - i)));
        return *this;
    }

    // Used with Bytes to cut a file short: Bytes(LineCount() - 2) leaves out the last two lines.
    std::size_t LineCount() const { return m_lines.size(); }
    // The first count lines, each with its line end.
    std::string Bytes(std::size_t count = std::string::npos) const {
        std::string bytes;
        for (std::size_t i = 0; i < m_lines.size() && i < count; ++i)
            bytes += m_lines[i] + (m_end == LineEnd::CrLf ? "\r\n" : "\n");
        return bytes;
    }

private:
    LineEnd m_end;
    std::vector<std::string> m_lines;
};

// A 2 x 2 bitmap of 24 bits: the image header block and the bits block.
inline std::vector<std::uint8_t> SmallDibHeader(std::int32_t width = 2, std::int32_t height = 2,
                                                std::uint16_t bitCount = 24) {
    // Fields that are not put below stay 0.
    std::vector<std::uint8_t> header(40, 0);
    // Stores the lowest byte first, as a bitmap header needs on any machine: 40 in 4 bytes becomes
    // 28 00 00 00 in hexadecimal.
    const auto put = [&](std::size_t offset, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, 40, 4);
    put(4, static_cast<std::uint32_t>(width), 4);
    put(8, static_cast<std::uint32_t>(height), 4);
    put(12, 1, 2);
    put(14, bitCount, 2);
    return header;
}
inline std::vector<std::uint8_t> SmallDibBits() {
    return std::vector<std::uint8_t>(16, 0x7F); // two rows of 6 bytes padded to 8
}

// One record of every kind, each as its keyword line and data lines; lengths in model units.
inline std::vector<std::vector<std::string>> SampleRecords() {
    // Shared by the four dimension records SIZE, RADIUS, DIAMETER and ANGLE.
    const std::string style = "\t2.5 1 1.5 2 0.5 1 3";
    return {
        {"LINE", "\t0 0 10 5 255 0 0.25 1 3 0 3"},
        {"RECT", "\t1 2 4 3 0 1 0 65280"},
        {"CIRCLE", "\t5 5 2 0 0 0 16777216"},
        {"ELLIPSE", "\t5 5 4 2 0 0 0 16777216"},
        {"ARC", "\t0 0 3 0 1.5707963267949 0 0 0 16777216 0 3 0 3"},
        {"FAN", "\t0 0 3 0 1.5707963267949 0 0 0 255"},
        {"POLYGON", "\t0 0 0 16777216 3 0 3 0 3", "\t3", "\t0 0", "\t4 0", "\t0 3"},
        {"SPLINE", "\t0 0 0 0 3 0 3", "\t3 0 0 2 2 4 0"},
        {"SPLINELOOP", "\t0 0 0 16777216", "\t3", "\t0 0", "\t2 2", "\t4 0"},
        {"MARK", "\t1 1 2"},
        {"GROUP", "\t1", "\t0 0 0", "LINE", "\t0 0 1 1 0 0 0 0 3 0 3", "0"},
        {"TEXT", "\t1 1 4 -2 2.5 0 0 0 0 0 0 0 0 16777216", "\tMS Gothic", "\t1", "\tabc", ""},
        {"MULTITEXT", "\t1 10 20 -8 2.5 0 0 0 0 0 0 0 0 0 16777216", "\tMS Gothic", "\t2", "\tab",
         "\tcd", ""},
        {"BALLOON", "\t0 0 0 1 3 16777216", "\t2 4", "\t1", "\t1", "\t1", "\tMS Gothic",
         "\t3 0 0 2 0 0 5 5"},
        {"LABEL", "\t0 0 0 1 3 16777216", "\t1", "\tnote", "\t1", "\tMS Gothic",
         "\t3 0 1.5 0 2 0 0 5 5"},
        {"SIZE", "\t0 -5 10 -5 0 0 10 0 5 0 0 0 0 0 0 16777216", "\tMS Gothic", style, "\t1",
         "\t10", ""},
        {"RADIUS", "\t0 0 5 0 2.5 0 0 0 0 0 16777216", "\tMS Gothic", style, "\t1", "\tR5", ""},
        {"DIAMETER", "\t0 0 5 0 2.5 0 0 0 0 0 16777216", "\tMS Gothic", style, "\t1", "\t10", ""},
        {"ANGLE", "\t0 0 5 0 1.5707963267949 0.785398163397448 0 0 0 0 0 16777216", "\tMS Gothic",
         style, "\t1", "\t90", ""},
    };
}

// A drawing holding one layer with every sample record, a bitmap and an OLE block.
inline KvdBuilder FullDrawing(LineEnd end) {
    KvdBuilder file = KvdBuilder::Drawing(end);
    file.Paper(297, 210, 1, 1);
    const auto records = SampleRecords();
    // The 2 stands for the BITMAP and OLE2 records added after the loop; the 19 samples make the
    // count 21. Another record added by hand needs the number raised as well.
    file.Layer("all", static_cast<int>(records.size()) + 2);
    // The sample lines already carry their TABs, so they go in through Lines and not through Data.
    for (const auto& record : records)
        file.Lines(record);
    file.Add("BITMAP").Data("0 0 2 2");
    file.Block(std::vector<std::uint8_t>(14, 0), BlockForm::Base64);
    file.Block(SmallDibHeader(), BlockForm::Base64).Block(SmallDibBits(), BlockForm::Compressed);
    // 40 bytes in hexadecimal take two data lines, of 32 and 8 bytes.
    file.Add("OLE2").Data("0 0 4 3").Block(std::vector<std::uint8_t>(40, 0x42), BlockForm::Hex);
    return file.Add("[EOF]");
}

} // namespace kvdtest
