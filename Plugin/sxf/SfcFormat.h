#pragma once
// The SFC form of a drawing: an ISO 10303-21 clear-text file whose header names the feature
// mode and whose DATA section holds one comment block per instance,
//   /*SXF
//   #10 = line_feature('1','2','1','3','0.0','0.0','10.5','0.0')
//   SXF*/
// with every parameter a quoted text in the record's field order. A list stands as "(a,b)"
// inside its quotes. An assembly's members come before its org feature.
//
// ParseSfc turns a byte buffer into an SfcFile; SfcWriter builds the text of one. Both check
// every limit of the format, so that a file the writer makes is one the parser accepts. Line
// breaks carry no meaning inside an instance, as in every clear-text file of ISO 10303-21.

#include "SxfRecords.h"
#include "VariantIndex.h"

#include <array>
#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sxf {

// The feature records, in the order of their numbers (the index is the feature's number).
using FeatureRecord =
    std::variant<ArcFeature, EllipseArcFeature, PolylineFeature, SplineFeature, LineFeature,
                 CircleFeature, EllipseFeature, TextFeature, PointMarkerFeature,
                 ExternalSymbolFeature, LinearDimensionFeature, AngularDimensionFeature,
                 RadiusDimensionFeature, DiameterDimensionFeature, LabelFeature, BalloonFeature,
                 HatchingFeature, ExternalHatchFeature, ColourFillFeature, TilesFeature,
                 SubFigureLocateFeature, AttributeFeature>;
inline constexpr int kFeatureKindCount = static_cast<int>(std::variant_size_v<FeatureRecord>);
template <class Feature>
inline constexpr int kFeatureKind = static_cast<int>(kAlternativeIndex<FeatureRecord, Feature>);
static_assert(kFeatureKind<SubFigureLocateFeature> == 20 && kFeatureKind<AttributeFeature> == 21);

// The type name an instance is served under when the name it carries cannot be read: a block
// or a line of the data section whose form is broken before its name.
inline constexpr char kUnreadableInstance[] = "#unreadable";

// The table records; the index is the table number minus 1.
using TableRecord =
    std::variant<LayerRecord, PredefinedColourRecord, UserColourRecord, PredefinedLineTypeRecord,
                 UserLineTypeRecord, LineWidthRecord, TextFontRecord>;
// The assembly records; the index is the assembly type minus 1.
using AssemblyRecord = std::variant<SheetRecord, SubFigureRecord, CompositeCurveRecord>;

// The type name of a feature kind ("LINE", "TEXT", ...), or null for a kind out of range.
const char* FeatureTypeName(int kind);
// The kind of a type name; -1 for a name that is no feature's.
int FeatureKindOf(std::string_view typeName);
// A record of the kind with every field 0; false for a kind out of range.
bool MakeFeature(int kind, FeatureRecord& record);

// The name a table's (1 to 7) or an assembly type's (1 to 3) instances carry in the file
// ("layer_feature", "sfig_org_feature"); null for a number out of range.
const char* TableInstanceName(int table);
const char* AssemblyInstanceName(int type);

// The names of the predefined colours and line types; their codes are their index + 1.
extern const std::array<const char*, kPredefinedColourCount> kPredefinedColourNames;
extern const std::array<const char*, kPredefinedLineTypeCount> kPredefinedLineTypeNames;

// A failure: a message of SxfMessages.h, the line (1 for the first; 0 when there is none)
// and the offending token.
struct SfcError {
    const char* message = nullptr;
    int line = 0;
    std::string token;
};

// Gives table entries their codes as the format numbers them: layers, widths and fonts 1, 2,
// ... in order; predefined colours and line types by their name's place in its list (0 for
// an unknown name); user colours from 17 and user line types from 16. An entry that breaks a
// limit or holds an impossible value gets no code.
class TableCoder {
public:
    // The entry's code (> 0, or 0 for an unknown predefined name); -1 with message set when
    // the entry is refused.
    int Assign(const TableRecord& record, const char*& message);
    // Passes over the code an entry of the record's table would have had, so that a file's
    // entries after one it cannot take keep the codes their places give them.
    void PassOver(const TableRecord& record);

private:
    std::array<int, kTableCount> m_counts{};
};

// A table entry as the file holds it. A damaged one (its record could not be read, or its
// code is beyond what the table holds) has no code and keeps the fault that the reading
// found; it still takes its place in the numbering.
struct TableEntry {
    int code = 0;
    TableRecord record;
    SfcError damage; // message null for a sound entry

    bool IsDamaged() const { return damage.message != nullptr; }
};

// A feature as a file holds it: its kind and its record, made with new at the record's own
// size (a FeatureRecord takes the room of its largest kind, over half a kilobyte, so a file of
// mostly small features would take several times the memory). A feature of a name the library
// does not know keeps only that name, in lower case; a damaged one (a feature of a known kind
// whose record could not be read, or that stands where no assembly takes it) keeps only its
// kind.
class StoredFeature {
public:
    explicit StoredFeature(FeatureRecord&& record);
    static StoredFeature Unknown(std::string_view fileName);
    static StoredFeature Damaged(int kind);
    StoredFeature(StoredFeature&& other) noexcept;
    StoredFeature& operator=(StoredFeature&& other) noexcept;
    StoredFeature(const StoredFeature&) = delete;
    StoredFeature& operator=(const StoredFeature&) = delete;
    ~StoredFeature();

    // The feature's number, or kUnknownFeature.
    int Kind() const { return m_kind; }
    bool IsKnown() const { return m_kind != kUnknownFeature; }
    // The type name it is served under: its kind's, or the file's own name of an unknown one.
    const char* TypeName() const;
    // The record, null once it was handed over and for an unknown or damaged feature.
    const void* Record() const { return IsKnown() ? m_record : nullptr; }
    void* MutableRecord() { return IsKnown() ? m_record : nullptr; }
    // Hands the record over (null for an unknown or damaged feature): the caller deletes it as
    // a record of Kind().
    void* Release();
    // A copy: the record copied, the unknown name, or the damaged kind.
    StoredFeature Copy() const;

    static constexpr int kUnknownFeature = -1;

private:
    StoredFeature(int kind, void* record) : m_kind(kind), m_record(record) {}
    void Free();

    int m_kind = 0;
    void* m_record = nullptr; // the record, or the name (a std::string) of an unknown feature
};

// An assembly as the file holds it. One whose head (its org feature) could not be read keeps
// the fault, its place among the assemblies of its type and its members.
struct Assembly {
    int identifier = 0; // its ordinal among the assemblies of its type, from 1
    AssemblyRecord record;
    std::vector<StoredFeature> members; // in file order
    SfcError damage;                    // message null for a sound head

    bool IsDamaged() const { return damage.message != nullptr; }
};

struct SfcFile {
    std::array<std::vector<TableEntry>, kTableCount> tables;
    std::array<std::vector<Assembly>, kAssemblyTypeCount> assemblies;
    // Where a file cut short ends (the instance the cut broke, or the end of the file);
    // message null for a whole file.
    SfcError cut;
};

// Reads a whole file. False with error filled on a fault of the file's frame (its header, what
// follows the end of its data section), the entity form, a file without a sheet assembly, or a
// file cut short before any instance came whole.
//
// An instance whose form is broken (a parenthesis too many or too few, a stray line in its
// block, an unquoted value, a quote never closed, a block never closed) costs only itself: its
// block ends at its closing mark, or where the next block or the end of the data section
// begins. It is kept in its place as damaged, under the name it carries (as far as "#n = name("
// can be found in it; text between blocks likewise), or as an unknown feature named
// kUnreadableInstance when none can be read.
//
// A file that ends before its data section does is cut: it is read up to the cut, file.cut
// says where, and the instance the cut broke is kept as damaged. The features after the last
// org feature, and a file cut before its sheet assembly, go to a sheet assembly whose head is
// damaged with the cut's fault; without a sheet assembly in the file, that one also places
// every sheet figure (type 1 or 2) that nothing places, at scale 1.
//
// A table entry or assembly head whose parameters do not make its record (a value out of its
// range, a text too long, a parameter too many or too few), or whose code is beyond what its
// table holds, costs only itself: it is kept as damaged, with its fault, in its place.
//
// A feature of a known kind whose parameters do not make its record (a count that disagrees
// with its list, a parameter too many or too few, a value out of its range) costs only itself:
// it is kept as damaged in the assembly it comes before, and so are the known features after
// the last org feature of a whole file, which no assembly takes; they go to the last sheet or
// sub-figure.
//
// Texts are read quoted plainly ('...') or with a backslash before each apostrophe (\'...\'),
// their escapes decoded into CP932; line breaks in them carry no meaning. Blocks are marked
// /*SXF ... SXF*/ or with a version, /*SXF3.1 ... SXF3.1*/. Instances of names the library does
// not know are kept as unknown features of the assembly they come before; those after the last
// org feature go to the last sheet or sub-figure. A visible composite curve that no fill names
// as a boundary is also given, as copies of its members drawn with the curve's colour, line
// type and width, to the sheet or sub-figure that follows it in the file (the last one when
// none follows), ahead of that assembly's own members.
bool ParseSfc(std::string_view bytes, SfcFile& file, SfcError& error);

// A text that only grows at its end, kept in blocks so that a large one is never copied as it
// grows.
class BlockText {
public:
    void Append(std::string_view text);
    size_t Size() const { return m_size; }
    // Removes the text from offset on and answers it.
    std::string TakeFrom(size_t offset);
    void WriteTo(std::ostream& out) const;

private:
    std::vector<std::string> m_blocks;
    size_t m_size = 0;
};

// Builds the text of a file entry by entry; each call checks the entry and answers false
// (message set) without writing anything of it when it is refused.
class SfcWriter {
public:
    explicit SfcWriter(std::string_view author, std::string_view organisation = {});

    // The code the table entry got, or -1.
    int AddTable(const TableRecord& record, const char*& message);
    // Starts an assembly; the one before it is written out. Its identifier (ordinal within
    // its type) or -1.
    int BeginAssembly(const AssemblyRecord& record, const char*& message);
    bool AddFeature(const FeatureRecord& record, const char*& message);
    // Writes the whole file to out, the open assembly written out first; false when out
    // fails. The header names the file (without its folder), the time it was written, the
    // author and organisation, and this library with the version of the format it writes.
    bool WriteTo(std::ostream& out, std::string_view fileName = {},
                 std::string_view timeStamp = {});
    // The whole file as one text, as WriteTo writes it.
    std::string Finish(std::string_view fileName = {}, std::string_view timeStamp = {});

private:
    // Starts an instance in m_instanceText, up to the opening parenthesis of its parameters.
    void StartInstance(int number, std::string_view name);
    // Appends an instance numbered next.
    void AppendInstance(std::string_view name, std::string_view joinedParameters);
    // Writes an instance ahead of the open assembly's members written so far.
    void PlaceBeforeMembers(std::string_view name, std::string_view joinedParameters);
    void FlushAssembly();

    std::string m_author;
    std::string m_organisation;
    BlockText m_data;
    int m_instance = 0;
    TableCoder m_coder;
    std::array<int, kAssemblyTypeCount> m_assemblyCounts{};
    std::set<std::string> m_subFigureNames;
    bool m_assemblyOpen = false;
    AssemblyRecord m_assembly;
    // The open assembly's members are written as they come, from m_membersStart on, numbered
    // after m_instanceBeforeMembers; each starts at its offset in m_memberStarts.
    std::vector<size_t> m_memberStarts;
    size_t m_membersStart = 0;
    int m_instanceBeforeMembers = 0;
    std::string m_params;       // a table's or an assembly's parameters, reused
    std::string m_instanceText; // the instance being written, reused
};

// Shortest text of a finite real that reads back exactly, with a decimal point.
std::string FormatReal(double value);

} // namespace sxf
