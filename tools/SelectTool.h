#pragma once
// The selection tool: picks shapes and edits the picked ones. So far it has no selection, so
// nothing can be edited through it: the vertex commands of the view find nothing to edit.

#include "tools/CadTool.h"

// The command that makes the selection tool current.
inline constexpr int ID_TOOL_SELECT = 32800;

// EditVertex modes.
inline constexpr int kEditVertexAdd = 0;
inline constexpr int kEditVertexDelete = 1;

class CSelectTool : public CCadTool {
public:
    // Answers its row of the tool table (name, no menu group, bitmap) through the base.
    CSelectTool();

    // Non-zero when a vertex of the one selected polygon or spline lies under the current
    // point in point-edit mode; 0 while nothing is selected.
    int CanEditVertex(CViewProxy& proxy);
    // Adds (kEditVertexAdd) or deletes (kEditVertexDelete) that vertex; answers 0, changing
    // nothing, when CanEditVertex answers 0.
    int EditVertex(CViewProxy& proxy, int mode);
};
