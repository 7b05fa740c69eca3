#pragma once
// Drawing the document's current page into any device context (the screen's back buffer, a
// printer, an image, a metafile) through a view proxy. Each sheet has its own drawing scale,
// so the page is drawn sheet by sheet, each made current for the time of its drawing, and
// layer by layer; the display options decide how the sheets and layers other than the
// current ones appear on the screen.

#include "core/CadObject.h"

#include <memory>

class CCadDocument;
class CCadSheet;
class CDib;
class CViewProxy;
namespace plat {
class Dc;
class EnhMetafile;
struct MetafileReference;
} // namespace plat

// Bits of the option "OTHERSHEET": the sheets other than the current one on the screen.
inline constexpr int OTHERSHEET_HIDDEN = 0x1;
inline constexpr int OTHERSHEET_GREY = 0x2;

// Where the page goes: the screen honours the display options of the other sheets and
// layers; printers and off-screen output (pictures, metafiles) get every printed layer of
// every sheet.
enum class PageOutput { Screen, Print };

// Draws the current page of the proxy's document; nothing when the proxy has no document or
// the document no current page. drawFlags' low two bits choose how the layers other than the
// current one appear on the screen (OTHERLAYER_NORMAL, _HIDDEN, _GREY, _TRANSPARENT of
// tools/CadTool.h); zoom is the view's zoom factor. The document's current sheet is the same
// afterwards.
void DrawCurrentPage(CViewProxy& proxy, plat::Dc& dc, int drawFlags, double zoom,
                     PageOutput output);

// Draws one sheet of the current page, as DrawCurrentPage does for each. On the screen a
// sheet other than the current one is greyed or left out by the option "OTHERSHEET".
void DrawSheet(CViewProxy& proxy, plat::Dc& dc, CCadSheet& sheet, int drawFlags, double zoom,
               PageOutput output);

// The current page as a bitmap at screen resolution (kScreenDpi), the paper filling the
// image, drawn on white as it is printed: every printed layer of every sheet. bitsPerPixel is
// 24 or 32. Null for another bit count or a paper whose image would be empty or too large.
CObjectPtr<CDib> CreatePageDib(CCadDocument& document, int bitsPerPixel);

// The current page recorded as an enhanced metafile for the reference device, as it is
// printed. The picture covers the paper from its top-left corner; its frame is in 0.01 mm.
std::unique_ptr<plat::EnhMetafile> RenderPageMetafile(CCadDocument& document,
                                                      const plat::MetafileReference& reference);
