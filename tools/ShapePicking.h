#pragma once
// The plain parts of picking shapes: which open shapes join a chain, where the eight handles
// of several picked shapes lie, and the selection tool's handle mode that decides their kind.

#include "core/FloatPoint.h"

#include <span>
#include <vector>

// Handle kinds (CCadTool::GetHandlePoint): a normal handle, and the scaling handle of several
// picked shapes, which is drawn inverted.
inline constexpr int kHandleKindNormal = 0;
inline constexpr int kHandleKindScale = 1;

// An open shape of a layer as a chain pick sees it: the first and last vertex of its
// polyline, and whether it is picked already.
struct ChainCandidate {
    CFloatPoint first;
    CFloatPoint last;
    bool picked = false;
};

// The candidates, by index, that join a chain whose free ends start at chainFirst and
// chainLast, in the order they join. The candidates are walked from the first; an unpicked
// one joins when one of its ends lies within touchRadius of a free end (the first free end
// tried before the second, the candidate's first vertex before its last) and no other
// unpicked candidate has an end equal to that free end; the free end then moves to the
// candidate's other end and the walk starts again from the first candidate. So a free end
// where three or more open ends meet stops the chain.
std::vector<int> FindChainJoins(const CFloatPoint& chainFirst, const CFloatPoint& chainLast,
                                std::span<const ChainCandidate> candidates, double touchRadius);

// Handle index of a normalised rectangle (y up): 0 top left, 1 top right, 2 bottom right,
// 3 bottom left, 4 top middle, 5 right middle, 6 bottom middle, 7 left middle; the centre
// for any other index.
CFloatPoint BoxHandlePoint(const CFloatRect& rect, int index);

// The selection tool's mode "ﾊﾝﾄﾞﾙのﾄﾞﾗｯｸﾞで移動" (command 37274): while it is on, the handles of
// several picked shapes move them (kHandleKindNormal) instead of scaling them. Off at start.
bool IsHandleDragMoveMode();
void SetHandleDragMoveMode(bool on);
