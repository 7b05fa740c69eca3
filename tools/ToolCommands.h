#pragma once
// What the tool commands share with the main window: the command ids of the attribute tool
// bars and menus, the colour table of the colour menus, the interface through which the
// attribute controls exchange values with the current tool, and the dialogs the commands
// open. The main window builds the controls and dialogs; the tools only see these
// interfaces, so that tools never depend on the application.

#include "core/CadObject.h"
#include "platform/DcTypes.h"
#include "shapes/ShapeStyleCombo.h"

#include <array>
#include <cstdint>
#include <functional>

class CFaceColor;

// --- Command ids -------------------------------------------------------------------------

// Attribute controls of the tool bars; each reports a committed value under its own id.
inline constexpr int ID_LINE_STYLE = 32780;
inline constexpr int ID_LINE_WIDTH = 32783;
inline constexpr int ID_FONT_NAME = 36880;
inline constexpr int ID_FONT_SIZE = 36881;
inline constexpr int ID_LINE_COLOR = 37200;
inline constexpr int ID_FACE_COLOR = 37201;
inline constexpr int ID_TEXT_COLOR = 37202;
inline constexpr int ID_START_ARROW = 37206;
inline constexpr int ID_END_ARROW = 37207;
inline constexpr int ID_START_ARROW_SIZE = 37208;
inline constexpr int ID_END_ARROW_SIZE = 37209;
inline constexpr int ID_VIEW_ZOOM_RATIO = 37343;

// Text style buttons.
inline constexpr int ID_TEXT_BOLD = 33053;
inline constexpr int ID_TEXT_ITALIC = 33054;
inline constexpr int ID_TEXT_UNDERLINE = 33055;
inline constexpr int ID_TEXT_ALIGN_LEFT = 33057;
inline constexpr int ID_TEXT_ALIGN_CENTER = 33058;
inline constexpr int ID_TEXT_ALIGN_RIGHT = 33059;
inline constexpr int ID_TEXT_FRAME = 33100;

// Preset ranges: the item first + i stands for preset i.
inline constexpr int ID_LINE_WIDTH_FIRST = 33200;
inline constexpr int ID_LINE_WIDTH_LAST = 33249;
inline constexpr int ID_LINE_STYLE_FIRST = 33250;
inline constexpr int ID_LINE_STYLE_LAST = 33299;
inline constexpr int ID_FONT_WIDTH_FIRST = 37180;
inline constexpr int ID_FONT_WIDTH_LAST = 37188;

// Colour menus: the palette items, then the special items of each menu.
inline constexpr int ID_LINE_COLOR_FIRST = 36900;
inline constexpr int ID_LINE_NO_COLOR = 36972;
inline constexpr int ID_LINE_AUX_COLOR = 36973;
inline constexpr int ID_LINE_OTHER_COLOR = 36974;
inline constexpr int ID_FACE_COLOR_FIRST = 37000;
inline constexpr int ID_FACE_NO_COLOR = 37072;
inline constexpr int ID_FACE_OTHER_COLOR = 37073;
inline constexpr int ID_FACE_TRANSPARENT = 37074;
inline constexpr int ID_FACE_GRADATION = 37282;
inline constexpr int ID_FACE_TRANSPARENT_BUTTON = 37410;
inline constexpr int ID_TEXT_COLOR_FIRST = 37100;
inline constexpr int ID_TEXT_NO_COLOR = 37172;
inline constexpr int ID_TEXT_AUX_COLOR = 37173;
inline constexpr int ID_TEXT_OTHER_COLOR = 37174;
inline constexpr int ID_FONT_WIDTH = 37402;

// Display of the layers other than the current one.
inline constexpr int ID_OTHER_LAYERS_HIDE = 37237;
inline constexpr int ID_OTHER_LAYERS_GREY = 37238;
inline constexpr int ID_OTHER_LAYERS_TRANSPARENT = 37409;
inline constexpr int ID_OTHER_LAYERS_EDIT = 37394;
inline constexpr int ID_OTHER_LAYERS_SNAP = 37395;

// Style and format dialogs of the dimensions, leaders and balloons. The button "書式" of the
// dimension bars has the control id of the linear dimension format and sends the format
// command of its tool's kind.
inline constexpr int ID_DIMENSION_FORMAT = 37258;
inline constexpr int ID_RADIUS_FORMAT = 37259;
inline constexpr int ID_LEADER_FORMAT = 37260;
inline constexpr int ID_BALLOON_FORMAT = 37261;
inline constexpr int ID_DIAMETER_FORMAT = 37307;
inline constexpr int ID_ANGLE_FORMAT = 37308;

// Coordinate input: the status-bar panes of the pointer position from the grid origin and
// of its distance from the last confirmed point (the view gives their texts, a click opens
// the coordinate dialog from that reference), and the menu command.
inline constexpr int ID_INDICATOR_POSITION = 37288;
inline constexpr int ID_INDICATOR_DELTA = 37289;
inline constexpr int ID_INPUT_COORDINATE = 37341;

// The colour under the pointer of the context menu.
inline constexpr int ID_PICK_LINE_COLOR = 37378;
inline constexpr int ID_PICK_TEXT_COLOR = 37379;
inline constexpr int ID_PICK_FACE_COLOR = 37380;

// --- Colour table --------------------------------------------------------------------------

// The colours of the colour menus: 16 fixed colours, 48 shades and tints, 8 greys. A menu
// offers the first kColorMenuCount; a command first id + i stands for entry i of all of them.
inline constexpr int kColorTableSize = 72;
inline constexpr int kColorMenuCount = 64;
const std::array<plat::COLORREF, kColorTableSize>& GetColorTable();
// first id + the index of the first entry equal to the colour; 0 when none is.
int FindColorCommand(uint32_t color, int firstId);

// --- Attribute controls --------------------------------------------------------------------

// A control of the attribute tool bars: it shows one attribute of the current tool and
// reports what the user chose. The tool asks it for its value (AttributeRequest::Get: the
// control fills the record's attribute index and kind, and the value when it has one, and
// answers non-zero then) and makes it show the tool's value (AttributeRequest::Set with the
// record, or with null for no value).
class CAttributeControl {
public:
    virtual ~CAttributeControl();

    virtual int ExchangeAttribute(AttributeRequest request, AttributeValueRecord* record) = 0;
    // True while the user is choosing in the control's open drop-down list or typing into
    // it; the tools then leave the control alone.
    virtual bool IsBeingEdited() const { return false; }
};

// The control that stands for a command id (not owned; null removes it). A control removes
// itself when it is destroyed.
void RegisterAttributeControl(int commandId, CAttributeControl* control);
CAttributeControl* FindAttributeControl(int commandId);

// --- Dialogs of the commands -------------------------------------------------------------

// The dialogs that the tool commands open and the screen they read colours from. The main
// window installs it; without it every dialog counts as cancelled and the screen is black.
class CToolCommandHost {
public:
    virtual ~CToolCommandHost() = default;

    // The colour dialog starting from color; true on OK with the chosen colour in color.
    virtual bool RunColorDialog(uint32_t& color) = 0;
    // The gradation dialog on a face colour (null: none); the new face colour on OK, an
    // empty reference when cancelled. Its update button hands the face colour shown so far
    // to apply while the dialog stays open.
    using ApplyFaceColor = std::function<void(CFaceColor* faceColor)>;
    virtual CObjectPtr<CFaceColor> RunGradationDialog(CFaceColor* faceColor,
                                                      const ApplyFaceColor& apply) = 0;
    // The character width dialog showing percent; true on OK with the entered percent.
    virtual bool RunFontWidthDialog(double& percent) = 0;
    // The colour of the screen pixel at a screen point.
    virtual uint32_t GetScreenPixel(int screenX, int screenY) = 0;
};

// Installs the host (not owned; null removes it).
void SetToolCommandHost(CToolCommandHost* host);
CToolCommandHost* GetToolCommandHost();

// The preset lists of line widths (mm) and of character widths (percent), which live with
// the main window's size lists: each answers 1 and preset index, or 0 past the end of the
// list. The application installs them; without them the preset commands do nothing.
struct CPresetAccess {
    int (*lineWidth)(int index, double* out) = nullptr;
    int (*fontWidth)(int index, double* out) = nullptr;
};
void SetPresetAccess(const CPresetAccess& access);
const CPresetAccess& GetPresetAccess();
