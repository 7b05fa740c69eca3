#pragma once
// Writes the current page as a Corvane drawing (KVD), driven by the host's shape-walk export
// messages: begin, one message per sheet, end. The file replaces its target only when it is
// complete.

#include "BrivelPlugin.h"
#include "KvdStream.h"
#include "SafeFileWriter.h"

#include <memory>
#include <string>
#include <vector>

class CCorvaneWriter {
public:
    CCorvaneWriter();
    virtual ~CCorvaneWriter() = default;
    CCorvaneWriter(const CCorvaneWriter&) = delete;
    CCorvaneWriter& operator=(const CCorvaneWriter&) = delete;

    // Each answers the export status (PLUGIN_STATUS_*) after the message.
    int Begin(const PluginExportBegin& begin);
    int WriteSheet(const PluginExportSheet& sheet);
    int End();

    // The records of one shape appended to out, and how many: one, but for a mark that breaks
    // up into shapes inside the deepest group; 0, with nothing written, for a shape the format
    // cannot hold.
    int WriteShape(kvd::Output& out, CCadObject* shape);
    // The file's header items without a file: the magic line to the [LAYERS] section.
    void WriteHeader(kvd::Output& out, int layerCount);

private:
    // A page layer's section: its records from every sheet.
    struct LayerSection {
        CCadObject* layer;
        kvd::Output records;
        int count;
    };
    bool CollectLayer(CCadObject* layer);
    void WriteLayerSection(kvd::Output& out, const LayerSection& section);
    void WriteLineAttributes(kvd::Output& out, CCadObject* shape);
    void WriteArrows(kvd::Output& out, CCadObject* shape);
    void WriteFace(kvd::Output& out, CCadObject* shape);
    void WriteText(kvd::Output& out, CCadObject* shape);
    void WritePoint(kvd::Output& out, CFloatPoint point);
    void WritePointList(kvd::Output& out, const std::vector<CFloatPoint>& points);
    void WritePolygonRecord(kvd::Output& out, CCadObject* shape, bool closed,
                            const std::vector<CFloatPoint>& points);
    bool WriteAsPolygon(kvd::Output& out, CCadObject* shape);
    // The one record of a shape other than a mark.
    bool WriteRecord(kvd::Output& out, CCadObject* shape);
    bool WriteLine(kvd::Output& out, CCadObject* shape);
    bool WriteEllipse(kvd::Output& out, CCadObject* shape);
    bool WriteArc(kvd::Output& out, CCadObject* shape);
    bool WriteVertexShape(kvd::Output& out, CCadObject* shape, bool spline);
    bool WriteTextShape(kvd::Output& out, CCadObject* shape);
    bool WriteMultiText(kvd::Output& out, CCadObject* shape);
    bool WriteGroup(kvd::Output& out, CCadObject* shape);
    bool WriteGroupOf(kvd::Output& out, const std::vector<CCadObject*>& members);
    bool WriteOle(kvd::Output& out, CCadObject* shape);
    bool WriteBitmap(kvd::Output& out, CCadObject* shape);
    bool WriteSize(kvd::Output& out, CCadObject* shape);
    bool WriteRadius(kvd::Output& out, CCadObject* shape, bool diameter);
    bool WriteAngle(kvd::Output& out, CCadObject* shape);
    bool WriteLabel(kvd::Output& out, CCadObject* shape);
    bool WriteBalloon(kvd::Output& out, CCadObject* shape);
    int WriteMark(kvd::Output& out, CCadObject* shape);
    void WriteDimensionTail(kvd::Output& out, CCadObject* shape, int styleProperty);
    double ToModel(double length) const;
    static ScaleParams CurrentScale();
    static bool IsReadableScale(double factor);
    void ReportUnfitShape(CCadObject* shape);
    bool Flush();
    int RecordCount() const;
    bool IsFileScale(double factor) const;
    static std::string ScaleText(const ScaleParams& scale);
    std::string OtherScalesMessage() const;

    std::unique_ptr<SafeFileWriter> m_file;
    kvd::Output m_out;
    std::vector<int> m_lineTypes;
    int m_status = PLUGIN_STATUS_OK;
    int m_groupDepth = 0;
    // The scale written in the file, at which every length is converted, and its name.
    double m_fileScale = 1;
    std::string m_fileScaleText;
    // A sheet with records at another scale than the file's: its name (CP932), its scale, and
    // the factor its lengths in the drawing's units take on in the file.
    struct OtherScaleSheet {
        std::string name;
        std::string scale;
        double lengthFactor;
    };
    std::vector<OtherScaleSheet> m_otherScales;
    std::vector<LayerSection> m_sections;
};

// The Corvane line type (1 to 8) whose dash pattern is most like the dashes; 0 for none.
int MatchLineStyle(const std::vector<double>& dashes);

// The host's arrow kind as a Corvane arrow code.
int ArrowCodeOfKind(int kind);
