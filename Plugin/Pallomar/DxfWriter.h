#pragma once
// The DXF writer: the current page of the document as a DXF text file with a header, the
// tables of line types, text styles and layers, and the shapes of every sheet broken up into
// lines, circles, ellipses, arcs, polylines and texts. The file goes to a temporary file beside
// the target that replaces it only when the export completes.

#include "BrivelPlugin.h"
#include "FitTally.h"
#include "SafeFileWriter.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

// The DXF colour number written for a colour value (0x00BBGGRR; above 0xFFFFFF: no colour).
int ColorNumber(std::uint32_t color);

// A real as written: 15 significant digits, shortest general form, point as separator ("0"
// for a value that is not finite, which no group is ever written with).
std::string FormatReal(double value);

// Group writers: the code right-aligned to width 3, the value, each line ended by CR LF. The
// groups are collected and go to the stream whenever flushBytes have come together (0: each
// group at once), on Flush and when the writer goes. A value its group cannot hold (a real that
// is not finite, a number beyond the 16 bits of its code) is not written: the stream turns
// unwritable and stays so.
class GroupStream {
public:
    explicit GroupStream(std::ostream& out, size_t flushBytes = 0);
    ~GroupStream();
    GroupStream(const GroupStream&) = delete;
    GroupStream& operator=(const GroupStream&) = delete;

    void Write(int code, std::string_view value);
    void Write(int code, const char* value) { Write(code, std::string_view(value)); }
    void Write(int code, int value);
    void Write(int code, double value);
    void WritePoint(int code, CFloatPoint point);
    void Flush();
    // The stream's state; a failure shows once the groups before it have been flushed.
    bool Good() const { return m_out.good() && !m_unwritable; }
    // A value was refused since the stream was made.
    bool Unwritable() const { return m_unwritable; }

private:
    void Append(int code, std::string_view value);

    std::ostream& m_out;
    size_t m_flushBytes;
    bool m_unwritable = false;
    std::string m_pending; // groups not yet handed to the stream
};

class CDXFWriter {
public:
    CDXFWriter();
    ~CDXFWriter();
    CDXFWriter(const CDXFWriter&) = delete;
    CDXFWriter& operator=(const CDXFWriter&) = delete;

    int Open(const char* path);
    int WriteHeaderAndTables(const PluginExportBegin* begin);
    int BeginEntities();
    int WriteSheet(const PluginExportSheet* sheet);
    int EndEntities();
    int WriteEOF();
    // Replaces the target with the written file: 1. 0, with the target unchanged, on failure.
    int Commit();
    // Drops what was written; the target stays as it was.
    void Abandon();
    // Why the export failed on a value the file cannot hold (UTF-8), or empty.
    const std::string& RangeFailure() const { return m_rangeFailure; }
    // What the file holds other than as drawn, or left out (UTF-8), for the message the export
    // ends with; empty when everything is written as drawn.
    std::string FittedMessage() const;

    // One simple shape (line, circle, arc, polygon or text; others are skipped) as a record on
    // the layer, its lengths multiplied by toFile.
    void WriteShape(CCadObject* shape, const std::string& layer, double toFile);

private:
    bool Good() const;
    // Keeps the message when the groups refused a value since they were made.
    void NoteRefusedValue(const std::string& message);
    void WriteHeader(const PluginExportBegin* begin);
    void WriteLineTypes();
    void WriteTextStyles();
    void WriteLayers(const PluginExportBegin* begin);

    struct ShapeContext {
        std::string layer;
        double toFile = 1.0; // paper millimetres to file units
    };
    void WriteShape(CCadObject* shape, const ShapeContext& context);
    void CountPictures(CCadObject* shape);
    void WriteRecordHead(const char* type, CCadObject* shape, const ShapeContext& context,
                         int colorProperty);
    void WriteLine(CCadObject* shape, const ShapeContext& context);
    void WriteCircle(CCadObject* shape, const ShapeContext& context);
    void WriteCircleRecord(CCadObject* shape, const ShapeContext& context, CFloatPoint centre,
                           double radius);
    void WriteArc(CCadObject* shape, const ShapeContext& context);
    void WriteEllipse(CCadObject* shape, const ShapeContext& context, const ArcShapeData& arc);
    void WritePolyline(CCadObject* shape, const ShapeContext& context);
    void WriteVertices(CCadObject* shape, const ShapeContext& context,
                       const std::vector<CFloatPoint>& vertices, bool closed);
    void WriteText(CCadObject* shape, const ShapeContext& context);
    std::string LineTypeName(CCadObject* shape) const;

    std::unique_ptr<SafeFileWriter> m_file;
    std::unique_ptr<GroupStream> m_groups;
    std::vector<std::string> m_lineTypeNames;
    std::string m_rangeFailure;
    fit_tally::Tally m_fitted;
};

} // namespace dxf
