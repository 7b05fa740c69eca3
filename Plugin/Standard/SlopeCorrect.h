#pragma once
// How far the slope correction tool turns a drawing.

#include "StandardApi.h"

// The angle of the reference direction from the horizontal (from the vertical when vertical),
// folded into [-pi/2, pi/2) radians: the drawing turns by minus this, at most a quarter turn.
double SlopeCorrection(CFloatPoint reference, bool vertical);
