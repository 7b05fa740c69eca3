/*
 * Declares the functions through which messages reach the Standard tools, all with one signature.
 * The stretch and tangent circle callbacks each keep a static table that pairs messages with
 * handlers, and pass it with the call to AnswerToolMessage. The state a tool needs between two
 * messages lives in its own source, so nothing is shared through this header.
 */
#pragma once
// The callbacks of the Standard entries, one source each.

#include "BrivelPlugin.h"

// What data and param carry depends on the message. When a shape is tested for picking, data is
// the shape and param the address of an int for the answer; when a handle is asked for, data is
// the record to fill and param the handle's index.
intptr_t ChamferCallback(int message, void* data, intptr_t param);
intptr_t StretchCallback(int message, void* data, intptr_t param);
intptr_t VMarkCallback(int message, void* data, intptr_t param);
intptr_t QuadCircleCallback(int message, void* data, intptr_t param);
intptr_t SlopeCorrectCallback(int message, void* data, intptr_t param);
intptr_t ReduceLineCallback(int message, void* data, intptr_t param);
intptr_t TrimCallback(int message, void* data, intptr_t param);
intptr_t RoundCallback(int message, void* data, intptr_t param);
intptr_t LineExtensionCallback(int message, void* data, intptr_t param);
intptr_t LineLineCutCallback(int message, void* data, intptr_t param);
intptr_t EraseCallback(int message, void* data, intptr_t param);
intptr_t HalfCircleCallback(int message, void* data, intptr_t param);
intptr_t CircleCircleLineCallback(int message, void* data, intptr_t param);
intptr_t MeasureCallback(int message, void* data, intptr_t param);
intptr_t CopyCircleCallback(int message, void* data, intptr_t param);
intptr_t BooleanOperationCallback(int message, void* data, intptr_t param);
intptr_t NPolygonCallback(int message, void* data, intptr_t param);
intptr_t DuplicateLineCallback(int message, void* data, intptr_t param);
intptr_t FreeRotateCallback(int message, void* data, intptr_t param);
intptr_t TwoLineCallback(int message, void* data, intptr_t param);
intptr_t MidLineCallback(int message, void* data, intptr_t param);
intptr_t CircleCenterCallback(int message, void* data, intptr_t param);
intptr_t FontOutlineCallback(int message, void* data, intptr_t param);
intptr_t MeasureAngleCallback(int message, void* data, intptr_t param);
intptr_t TwoLineAngleCallback(int message, void* data, intptr_t param);
intptr_t ParallelLineCallback(int message, void* data, intptr_t param);
intptr_t PerpLineCallback(int message, void* data, intptr_t param);
// The digit is the number of shapes picked before the circle is placed: one, two or three.
intptr_t TangentialCircle1Callback(int message, void* data, intptr_t param);
intptr_t TangentialCircle2Callback(int message, void* data, intptr_t param);
intptr_t TangentialCircle3Callback(int message, void* data, intptr_t param);
intptr_t TangentialLineCallback(int message, void* data, intptr_t param);
