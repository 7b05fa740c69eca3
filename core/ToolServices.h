#pragma once
// What the drawing tools share with the shapes. The tools own these values; they are kept
// here because shapes may not call the tools.

struct CSnapPoint;

// The point-edit mode of the current tool: 0 off, anything else on. A tool writes it when
// its own flag changes and when it becomes current. Circles, arcs, polygons and splines read
// it to offer their defining points as handles (on) instead of the eight box handles (off).
// 0 until a tool sets it.
int GetGlobalPointEditMode();
void SetGlobalPointEditMode(int mode);

// The tools' last snap result: kind 0 (nothing snapped) until a tool snaps. The main view
// shows the snap tool tip while its kind is not 0.
CSnapPoint& GetLastSnapPoint();
