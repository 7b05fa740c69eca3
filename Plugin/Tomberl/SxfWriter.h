#pragma once
// The SXF export: one CSXFWriter per export writes the current page through the SXF library:
// the definition tables (layers, colours, line types, widths, fonts) with the codes it gives
// them, one sub-figure per group shape and per sheet, every shape as a feature, and the sheet
// assembly that places the sheets' figures.

#include "BrivelPlugin.h"
#include "FitTally.h"
#include "SxfRecords.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sxf_export {

inline constexpr uint32_t kAuxiliaryColour = 0x02000000;
inline constexpr uint32_t kNoColour = 0x01000000;

class CSXFWriter {
public:
    CSXFWriter();
    // A writer deleted with its file still open gives the file up: the target stays as it was.
    virtual ~CSXFWriter();
    CSXFWriter(const CSXFWriter&) = delete;
    CSXFWriter& operator=(const CSXFWriter&) = delete;

    // 1, or 0 with the error box.
    int Open(const char* path);
    // Completes the file: 1, or 0 with the error box. Then names the shapes that no feature
    // could hold, by kind, in a message.
    int Close();
    // Gives the open file up without touching the target.
    void Abandon();

    // Collects the page's attributes and writes the tables: 1, or 0 when a table failed.
    int BeginExport(const PluginExportBegin& record);
    // The groups of the (current) sheet as figures, then the sheet's own figure: 1 or 0.
    int WriteSheet(const PluginExportSheet& record);
    // The sheet assembly placing every sheet figure written: 1, or 0 after a message when the
    // paper's size does not fit its fields.
    int WriteSheetAssembly();

    // Codes of the tables for a shape; 0 when the shape does not answer the property.
    int ColourCode(CCadObject* shape) const;
    int TextColourCode(CCadObject* shape) const;
    int WidthCode(CCadObject* shape) const;
    // Nothing for a line style whose number has no code.
    std::optional<int> LineTypeCode(CCadObject* shape) const;
    // An empty name stands for the default font.
    int FontCode(const std::string& name) const;

    // The code of a host colour word (1 for one without a table entry).
    int CodeOfColour(uint32_t word) const;

private:
    // False after a message when a shape holds a value the file cannot.
    bool CollectAttributes(const PluginExportBegin& record);
    // Names the drawn shape whose value the file cannot hold to the user: false.
    bool ReportBeyondRange(CCadObject* drawn) const;
    void CollectShape(CCadObject* shape);
    void AddColour(uint32_t word);
    void AddWidth(double width);
    void AddFont(const std::string& name);
    bool WriteLayerTable(const PluginExportBegin& record);
    bool WritePredefinedColours();
    bool WriteUserColours();
    void WritePredefinedLineTypes();
    bool WriteLineWidths();
    bool WriteTextFonts();
    int NearestColourCode(uint32_t word) const;
    // What the export left out and what it fitted to the file; empty when neither.
    std::string EndMessage() const;
    // Counts a shape of that type whose feature or figure the library refused, with the reason
    // it queued.
    void NoteRefused(int type, const std::string& reason);

    // The group's figure, those of the groups it holds first; depth is the figure's own
    // (the sheet's figure is 1).
    bool WriteCompositeFigure(CCadObject* group, int layerCode, int depth);
    std::string MakeGroupName();
    // The name of the sheet's figure, already cut to its field; name for a sheet without one.
    std::string SheetFigureName(CCadObject* sheet, const char* name) const;
    // The shape as a feature; false, with nothing written, when a value of it does not fit.
    bool WriteShape(CCadObject* shape, int layerCode);

    std::map<CCadObject*, int> m_layerCodes;
    std::map<uint32_t, int> m_colourCodes;
    std::vector<std::pair<double, int>> m_widthCodes; // ascending widths
    std::map<std::string, int> m_fontCodes;
    std::map<CCadObject*, std::string> m_figureNames;
    // Every figure name given in this export: the sheets' and the groups'.
    std::set<std::string> m_usedFigureNames;
    std::vector<CCadObject*> m_writtenSheets;
    bool m_auxiliaryUsed = false;
    // A value met since the export began has no field in the file that holds it.
    bool m_beyondRange = false;
    bool m_open = false;
    // The shapes of the page that no feature can hold, counted by type id, and those the
    // library refused, counted by kind and reason (UTF-8).
    std::map<int, long> m_notCarried;
    std::map<std::string, long> m_refused;
    // Texts and names cut to the fields that hold them.
    fit_tally::Tally m_fitted;

    friend class ShapeWriters;
};

} // namespace sxf_export

// The writer of the export in progress; null outside an export.
extern sxf_export::CSXFWriter* g_sxfWriter;
// Number of the next generated group figure name; it keeps counting while the plug-in is loaded.
extern int g_groupCounter;
