#pragma once
// The SXF import: one CSXFRader per import reads a file through the SXF library and builds a
// new page of the current document from it through the CC_* interface: layers from the layer
// table, shapes with their colours, line styles, widths and fonts, sub-figures as groups or
// further sheets, fills as hatching and filled polygons.

#include "BrivelPlugin.h"
#include "FitTally.h"
#include "SxfRecords.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sxf_import {

// Releases the one reference the plug-in holds.
struct ObjectReleaser {
    void operator()(CCadObject* object) const { CC_ReleaseObject(object); }
};
using ObjectRef = std::unique_ptr<CCadObject, ObjectReleaser>;

// One feature read from the file: its type name and the library's record, given back to the
// library when the holder goes.
class CSXFShape {
public:
    CSXFShape(std::string typeName, void* record);
    ~CSXFShape();
    CSXFShape(const CSXFShape&) = delete;
    CSXFShape& operator=(const CSXFShape&) = delete;

    const std::string& TypeName() const { return m_typeName; }
    const void* Record() const { return m_record; }

private:
    std::string m_typeName;
    void* m_record;
};
using ShapeHolders = std::vector<std::unique_ptr<CSXFShape>>;

struct CCompositeCurve {
    int colour = 0;
    int lineType = 0;
    int lineWidth = 0;
    int visibility = 0;
    ShapeHolders members;
};

struct CSubFigure {
    std::string name;
    int type = 0;
    size_t order = 0; // its place among the file's sub-figures
    ShapeHolders members;
};

// A message the SXF library queued: its text (CP932), line and token.
struct LibraryMessage {
    std::string text;
    int line = 0;
    std::string token;
};

// Limits of one import: how deep sub-figures may place others and how many shapes it makes.
inline constexpr int kMaxPlacementDepth = sxf::kMaxFigureDepth;
inline constexpr long kMaxShapesPerImport = 1000000;

class CSXFRader {
public:
    explicit CSXFRader(CPluginTool* tool);
    virtual ~CSXFRader();

    // Reads the file into a new page named baseName: 1, or 0 (with the error box) when the
    // file cannot be opened or closing fails. When the file was cut short, or something of it
    // that could have been drawn was left out, one message says where it ends, and what and
    // how much was left.
    int Import(const char* path, const char* baseName);

    // The host colour word of an SXF colour code; -1 for a code beyond the table.
    int ColourOf(int code) const;

private:
    void InitTables();
    void ReadTables();
    void ReadCompositeCurves();
    void ReadSubFigures();
    void ReadSheets();
    void FreeAssemblies();
    void ReportError() const;
    // Counts a feature that the import leaves out, under its type name.
    void LeaveOut(const std::string& typeName);
    // Counts a table entry or assembly head that the library could not read, under the name
    // its instances carry in the file, and takes its fault off the library's queue.
    void LeaveOutDamaged(const char* instanceName);
    // Takes the oldest message off the library's queue (empty when there is none).
    static LibraryMessage TakeLibraryMessage();
    // Counts the sub-figures with members other than attributes that nothing placed; one that
    // a later sub-figure of its name hid is counted under that name.
    void CountUnplacedFigures();
    // The message of what was left out; empty when nothing was.
    std::string LeftOutMessage() const;
    // The message that the file at path was cut short and where; empty for a whole file.
    std::string CutMessage(const char* path) const;
    void ReadMembers(ShapeHolders& members, bool reportFailures);

    // The sub-figure a placement of the name means, as the file orders them: inside a
    // sub-figure the last of the name defined before that one (the last of all when none
    // was), elsewhere the last of the name. Null when there is none.
    const CSubFigure* FindSubFigure(const char* name) const;
    // The figure a placement of the name places: null when there is none, or when it is being
    // placed already or the placements are as deep as they may go.
    const CSubFigure* PlaceableFigure(const char* name) const;
    // True when the feature places a sub-figure that gets a sheet of its own.
    bool PlacesSheetFigure(const CSXFShape& holder) const;
    // True when the feature certainly lands no shape: it has no record or is of a kind that
    // makes none, it places no figure or a group figure whose members all land nothing, or it
    // fills a boundary curve that is missing or empty.
    bool LandsNothing(const CSXFShape& holder);
    // Makes the sheet of the sheet assembly being read and makes it current, once: ahead of
    // the sheets its figures made before it, at scale 1. Null for a name the host picks.
    void MakeAssemblySheet(const char* name);

    void SetLayer(int code, const char* name, int displayFlag);
    void SetPaperFromSheet(const sxf::SheetRecord& sheet);
    // The layer for a code: its table entry, or the page's first layer (made when missing).
    CCadLayer* GetLayer(int code);
    void PutOnLayer(int code);

    void ApplyAttributes(CCadObject* shape, int colour, int lineType, int lineWidth) const;
    const char* FontName(int code) const;

    // The feature as a new shape, or null; layerCode receives the layer it belongs on. A
    // feature that makes nothing the drawing gets is counted as left out, as is every feature
    // beyond the shape limit.
    ObjectRef ConvertFeature(const CSXFShape* holder, int& layerCode);
    ObjectRef ConvertByKind(int kind, const void* record, int& layerCode);
    ObjectRef PlaceSubFigure(const void* record, int& layerCode);
    ObjectRef PlaceSheetFigure(const CSubFigure& figure, const void* record);
    ObjectRef PlaceGroupFigure(const CSubFigure& figure, const void* record, int& layerCode,
                               bool symbol);
    ObjectRef ConvertHatching(const void* record, int& layerCode);
    ObjectRef ConvertColourFill(const void* record, int& layerCode);
    ObjectRef ConvertTiles(const void* record, int& layerCode);
    // The boundary array of a fill over the outer curve and the inner ones; null when the
    // outer curve is missing or empty.
    ObjectRef CollectBoundary(int outer, const std::vector<int>& inner, bool withInner);
    // The composite curve of the identifier when it has members; null otherwise.
    const CCompositeCurve* CurveWithMembers(int identifier) const;
    void AppendCurveShapes(const CCompositeCurve& curve, CCadObject* array);
    ObjectRef FinishFill(int outer, CCadObject* boundary, ObjectRef fill);

    std::array<int, 257> m_colours{};
    std::array<CCadLayer*, 257> m_layers{};
    std::array<int, 33> m_lineStyles{};
    std::array<double, 17> m_widths{};
    std::vector<std::string> m_fonts;
    // Every sub-figure in file order, and those of each name in file order: a name may come
    // more than once.
    std::vector<std::unique_ptr<CSubFigure>> m_subFigures;
    std::map<std::string, std::vector<const CSubFigure*>> m_subFiguresByName;
    std::map<int, std::unique_ptr<CCompositeCurve>> m_curves;
    CPluginTool* m_tool;
    CCadLayer* m_fallbackLayer = nullptr;
    // Sub-figures being placed, innermost last: a figure on it is not placed again.
    std::vector<const CSubFigure*> m_placing;
    std::set<const CSubFigure*> m_placed;
    long m_shapeCount = 0;
    // What was left out: features by type name, sub-figures never placed, features beyond the
    // shape limit.
    std::map<std::string, long> m_leftOut;
    long m_unplacedFigures = 0;
    long m_beyondLimit = 0;
    // Sub-figures that nothing placed and a later one of their name hides, by name.
    std::map<std::string, long> m_hiddenFigures;
    // The sheet the reader made current last (null before the sheet assembly has a sheet),
    // and the first sheet that a figure made while the assembly had none of its own.
    CCadSheet* m_currentSheet = nullptr;
    CCadSheet* m_firstFigureSheet = nullptr;
    // Where the file ends when it was cut short.
    std::optional<LibraryMessage> m_cut;
    // Names cut to what the host takes.
    fit_tally::Tally m_fitted;
    // Set by a converter whose null result loses nothing (its shapes went into the document
    // directly, or it had none) or whose loss it counted itself.
    bool m_accounted = false;

    friend class ImportConverters;
};

} // namespace sxf_import

// The sheet of the sheet assembly being imported (borrowed).
extern CCadSheet* g_importSheet;
