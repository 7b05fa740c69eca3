#pragma once
// Tolerant comparisons of reals (FloatEq, FloatGt, FloatGe, FloatLt, FloatLe) with the
// tolerance kFloatTolerance. They are part of the plug-in contract, so that the program and
// its plug-ins compare alike; this header gives the object model their one definition.

#include "BrivelTypes.h"
