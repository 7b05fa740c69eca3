#pragma once
// The editing commands of the selection tool: mirror, rotate, move, scale, move or copy to
// another layer, group and ungroup, break into lines, join into polylines, drawing order,
// delete, align and distribute, and rotate or mirror-copy about what the context menu was
// opened on. Each replaces the picked shapes by changed copies in one undo step. The dialogs
// some of them open belong to the main window and reach the tool through CSelectCommandHost.

#include "core/CadObject.h"
#include "core/FloatPoint.h"

#include <QString>

#include <optional>

class CCadDocument;
class CCadLayer;

// --- Command ids -------------------------------------------------------------------------

inline constexpr int ID_SELECT_MIRROR_LEFT_RIGHT = 37217;
inline constexpr int ID_SELECT_MIRROR_TOP_BOTTOM = 37218;
inline constexpr int ID_SELECT_ROTATE_LEFT = 37219;
inline constexpr int ID_SELECT_ROTATE_RIGHT = 37220;
inline constexpr int ID_SELECT_GROUP = 37221;
inline constexpr int ID_SELECT_UNGROUP = 37222;
inline constexpr int ID_SELECT_DELETE = 37244;
inline constexpr int ID_SELECT_JOIN_POLYLINES = 37275;
inline constexpr int ID_SELECT_BREAK_LINES = 37276;
inline constexpr int ID_SELECT_ROTATE_ANGLE = 37314;
inline constexpr int ID_SELECT_MOVE_OFFSET = 37315;
inline constexpr int ID_SELECT_SCALE = 37316;
inline constexpr int ID_SELECT_TO_BACK = 37320;
inline constexpr int ID_SELECT_TO_FRONT = 37321;
inline constexpr int ID_SELECT_MOVE_TO_LAYER = 37323;
inline constexpr int ID_SELECT_ADD_PARTS = 37336;
inline constexpr int ID_SELECT_ROTATE_LEFT_AT_POINT = 37355;
inline constexpr int ID_SELECT_ROTATE_RIGHT_AT_POINT = 37356;
inline constexpr int ID_SELECT_ROTATE_ANGLE_AT_POINT = 37357;
inline constexpr int ID_SELECT_MIRROR_COPY_LINE = 37359;
inline constexpr int ID_SELECT_DISTRIBUTE_HORZ = 37365;
inline constexpr int ID_SELECT_DISTRIBUTE_VERT = 37366;
inline constexpr int ID_SELECT_ALIGN_LEFT = 37367;
inline constexpr int ID_SELECT_ALIGN_RIGHT = 37368;
inline constexpr int ID_SELECT_ALIGN_TOP = 37369;
inline constexpr int ID_SELECT_ALIGN_BOTTOM = 37370;
inline constexpr int ID_SELECT_ALIGN_HORZ_CENTER = 37371;
inline constexpr int ID_SELECT_ALIGN_VERT_CENTER = 37372;

// Message strings of the commands.
inline constexpr int IDS_SCALE_ZERO = 210;
inline constexpr int IDS_PARTS_NOT_AVAILABLE = 38000;

// Whether the id is one of the editing commands above.
bool IsSelectEditCommand(int commandId);

// --- Dialog values -------------------------------------------------------------------------

// The move dialog: the offset in drawing units and whether the moved shapes are copies.
struct CSelectMoveValues {
    double x = 0;
    double y = 0;
    bool copy = true;
};

// The scale dialog.
enum class ScaleBy { Ratio = 0, Size = 1 };
enum class ScaleGivenSize { Width = 0, Height = 1, Both = 2 };
struct CSelectScaleValues {
    ScaleBy scaleBy = ScaleBy::Ratio;
    // In ratio mode the vertical ratio follows the horizontal one.
    bool sameRatio = true;
    double horzPercent = 100;
    double vertPercent = 100;
    // Target size in drawing units; preset from the selection at each opening.
    double width = 0;
    double height = 0;
    ScaleGivenSize givenSize = ScaleGivenSize::Both;
};

// The dialogs' values, kept for the program's run (never saved).
CSelectMoveValues& SelectMoveValues();
CSelectScaleValues& SelectScaleValues();
double& SelectRotateAngle();

// The factors of the scale dialog's values for a selection box (paper mm) on a sheet whose
// paper-scale factor is paperScale; empty when a factor is 0 (within 0.0001).
struct CScaleFactors {
    double sx = 1;
    double sy = 1;
};
std::optional<CScaleFactors> ScaleFactorsOf(const CSelectScaleValues& values,
                                            const CFloatRect& bounds, double paperScale);

// --- Dialogs -------------------------------------------------------------------------------

// The dialogs the commands open and the message box they report through. The main window
// installs it; without it every dialog counts as cancelled and messages go to the log of
// the last message (LastSelectCommandMessage), so that the commands run in tests.
class CSelectCommandHost {
public:
    virtual ~CSelectCommandHost() = default;

    // Each edits values in place and answers true on OK.
    virtual bool RunAngleDialog(double& degrees) = 0;
    virtual bool RunMoveDialog(CSelectMoveValues& values) = 0;
    virtual bool RunScaleDialog(CSelectScaleValues& values) = 0;
    // The layers of the document's current page with the current layer chosen first; on OK
    // the chosen layer and the copy flag (off at each opening).
    virtual bool RunMoveLayerDialog(CCadDocument* document, CObjectPtr<CCadLayer>& layer,
                                    bool& copy) = 0;
    virtual void ShowMessage(const QString& text) = 0;
};

// Installs the host (not owned; null removes it).
void SetSelectCommandHost(CSelectCommandHost* host);
CSelectCommandHost* GetSelectCommandHost();
// The text of the last message shown without a host; empty until then.
const QString& LastSelectCommandMessage();
