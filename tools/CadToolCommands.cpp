// The tool commands: the attribute tool bars, colour menus, text style buttons, display
// modes of the other layers, coordinate input and the colour picked from the drawing. They
// are commands of the tool base, so the same button changes the current attributes (and the
// shapes being drawn) while a drawing tool is current and the selected shapes while the
// select tool is: every one of them goes through GetProperty and SetProperty.

#include "tools/CadTool.h"
#include "tools/ToolCommands.h"

#include "core/CadDocument.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/FloatCompare.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/UpdateHint.h"
#include "platform/CommandRouter.h"
#include "shapes/GroupShape.h"

#include <algorithm>
#include <map>

namespace {

// Set by SetToolCommandHost and not owned here. While it is null the dialog commands change
// nothing, and PickColor answers 0 when no shape supplies a colour.
CToolCommandHost* g_commandHost = nullptr;
// Either callback in it may be empty, so the preset commands test the callback before they call
// it. An empty one makes the command do nothing and leaves its menu item unticked.
CPresetAccess g_presets;
// One value for all tools, so the reference chosen from a status-bar pane stays in force when
// another tool becomes current.
CCoordinateInput::Reference g_coordinateReference = CCoordinateInput::Reference::LastConfirmedPoint;

// The map is built on the first call, so a control may register before the other globals of the
// program are set up. It holds plain pointers and does not own the controls.
std::map<int, CAttributeControl*>& Controls() {
    static std::map<int, CAttributeControl*> controls;
    return controls;
}

// The colour table: 16 fixed colours; for each mix of primaries (blue; red; red and blue;
// green; green and blue; red and green) five shades and three tints; eight greys.
constexpr std::array<plat::COLORREF, kColorTableSize> MakeColorTable() {
    // The loops below fill 16 + 6 * 8 + 8 = 72 entries. With a larger kColorTableSize the rest
    // would stay 0, which is black. With a smaller one the write past the end would stop the
    // compile, because the table is a constexpr value.
    std::array<plat::COLORREF, kColorTableSize> table{};
    constexpr plat::COLORREF kFixed[] = {
        plat::RGB(0, 0, 0),      plat::RGB(0, 0, 255),     plat::RGB(255, 0, 0),
        plat::RGB(255, 0, 255),  plat::RGB(0, 255, 0),     plat::RGB(0, 255, 255),
        plat::RGB(255, 255, 0),  plat::RGB(255, 255, 255), plat::RGB(192, 0, 128),
        plat::RGB(192, 128, 64), plat::RGB(255, 128, 0),   plat::RGB(128, 192, 128),
        plat::RGB(0, 128, 255),  plat::RGB(128, 64, 255),  plat::RGB(192, 192, 192),
        plat::RGB(128, 128, 128)};
    constexpr uint8_t kShades[] = {88, 128, 168, 208, 255};
    constexpr uint8_t kTintBases[] = {140, 172, 204};
    constexpr uint8_t kGreys[] = {88, 108, 128, 148, 168, 188, 208, 228};
    size_t next = 0;
    for (plat::COLORREF color : kFixed)
        table[next++] = color;
    // The position in the table is the offset of a palette command id, so changing the nesting of
    // these loops would change the colour behind each command. Blue varies fastest: the first mix
    // is blue alone and fills entries 16 to 23, from RGB(0, 0, 88) through RGB(0, 0, 255) at entry
    // 20 to the tints, which start with RGB(140, 140, 255) at entry 21.
    for (int green = 0; green < 2; ++green)
        for (int red = 0; red < 2; ++red)
            for (int blue = 0; blue < 2; ++blue) {
                const int on = red + green + blue;
                // With no primary or all three the mix would be a grey, and the greys get their
                // own run at the end.
                if (on == 0 || on == 3)
                    continue;
                auto mix = [&](uint8_t onValue, uint8_t offValue) {
                    return plat::RGB(red ? onValue : offValue, green ? onValue : offValue,
                                     blue ? onValue : offValue);
                };
                // The last shade, 255, repeats one of the fixed colours. Pure blue is entry 1 as
                // well as entry 20, so a colour does not always name a single entry.
                for (uint8_t shade : kShades)
                    table[next++] = mix(shade, 0);
                for (uint8_t base : kTintBases)
                    table[next++] = mix(255, base);
            }
    for (uint8_t grey : kGreys)
        table[next++] = plat::RGB(grey, grey, grey);
    return table;
}

constexpr std::array<plat::COLORREF, kColorTableSize> kColorTable = MakeColorTable();

// --- Reading and writing attributes of the tool ---------------------------------------------

bool GetInt(CCadTool& tool, int index, int32_t& out) {
    PropValue value;
    // A value of another kind counts as no answer. On failure out is left as the caller set it, so
    // a caller can preload a default.
    if (!tool.GetProperty(index, &value) || value.kind != PROP_TYPE_INT)
        return false;
    out = value.GetInt();
    return true;
}

// Works like GetInt, with no conversion: an attribute stored as an int fails here. ChooseFontWidth
// relies on out staying untouched on failure.
bool GetDouble(CCadTool& tool, int index, double& out) {
    PropValue value;
    if (!tool.GetProperty(index, &value) || value.kind != PROP_TYPE_DOUBLE)
        return false;
    out = value.GetDouble();
    return true;
}

// The face colour of attribute 3: false when the tool has none to answer; true with a null
// face colour for "no face colour".
bool GetFace(CCadTool& tool, CFaceColor*& out) {
    PropValue value;
    if (!tool.GetProperty(PROP_FACE_COLOR, &value) || value.kind != PROP_TYPE_OBJECT)
        return false;
    // The result is a plain pointer that takes no reference of its own.
    out = dynamic_cast<CFaceColor*>(value.GetObject());
    // Both a null object and an object of another class leave out null, and only the return value
    // tells them apart: true for the first, false for the second.
    return value.GetObject() == nullptr || out != nullptr;
}

int32_t FaceKind(const CFaceColor& face) {
    return face.GetFill() ? face.GetFill()->GetKind() : -1;
}

// A null face, a face without a fill and a fill of another class such as a gradation all give
// false, because the cast then yields null.
bool IsSolidFace(const CFaceColor* face, plat::COLORREF color) {
    const auto* solid = face ? dynamic_cast<const CSolidFaceColor*>(face->GetFill()) : nullptr;
    return solid && solid->GetColor() == color;
}

void SetInt(CCadTool& tool, CCadDocument* document, int index, int32_t number) {
    const PropValue value = PropValue::FromInt(number);
    tool.SetProperty(document, index, &value);
}

void SetDouble(CCadTool& tool, CCadDocument* document, int index, double number) {
    const PropValue value = PropValue::FromDouble(number);
    tool.SetProperty(document, index, &value);
}

// The tool's store or shapes take their own references; this one ends with the call.
void SetFace(CCadTool& tool, CCadDocument* document, CObjectPtr<CFaceColor> face) {
    const PropValue value = PropValue::FromObject(face.Get());
    tool.SetProperty(document, PROP_FACE_COLOR, &value);
}

// Makes a new face object for each call, so a face already in use is replaced and not altered in
// place.
void SetSolidFace(CCadTool& tool, CCadDocument* document, plat::COLORREF color) {
    SetFace(tool, document, CObjectPtr<CFaceColor>(new CFaceColor(color)));
}

// The item is enabled even when the tool has no such attribute; it is then just unticked.
void CheckInt(CCadTool& tool, plat::CommandUI& ui, int index, int32_t wanted) {
    int32_t current = 0;
    ui.Enable(true);
    ui.SetCheck(GetInt(tool, index, current) && current == wanted ? 1 : 0);
}

// --- The rows of the command table ------------------------------------------------------------

// The colour attribute (2 or 11) a colour menu command belongs to, and the first id of its
// palette.
struct ColorMenu {
    // The property index that the commands of this menu read and write.
    int attribute;
    // Command id of entry 0 of the colour table; the following ids run through the table in order.
    int firstId;
    // Within the special colour commands of the menu, this id means no colour and any other id
    // means the auxiliary colour.
    int noColorId;
};
constexpr ColorMenu kLineColorMenu{PROP_LINE_COLOR, ID_LINE_COLOR_FIRST, ID_LINE_NO_COLOR};
constexpr ColorMenu kTextColorMenu{PROP_TEXT_COLOR, ID_TEXT_COLOR_FIRST, ID_TEXT_NO_COLOR};

// Works by the order of the ids: all text colour commands must be numbered from
// ID_TEXT_COLOR_FIRST up, and all line colour commands below it. A line colour id placed above
// that limit would change the text colour.
const ColorMenu& MenuOf(int commandId) {
    return commandId >= ID_TEXT_COLOR_FIRST ? kTextColorMenu : kLineColorMenu;
}

// The special value each "no colour" and "auxiliary colour" item stands for.
uint32_t SpecialColor(int commandId) {
    return commandId - MenuOf(commandId).noColorId == 0 ? kNoColorValue : kAuxiliaryColorValue;
}

// Controls of the tool bars: a committed value goes to the tool.
void ApplyControlValue(CCadTool& tool, CCadDocument* document, int commandId) {
    CAttributeControl* control = FindAttributeControl(commandId);
    AttributeValueRecord record;
    // The attribute to set comes from the record the control fills in, not from the command id, so
    // this one function serves all the tool bar controls. A control that returns 0 has no value to
    // apply, and the tool is left alone.
    if (control && control->ExchangeAttribute(AttributeRequest::Get, &record))
        tool.SetProperty(document, record.attributeIndex, &record.value);
}

// The idle update of a control: it shows the tool's value, or nothing when the tool has
// none. A control whose list is open is left alone, and one that already shows the value is
// not touched. A control that names no attribute is sent nothing.
void SyncControl(CCadTool& tool, int commandId, plat::CommandUI& ui) {
    ui.Enable(true);
    CAttributeControl* control = FindAttributeControl(commandId);
    if (!control || control->IsBeingEdited())
        return;
    AttributeValueRecord shown;
    // The record can name an attribute even when the control has no value, so the index is tested
    // apart from this result. An empty control can still be given the tool's value below.
    const int hasValue = control->ExchangeAttribute(AttributeRequest::Get, &shown);
    if (shown.attributeIndex < 0)
        return;
    AttributeValueRecord current;
    current.attributeIndex = shown.attributeIndex;
    const int known = tool.GetProperty(current.attributeIndex, &current.value);
    // Both sides must have a value before they are compared. If the tool has none, the control is
    // sent null on each update, which empties it.
    if (known && hasValue && IsEqualPropValue(current.value, shown.value))
        return;
    control->ExchangeAttribute(AttributeRequest::Set, known ? &current : nullptr);
}

void SetLineWidthPreset(CCadTool& tool, CCadDocument* document, int commandId) {
    double width = 0;
    // The offset from the first id is the zero-based number of the preset. The callback fills in
    // the width and returns whether that preset exists; if not, the current width is kept.
    if (g_presets.lineWidth && g_presets.lineWidth(commandId - ID_LINE_WIDTH_FIRST, &width))
        SetDouble(tool, document, PROP_LINE_WIDTH, width);
}

void CheckLineWidthPreset(CCadTool& tool, int commandId, plat::CommandUI& ui) {
    double width = 0;
    double current = 0;
    ui.Enable(true);
    // The order of the tests matters: width and current hold real values only after the two calls
    // before the comparison have succeeded.
    ui.SetCheck(g_presets.lineWidth &&
                        g_presets.lineWidth(commandId - ID_LINE_WIDTH_FIRST, &width) &&
                        GetDouble(tool, PROP_LINE_WIDTH, current) && FloatEq(current, width)
                    ? 1
                    : 0);
}

// The offset from the first id is itself the stored line style number, so the ids must stay in the
// order of the style numbers.
void SetLineStyle(CCadTool& tool, CCadDocument* document, int commandId) {
    SetInt(tool, document, PROP_LINE_STYLE, commandId - ID_LINE_STYLE_FIRST);
}

void CheckLineStyle(CCadTool& tool, int commandId, plat::CommandUI& ui) {
    CheckInt(tool, ui, PROP_LINE_STYLE, commandId - ID_LINE_STYLE_FIRST);
}

void SetPaletteColor(CCadTool& tool, CCadDocument* document, int commandId) {
    const ColorMenu& menu = MenuOf(commandId);
    // The row in kCommandRows admits only kColorTableSize ids from firstId, which keeps this index
    // inside the table. For example, ID_LINE_COLOR_FIRST + 2 sets entry 2, RGB(255, 0, 0).
    SetInt(tool, document, menu.attribute, int32_t(kColorTable[size_t(commandId - menu.firstId)]));
}

void CheckPaletteColor(CCadTool& tool, int commandId, plat::CommandUI& ui) {
    const ColorMenu& menu = MenuOf(commandId);
    // Compares colours and not positions, so a colour that is in the table twice has both of its
    // items ticked.
    CheckInt(tool, ui, menu.attribute, int32_t(kColorTable[size_t(commandId - menu.firstId)]));
}

void SetSpecialColor(CCadTool& tool, CCadDocument* document, int commandId) {
    SetInt(tool, document, MenuOf(commandId).attribute, int32_t(SpecialColor(commandId)));
}

void CheckSpecialColor(CCadTool& tool, int commandId, plat::CommandUI& ui) {
    CheckInt(tool, ui, MenuOf(commandId).attribute, int32_t(SpecialColor(commandId)));
}

// The dialog starts from the current colour only when that is an RGB colour: no colour and
// the auxiliary colour start it from black.
void ChooseOtherColor(CCadTool& tool, CCadDocument* document, int commandId) {
    const int attribute = MenuOf(commandId).attribute;
    int32_t current = 0;
    uint32_t color = 0;
    // The colour is stored as a signed number, but the test has to be unsigned: compared as
    // signed, any negative number would pass as an RGB colour.
    if (GetInt(tool, attribute, current) && uint32_t(current) < kNoColorValue)
        color = uint32_t(current);
    // The variable carries the starting colour in and the chosen colour out. When the dialog
    // returns false, the attribute is not written.
    if (g_commandHost && g_commandHost->RunColorDialog(color))
        SetInt(tool, document, attribute, int32_t(color));
}

void SetPaletteFace(CCadTool& tool, CCadDocument* document, int commandId) {
    SetSolidFace(tool, document, kColorTable[size_t(commandId - ID_FACE_COLOR_FIRST)]);
}

void CheckPaletteFace(CCadTool& tool, int commandId, plat::CommandUI& ui) {
    CFaceColor* face = nullptr;
    ui.Enable(true);
    ui.SetCheck(GetFace(tool, face) &&
                        IsSolidFace(face, kColorTable[size_t(commandId - ID_FACE_COLOR_FIRST)])
                    ? 1
                    : 0);
}

// No face colour is written as a null object, the same form that GetFace accepts as a valid
// answer.
void ClearFace(CCadTool& tool, CCadDocument* document, int) {
    SetFace(tool, document, nullptr);
}

void CheckNoFace(CCadTool& tool, int, plat::CommandUI& ui) {
    CFaceColor* face = nullptr;
    ui.Enable(true);
    // The pointer is also null when the tool gives no answer, so the result of GetFace has to be
    // true as well before the item is ticked.
    ui.SetCheck(GetFace(tool, face) && face == nullptr ? 1 : 0);
}

// The dialog starts from the current face colour when that is a solid colour, else from
// black.
void ChooseOtherFace(CCadTool& tool, CCadDocument* document, int) {
    CFaceColor* face = nullptr;
    uint32_t color = 0;
    if (GetFace(tool, face) && face)
        if (const auto* solid = dynamic_cast<const CSolidFaceColor*>(face->GetFill()))
            color = solid->GetColor();
    if (g_commandHost && g_commandHost->RunColorDialog(color))
        SetSolidFace(tool, document, color);
}

void ChooseGradation(CCadTool& tool, CCadDocument* document, int) {
    CFaceColor* face = nullptr;
    // The result can be ignored because face stays null on every failure, and the dialog then
    // starts without a face.
    GetFace(tool, face);
    if (!g_commandHost)
        return;
    // Given to the dialog so that it can set a face while it is still open, by the same route as
    // the final choice.
    const auto apply = [&tool, document](CFaceColor* shown) {
        SetFace(tool, document, CObjectPtr<CFaceColor>(shown));
    };
    // A null result makes no further change here.
    if (CObjectPtr<CFaceColor> chosen = g_commandHost->RunGradationDialog(face, apply))
        SetFace(tool, document, chosen);
}

void CheckGradation(CCadTool& tool, int, plat::CommandUI& ui) {
    CFaceColor* face = nullptr;
    ui.Enable(true);
    ui.SetCheck(GetFace(tool, face) && face && (FaceKind(*face) & kFaceKindGradation) ? 1 : 0);
}

void ToggleFillMode(CCadTool& tool, CCadDocument* document, int) {
    int32_t mode = 0;
    const bool known = GetInt(tool, PROP_FILL_MODE, mode);
    // Only a known mode of 0 turns into 1. Any other mode goes back to 0, and so does an unknown
    // one, unlike the text style buttons, which leave an unknown attribute alone.
    SetInt(tool, document, PROP_FILL_MODE, known && mode == 0 ? 1 : 0);
}

void CheckFillMode(CCadTool& tool, int, plat::CommandUI& ui) {
    int32_t mode = 0;
    ui.Enable(true);
    ui.SetCheck(GetInt(tool, PROP_FILL_MODE, mode) && mode != 0 ? 1 : 0);
}

void SetFontWidthPreset(CCadTool& tool, CCadDocument* document, int commandId) {
    double percent = 0;
    // Presets are percentages while the attribute is a factor: a preset of 80 is stored as 0.8.
    if (g_presets.fontWidth && g_presets.fontWidth(commandId - ID_FONT_WIDTH_FIRST, &percent))
        SetDouble(tool, document, PROP_FONT_WIDTH_SCALE, percent * 0.01);
}

void CheckFontWidthPreset(CCadTool& tool, int commandId, plat::CommandUI& ui) {
    double percent = 0;
    double scale = 0;
    ui.Enable(true);
    // Compared as percentages and through FloatEq, since a factor that went through * 0.01 and
    // back need not give exactly the same double.
    ui.SetCheck(
        g_presets.fontWidth && g_presets.fontWidth(commandId - ID_FONT_WIDTH_FIRST, &percent) &&
                GetDouble(tool, PROP_FONT_WIDTH_SCALE, scale) && FloatEq(scale * 100, percent)
            ? 1
            : 0);
}

void ChooseFontWidth(CCadTool& tool, CCadDocument* document, int) {
    double scale = 1;
    // If the tool has no width scale, the 1 set above stays and the dialog opens at 100 percent.
    GetDouble(tool, PROP_FONT_WIDTH_SCALE, scale);
    double percent = scale * 100;
    if (g_commandHost && g_commandHost->RunFontWidthDialog(percent))
        SetDouble(tool, document, PROP_FONT_WIDTH_SCALE, percent / 100);
}

void CheckFontWidth(CCadTool& tool, int, plat::CommandUI& ui) {
    double scale = 1;
    ui.Enable(true);
    // Ticked for any known scale other than 1, whether it came from a preset or from the dialog.
    ui.SetCheck(GetDouble(tool, PROP_FONT_WIDTH_SCALE, scale) && !FloatEq(scale, 1) ? 1 : 0);
}

// The text style buttons: the attribute each toggles.
int TextStyleAttribute(int commandId) {
    switch (commandId) {
    case ID_TEXT_BOLD:
        return PROP_BOLD;
    case ID_TEXT_ITALIC:
        return PROP_ITALIC;
    case ID_TEXT_UNDERLINE:
        return PROP_UNDERLINE;
    // ID_TEXT_FRAME ends up here; it has a row of its own in the command table.
    default:
        return PROP_FRAMED;
    }
}

void ToggleTextStyle(CCadTool& tool, CCadDocument* document, int commandId) {
    const int attribute = TextStyleAttribute(commandId);
    int32_t on = 0;
    // Without a known state there is nothing to invert, so the attribute is not written.
    if (GetInt(tool, attribute, on))
        SetInt(tool, document, attribute, on ? 0 : 1);
}

void CheckTextStyle(CCadTool& tool, int commandId, plat::CommandUI& ui) {
    int32_t on = 0;
    ui.Enable(true);
    ui.SetCheck(GetInt(tool, TextStyleAttribute(commandId), on) && on != 0 ? 1 : 0);
}

// Horizontal alignment (attribute 20): bits 0-1, 0 left, 1 centre, 2 right.
constexpr int32_t kAlignmentBits = 0x3;

// Needs the left, centre and right ids to be consecutive, giving 0, 1 and 2.
int32_t AlignmentOf(int commandId) {
    return commandId - ID_TEXT_ALIGN_LEFT;
}

void SetAlignment(CCadTool& tool, CCadDocument* document, int commandId) {
    int32_t word = 0;
    // The attribute also holds bits above the alignment, so the word is read first and only the
    // two low bits are replaced. A word of 0x12 set to centre becomes 0x10 | 1 = 0x11. If the word
    // cannot be read, nothing is written.
    if (GetInt(tool, PROP_HALIGN, word))
        SetInt(tool, document, PROP_HALIGN, (word & ~kAlignmentBits) | AlignmentOf(commandId));
}

void CheckAlignment(CCadTool& tool, int commandId, plat::CommandUI& ui) {
    CheckInt(tool, ui, PROP_HALIGN, AlignmentOf(commandId));
}

// The display mode each display command switches on (and off again).
int DisplayModeOf(int commandId) {
    switch (commandId) {
    case ID_OTHER_LAYERS_HIDE:
        return OTHERLAYER_HIDDEN;
    case ID_OTHER_LAYERS_GREY:
        return OTHERLAYER_GREY;
    default:
        return OTHERLAYER_TRANSPARENT;
    }
}

int DisplayMode() {
    return CCadTool::GetOtherLayerMode() & kOtherLayerDisplayMask;
}

// The snap and edit bits stay as they are, so showing the layers again brings them back.
// Picks on the layers the mode hides are let go.
void ToggleDisplayMode(CCadTool& tool, CCadDocument* document, int commandId) {
    const int wanted = DisplayModeOf(commandId);
    // Choosing the mode that is already on returns to the normal display; choosing another
    // replaces it directly, so at most one of the three is on.
    const int display = DisplayMode() == wanted ? OTHERLAYER_NORMAL : wanted;
    CCadTool::SetOtherLayerMode((CCadTool::GetOtherLayerMode() & ~kOtherLayerDisplayMask) |
                                display);
    // The mode is a program-wide option and is changed even without a document. Only the picks and
    // the views need one.
    if (!document)
        return;
    // Has to follow the mode change, because the new mode decides which picks are out of reach,
    // and to precede the update, so that the views are redrawn without those picks.
    tool.DropPicksOutOfReach(document);
    document->UpdateAllViews(nullptr, HINT_DISPLAY_MODE, CHintObject{});
}

void CheckDisplayMode(CCadTool&, int commandId, plat::CommandUI& ui) {
    ui.Enable(true);
    ui.SetCheck(DisplayMode() == DisplayModeOf(commandId) ? 1 : 0);
}

int OtherLayerBit(int commandId) {
    return commandId == ID_OTHER_LAYERS_SNAP ? OTHERLAYER_SNAP : OTHERLAYER_EDIT;
}

// Picks on the other layers are let go once those may no longer be edited.
void ToggleOtherLayerBit(CCadTool& tool, CCadDocument* document, int commandId) {
    // Matches the disabled state set by CheckOtherLayerBit and also holds when the command is run
    // without a menu update before it.
    if (DisplayMode() == OTHERLAYER_HIDDEN)
        return;
    // The exclusive or flips just this bit; the display mode and the other bit keep their values.
    CCadTool::SetOtherLayerMode(CCadTool::GetOtherLayerMode() ^ OtherLayerBit(commandId));
    if (document)
        tool.DropPicksOutOfReach(document);
}

void CheckOtherLayerBit(CCadTool&, int commandId, plat::CommandUI& ui) {
    ui.Enable(DisplayMode() != OTHERLAYER_HIDDEN);
    ui.SetCheck((CCadTool::GetOtherLayerMode() & OtherLayerBit(commandId)) ? 1 : 0);
}

// ID_INPUT_COORDINATE matches neither test, so it goes on with the reference chosen last. The
// reference must be set before InputCoordinate is called, and it stays changed even if there is no
// current view.
void InputCoordinateFrom(CCadTool& tool, CCadDocument*, int commandId) {
    if (commandId == ID_INDICATOR_POSITION)
        CCadTool::SetCoordinateReference(CCoordinateInput::Reference::GridOrigin);
    else if (commandId == ID_INDICATOR_DELTA)
        CCadTool::SetCoordinateReference(CCoordinateInput::Reference::LastConfirmedPoint);
    if (CViewProxy* proxy = GetToolHost() ? GetToolHost()->GetCurrentViewProxy() : nullptr)
        tool.InputCoordinate(*proxy, CFloatPoint(0, 0), 0);
}

// Uses the stored press point and not the present pointer position, which may have moved on to a
// menu by the time the command runs.
uint32_t PickedColor(CCadTool& tool) {
    const QPoint at = tool.GetPressPointOnScreen();
    return tool.PickColor(at.x(), at.y());
}

void PickLineColor(CCadTool& tool, CCadDocument* document, int) {
    // The colour is written as PickColor returns it, so a failed pick with no host sets 0, which
    // is black.
    SetInt(tool, document, PROP_LINE_COLOR, int32_t(PickedColor(tool)));
}

void PickTextColor(CCadTool& tool, CCadDocument* document, int) {
    SetInt(tool, document, PROP_TEXT_COLOR, int32_t(PickedColor(tool)));
}

void PickFaceColor(CCadTool& tool, CCadDocument* document, int) {
    SetSolidFace(tool, document, PickedColor(tool));
}

void Enabled(CCadTool&, int, plat::CommandUI& ui) {
    ui.Enable(true);
}

using RunCommand = void (*)(CCadTool& tool, CCadDocument* document, int commandId);
using UpdateCommand = void (*)(CCadTool& tool, int commandId, plat::CommandUI& ui);

// One row per command or range of commands (both ends included). An update of null leaves
// the menu state to whoever else answers for the id (the status-bar panes).
struct CommandRow {
    // Every id from firstId to lastId goes to this row, so a new id numbered inside an existing
    // range is handled by that row's functions.
    int firstId;
    int lastId;
    // Set in every row, and called by OnAttributeCommand without a null test.
    RunCommand run;
    UpdateCommand update;
};

// The command table drives both directions: OnAttributeCommand finds the row of an id and calls
// run, and OnUpdateAttributeCommand finds the same row and calls update. To add a command, add a
// row whose two functions agree on how the id is turned into an attribute and a value.
constexpr CommandRow kCommandRows[] = {
    {ID_LINE_STYLE, ID_LINE_STYLE, ApplyControlValue, SyncControl},
    {ID_LINE_WIDTH, ID_LINE_WIDTH, ApplyControlValue, SyncControl},
    {ID_FONT_NAME, ID_FONT_SIZE, ApplyControlValue, SyncControl},
    {ID_LINE_COLOR, ID_TEXT_COLOR, ApplyControlValue, SyncControl},
    {ID_START_ARROW, ID_END_ARROW_SIZE, ApplyControlValue, SyncControl},
    {ID_VIEW_ZOOM_RATIO, ID_VIEW_ZOOM_RATIO, ApplyControlValue, SyncControl},
    {ID_LINE_WIDTH_FIRST, ID_LINE_WIDTH_LAST, SetLineWidthPreset, CheckLineWidthPreset},
    {ID_LINE_STYLE_FIRST, ID_LINE_STYLE_LAST, SetLineStyle, CheckLineStyle},
    {ID_LINE_COLOR_FIRST, ID_LINE_COLOR_FIRST + kColorTableSize - 1, SetPaletteColor,
     CheckPaletteColor},
    {ID_LINE_NO_COLOR, ID_LINE_AUX_COLOR, SetSpecialColor, CheckSpecialColor},
    {ID_LINE_OTHER_COLOR, ID_LINE_OTHER_COLOR, ChooseOtherColor, Enabled},
    {ID_FACE_COLOR_FIRST, ID_FACE_COLOR_FIRST + kColorTableSize - 1, SetPaletteFace,
     CheckPaletteFace},
    {ID_FACE_NO_COLOR, ID_FACE_NO_COLOR, ClearFace, CheckNoFace},
    {ID_FACE_OTHER_COLOR, ID_FACE_OTHER_COLOR, ChooseOtherFace, Enabled},
    {ID_FACE_TRANSPARENT, ID_FACE_TRANSPARENT, ToggleFillMode, CheckFillMode},
    {ID_FACE_TRANSPARENT_BUTTON, ID_FACE_TRANSPARENT_BUTTON, ToggleFillMode, CheckFillMode},
    {ID_TEXT_COLOR_FIRST, ID_TEXT_COLOR_FIRST + kColorTableSize - 1, SetPaletteColor,
     CheckPaletteColor},
    {ID_TEXT_NO_COLOR, ID_TEXT_AUX_COLOR, SetSpecialColor, CheckSpecialColor},
    {ID_TEXT_OTHER_COLOR, ID_TEXT_OTHER_COLOR, ChooseOtherColor, Enabled},
    {ID_FONT_WIDTH_FIRST, ID_FONT_WIDTH_LAST, SetFontWidthPreset, CheckFontWidthPreset},
    {ID_FACE_GRADATION, ID_FACE_GRADATION, ChooseGradation, CheckGradation},
    {ID_FONT_WIDTH, ID_FONT_WIDTH, ChooseFontWidth, CheckFontWidth},
    {ID_TEXT_BOLD, ID_TEXT_UNDERLINE, ToggleTextStyle, CheckTextStyle},
    {ID_TEXT_FRAME, ID_TEXT_FRAME, ToggleTextStyle, CheckTextStyle},
    {ID_TEXT_ALIGN_LEFT, ID_TEXT_ALIGN_RIGHT, SetAlignment, CheckAlignment},
    {ID_OTHER_LAYERS_HIDE, ID_OTHER_LAYERS_GREY, ToggleDisplayMode, CheckDisplayMode},
    {ID_OTHER_LAYERS_TRANSPARENT, ID_OTHER_LAYERS_TRANSPARENT, ToggleDisplayMode, CheckDisplayMode},
    {ID_OTHER_LAYERS_EDIT, ID_OTHER_LAYERS_SNAP, ToggleOtherLayerBit, CheckOtherLayerBit},
    {ID_INDICATOR_POSITION, ID_INDICATOR_DELTA, InputCoordinateFrom, nullptr},
    {ID_INPUT_COORDINATE, ID_INPUT_COORDINATE, InputCoordinateFrom, Enabled},
    {ID_PICK_LINE_COLOR, ID_PICK_LINE_COLOR, PickLineColor, Enabled},
    {ID_PICK_TEXT_COLOR, ID_PICK_TEXT_COLOR, PickTextColor, Enabled},
    {ID_PICK_FACE_COLOR, ID_PICK_FACE_COLOR, PickFaceColor, Enabled},
};

// Searches from the top, so the first row that contains the id wins if ranges overlap. The pointer
// is into the constant table and stays valid for the whole run.
const CommandRow* FindRow(int commandId) {
    const auto row = std::find_if(
        std::begin(kCommandRows), std::end(kCommandRows), [commandId](const CommandRow& candidate) {
            return candidate.firstId <= commandId && commandId <= candidate.lastId;
        });
    return row != std::end(kCommandRows) ? row : nullptr;
}

// Snap kinds whose first shape is a shape the pointer is on.
constexpr uint32_t kPickColorSnapKinds =
    kSnapEndPoint | kSnapMidPoint | kSnapCross | kSnapOnOutline;

} // namespace

// --- Colour table, controls and host -----------------------------------------------------------

const std::array<plat::COLORREF, kColorTableSize>& GetColorTable() {
    return kColorTable;
}

// Returns 0 when the colour is not in the table. For a colour that is there twice the first entry
// counts: RGB(0, 0, 255) gives firstId + 1 and never firstId + 20.
int FindColorCommand(uint32_t color, int firstId) {
    const auto found = std::find(kColorTable.begin(), kColorTable.end(), color);
    return found != kColorTable.end() ? firstId + int(found - kColorTable.begin()) : 0;
}

CAttributeControl::~CAttributeControl() {
    // Removes by value and not by id, since one control may be registered under several ids. A
    // leftover entry would make FindAttributeControl return a pointer to a destroyed control.
    std::erase_if(Controls(), [this](const auto& entry) { return entry.second == this; });
}

// A null control removes the registration. Registering a second control under the same id replaces
// the first.
void RegisterAttributeControl(int commandId, CAttributeControl* control) {
    if (control)
        Controls()[commandId] = control;
    else
        Controls().erase(commandId);
}

CAttributeControl* FindAttributeControl(int commandId) {
    // Uses find and not the index operator, which would add a null entry for each unknown id.
    const auto found = Controls().find(commandId);
    return found != Controls().end() ? found->second : nullptr;
}

// The host is not owned, so it has to outlive its use here or be replaced with null before it goes
// away.
void SetToolCommandHost(CToolCommandHost* host) {
    g_commandHost = host;
}

CToolCommandHost* GetToolCommandHost() {
    return g_commandHost;
}

void SetPresetAccess(const CPresetAccess& access) {
    g_presets = access;
}

const CPresetAccess& GetPresetAccess() {
    return g_presets;
}

// --- The tool's side ---------------------------------------------------------------------------

bool CCadTool::IsAttributeCommand(int commandId) {
    // Also true for the status-bar panes, whose row has no update function; they can be run here
    // although their state is set elsewhere.
    return FindRow(commandId) != nullptr;
}

// Returns 1 as soon as a row exists, even if the command changed nothing, for instance after a
// cancelled dialog. Returning 0 means the id is not one of these commands.
int CCadTool::OnAttributeCommand(CCadDocument* document, int commandId) {
    const CommandRow* row = FindRow(commandId);
    if (!row)
        return 0;
    row->run(*this, document, commandId);
    return 1;
}

int CCadTool::OnUpdateAttributeCommand(int commandId, plat::CommandUI& ui) {
    const CommandRow* row = FindRow(commandId);
    // A row without an update counts as unanswered, so that another handler can set the state of
    // the item.
    if (!row || !row->update)
        return 0;
    row->update(*this, commandId, ui);
    return 1;
}

// Only stores the option, which all tools share. Dropping picks and redrawing the views is left to
// the caller, as in ToggleDisplayMode.
void CCadTool::SetOtherLayerMode(int mode) {
    GetOptionManager().otherLayer = mode;
}

CCoordinateInput::Reference CCadTool::GetCoordinateReference() {
    return g_coordinateReference;
}

void CCadTool::SetCoordinateReference(CCoordinateInput::Reference reference) {
    g_coordinateReference = reference;
}

// Prefers the line colour of the snapped shape to the pixel on the screen, which may show
// something else, such as the grey display of another layer. The screen position is used only when
// no shape colour is found.
uint32_t CCadTool::PickColor(int screenX, int screenY) {
    const CSnapPoint& snap = GetSnapPoint();
    int color = 0;
    // A group is passed over, so its pick falls through to the pixel, as does a shape whose
    // GetLineColor returns false. The kind is tested because with other snap kinds the shape need
    // not be under the pointer.
    if ((snap.kind & kPickColorSnapKinds) && snap.shape &&
        !dynamic_cast<const CGroupShape*>(snap.shape.Get()) && snap.shape->GetLineColor(color))
        return uint32_t(color);
    return g_commandHost ? g_commandHost->GetScreenPixel(screenX, screenY) : 0;
}
