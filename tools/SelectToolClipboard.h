#pragma once
// The selection tool's clipboard: copy and cut put the picked shapes on the clipboard as the
// program's own SELECT text, an enhanced metafile, a packed DIB (one bitmap shape only) and a
// bitmap; the document's paste and drop commands hand shapes back to the tool, which makes
// them pending, centred on the pointer, until a click places them. The clipboard itself and
// the parts libraries belong to the main window and reach the tool through
// CSelectClipboardHost.

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

class CCadDocument;
class CCadParts;

inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_COPY = 57634;

// The MIME type of the program's own clipboard format.
inline constexpr char kBrivelClipboardMime[] = "application/x-brivel-object";

// What a copy offers; an empty member is left out.
struct CSelectionClipboardData {
    std::string selectText;              // the SELECT text
    std::vector<std::uint8_t> metafile;  // enhanced metafile bytes
    std::vector<std::uint8_t> packedDib; // only for one selected bitmap shape
    QImage bitmap;                       // the selection on white at screen resolution
};

class CSelectClipboardHost {
public:
    virtual ~CSelectClipboardHost() = default;
    // Replaces the clipboard's contents by the data.
    virtual void SetClipboardData(const CSelectionClipboardData& data) = 0;
    // Adds the part to the document's current parts library; false when it was not added.
    virtual bool AddParts(CCadDocument* document, CCadParts& part) = 0;
};

// Installs the host (not owned; null removes it). Without one copy and cut leave the
// clipboard alone and adding a part answers "not available".
void SetSelectClipboardHost(CSelectClipboardHost* host);
CSelectClipboardHost* GetSelectClipboardHost();
