#pragma once
// Parts and parts groups. A part is a reusable drawing element: the text of a shape's block,
// kept with a name, an insertion point, the paper scale it was made at and a 32 x 32 icon. It
// keeps the shape's text rather than a live shape and builds a fresh shape from it whenever
// one is needed, so later edits of the shapes it was made from never reach it.
//
// A parts group is one parts library: a list of parts with a name, the path of its file and
// a selected part. Its file starts with the header line, then VER/SUBVER/NAME and one
// PARTSGROUP block holding a PARTS block per part.

#include "core/CadObject.h"
#include "core/FloatPoint.h"
#include "platform/Archive.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CBrivelLex;
class CCadDocument;
class CCadShape;
class CDib;

// The side of a part's icon in pixels.
inline constexpr int kPartsIconSize = 32;
// The bits per pixel of a part's icon.
inline constexpr int kPartsIconBitCount = 4;
// The version the parts file is written with; readers ignore it.
inline constexpr int kPartsFileVersion = 1;
inline constexpr int kPartsFileSubVersion = 0;
// String ids: the header line of a parts file and the default name of a new part.
inline constexpr int IDS_PARTS_FILE_HEADER = 220;
inline constexpr int IDS_PARTS_DEFAULT_NAME = 217;
// What the parts name dialog answers for OK.
inline constexpr int kPartsDialogOk = 1;

// The raw data block of a part, as the plug-in interface reads and writes it: 28 bytes.
#pragma pack(push, 4)
struct PartsData {
    CFloatPoint insertionPoint;
    double scale = 1.0;
    int32_t flag = 0;
};
#pragma pack(pop)
static_assert(sizeof(PartsData) == 28);

class CCadParts;

// Shows the parts name dialog for part over the main window, with name as the text to edit.
// Answers the dialog's result; on kPartsDialogOk, name holds what the user entered. Installed
// by the application, which owns the dialog.
using PartsNameEditor = int (*)(CCadDocument* document, const CCadParts& part, std::string& name);
// Null removes the editor; EditName then answers 0 (not available).
void SetPartsNameEditor(PartsNameEditor editor);

class CCadParts : public CCadObject {
public:
    // A part without shape and icon, insertion point (0, 0), scale 1, flag 0; a null name
    // gives an empty one.
    explicit CCadParts(const char* name = nullptr);
    ~CCadParts() override;
    CCadParts& operator=(const CCadParts&) = delete;

    // "PARTS", type id 2069.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // A new part whose data block is filled from data.
    CCadObject* CreateNew(int size, const void* data) const override;
    // The same data block, a copy of the shape text, the same name and a clone of the icon.
    CCadObject* Clone() const override;
    // PARAM, ATTR, DIB and, when the part has one, SHAPE with the shape's text.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // The body after the key PARTS. Malformed input raises plat::ArchiveException kMalformed.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

    // The parts name dialog (see SetPartsNameEditor); on OK the part takes the name and, with
    // notify set, the views get HINT_PARTS. Answers the dialog's result, 0 when no dialog is
    // available.
    virtual int EditName(CCadDocument* document, int notify);
    // DIB and SHAPE.
    virtual void WriteExtra(CCadDocument* document, plat::Archive& archive) const;
    // 1 when the current key is DIB or SHAPE and its value was read, else 0 (nothing read).
    virtual int ReadExtra(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    // P0, SCALE, FLAG.
    virtual void WriteParam(CCadDocument* document, plat::Archive& archive) const;
    // Reads a PARAM value: "(" items ")".
    virtual void ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);
    // NAME.
    virtual void WriteAttr(CCadDocument* document, plat::Archive& archive) const;
    // Reads an ATTR value: "(" items ")".
    virtual void ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);

    // Keeps the shape's block as text (lengths divided by the document's paper-scale factor);
    // the insertion point becomes the centre of the shape's bounding box.
    void SetShape(CCadDocument* document, const CCadShape& shape);
    // A new shape built from the shape text (lengths multiplied by the document's paper-scale
    // factor); null when the part has no shape text. Throws plat::ArchiveException when the
    // text is not one shape block.
    CObjectPtr<CCadShape> CreateShape(CCadDocument* document) const;
    // Draws the part in black on white into a new 32 x 32, 4-bit icon (colour 0 black,
    // colour 1 white). A part without shape text keeps its icon.
    void MakeIcon(CCadDocument* document);

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const CFloatPoint& GetInsertionPoint() const { return m_data.insertionPoint; }
    void SetInsertionPoint(const CFloatPoint& point) { m_data.insertionPoint = point; }
    double GetScale() const { return m_data.scale; }
    void SetScale(double scale) { m_data.scale = scale; }
    int GetFlag() const { return m_data.flag; }
    void SetFlag(int flag) { m_data.flag = flag; }
    // Null until MakeIcon or a DIB block.
    CDib* GetIcon() const { return m_icon.Get(); }
    // The shape's block, byte for byte; empty when the part has no shape.
    const std::string& GetShapeText() const { return m_shapeText; }

private:
    CCadParts(const CCadParts& other);
    int ReadShapeBlock(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);

    // Aligned for its doubles; the block itself is packed to 28 bytes.
    alignas(8) PartsData m_data;
    std::string m_name;
    CObjectPtr<CDib> m_icon;
    std::string m_shapeText;
};

// One parts library.
class CPartsGroup {
public:
    // No parts, no selected part.
    CPartsGroup(std::string path, std::string name);
    CPartsGroup(const CPartsGroup&) = delete;
    CPartsGroup& operator=(const CPartsGroup&) = delete;
    virtual ~CPartsGroup();

    const std::string& GetPath() const { return m_path; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    int GetCount() const { return static_cast<int>(m_parts.size()); }
    // Null for an index outside 0..GetCount() - 1.
    CObjectPtr<CCadParts> GetParts(int index) const;
    // Appends the part and selects it; answers its index. Null is refused with -1.
    int AddParts(CCadParts* part);
    // Removes the part at index (nothing outside the range); no part is selected afterwards.
    void RemoveParts(int index);
    // The selected part's index, -1 for none. The setter takes any value; GetParts refuses
    // one outside the range.
    int GetCurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(int index) { m_currentIndex = index; }

    // The parts file. Throws what the archive throws.
    void WriteFile(CCadDocument* document, plat::Archive& archive) const;
    // Reads a parts file: 1 when read to the end; 0 when the first line is not the header or
    // the content is malformed. The parts read before an error stay in the group;
    // GetReadError tells what went wrong. File errors of the archive are thrown.
    int ReadFile(CCadDocument* document, plat::Archive& archive);
    // The exception that ended the last ReadFile (kMalformed, with the line), or nothing.
    const std::optional<plat::ArchiveException>& GetReadError() const { return m_readError; }

private:
    void ReadContent(CCadDocument* document, plat::Archive& archive);
    void ReadPartsList(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer);

    std::string m_path;
    std::string m_name;
    std::vector<CObjectPtr<CCadParts>> m_parts;
    int m_currentIndex = -1;
    std::optional<plat::ArchiveException> m_readError;
};
