#pragma once
// What the drawing tools share with the shapes. The tools own these values; they are kept
// here because shapes may not call the tools.

struct CSnapPoint;
struct PropValue;

// The point-edit mode of the current tool: 0 off, anything else on. A tool writes it when
// its own flag changes and when it becomes current. Circles, arcs, polygons and splines read
// it to offer their defining points as handles (on) instead of the eight box handles (off).
// 0 until a tool sets it.
int GetGlobalPointEditMode();
void SetGlobalPointEditMode(int mode);

// The tools' last snap result: kind 0 (nothing snapped) until a tool snaps. The main view
// shows the snap tool tip while its kind is not 0.
CSnapPoint& GetLastSnapPoint();

// One attribute of the tools' current-attribute store, for shapes that take their defaults
// from it (the dimensions their styles and number formats): the store's answer through the
// access the tools install (SetCurrentAttributeAccess). 0, with out untouched, while no store
// is installed. An object comes without a reference of its own.
int GetToolCurrentAttribute(int index, PropValue* out);
