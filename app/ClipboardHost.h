#pragma once
// The application's side of the clipboard: copies of the selection tool go to the system
// clipboard (QClipboard) as the program's own format, an enhanced metafile and bitmaps, and
// the paste commands read them back into the selection tool. The selection tool's parts go
// to the document's parts libraries.

#include "tools/SelectToolClipboard.h"

#include <QObject>

class CBrivelDoc;
class CCadDocument;
class QMimeData;

inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_PASTE_INTO_LAYER = 37413;
inline constexpr int ID_EDIT_PASTE_SPECIAL = 57639;

// The MIME types of the pictures a copy offers beside the program's own format.
inline constexpr char kEnhMetafileMime[] = "image/emf";
inline constexpr char kDibMime[] = "image/bmp";

// The mime data of a copy: the own format, the metafile, the DIB as a BMP file (one bitmap
// shape only) and the bitmap as an image, each left out when empty.
QMimeData* CreateSelectionMimeData(const CSelectionClipboardData& data);

// Whether data holds a picture: a BMP, PNG or JPEG file, or an image.
bool HasPicture(const QMimeData& data);
// 1 when data holds the own format or a picture; else 0 (also for null).
int CanPaste(const QMimeData* data);
// The own format into the selection tool (made current); 0 when it is not there. Malformed
// text raises plat::ArchiveException; the shapes read before stay pending.
int PasteNative(CCadDocument& document, const QMimeData& data, int intoCurrentLayer);
// A BMP, else a PNG or JPEG file, else an image, as a pending bitmap shape sized by the
// resolution the picture states (the screen's when it states none); 0 when none is there or
// valid. A BMP that cannot be read, with no other picture to take instead, is reported with
// the message of the bitmap reader ("Invalid bitmap file" and its kin).
int PasteBitmap(CCadDocument& document, const QMimeData& data);
// The first reader that applies: the own format, then the bitmaps. Exceptions pass on.
int PasteFromMimeData(CCadDocument& document, const QMimeData& data, int intoCurrentLayer);
// The paste commands of the document: paste, paste into the current layer and paste special
// (the user chooses the format) from the system clipboard, enabled while CanPaste answers
// 1; a malformed clipboard is reported.
void RegisterPasteCommands(CBrivelDoc& document);

class CAppClipboardHost : public QObject, public CSelectClipboardHost {
public:
    // Installs itself as the selection tool's clipboard host until it is destroyed.
    explicit CAppClipboardHost(QObject* parent = nullptr);
    ~CAppClipboardHost() override;
    CAppClipboardHost(const CAppClipboardHost&) = delete;
    CAppClipboardHost& operator=(const CAppClipboardHost&) = delete;

    void SetClipboardData(const CSelectionClipboardData& data) override;
    // Through CBrivelDoc::AddParts; false for a document that is no CBrivelDoc.
    bool AddParts(CCadDocument* document, CCadParts& part) override;
};
