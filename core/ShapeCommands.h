#pragma once
// The codes of CCadShape::DoCommand: what callers tell a shape, or ask it to do. A shape
// answers the codes it knows and passes the others to its base class; a group passes them to
// its members until one answers.

// The document tells every shape of a page that the page became current.
inline constexpr int kCommandPageCurrent = 1001;
// A tool has adopted a new shape.
inline constexpr int kCommandAdopted = 1002;
// The document tells every shape of a page that the page has a new name.
inline constexpr int kCommandPageRenamed = 1003;
// The shape runs its own edit dialog. The parameter is the window the dialog belongs to, as an
// integer (see DialogParentOf); the answer is non-zero when the user changed the shape.
inline constexpr int kCommandEditDialog = 1004;
// Sent after a page is read, and by whoever has just set a text and is about to measure or
// draw it: the text shapes refresh their display text.
inline constexpr int kCommandRefreshDisplayText = 1005;
// The document tells every shape of a sheet that the sheet has a new name.
inline constexpr int kCommandSheetRenamed = 1006;
