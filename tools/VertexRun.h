#pragma once
// A run of clicked vertices in one vertex-list shape, as the polygon and spline tools draw
// it: the last vertex follows the pointer, each click fixes it and starts the next one, a
// double click or the finish command ends the run and Esc takes the last click back.

class CCadDocument;
class CCadTool;
class CVertexListShape;
struct CFloatPoint;

// One construction step: the first event of a run appends the point; then a release appends
// it as the new moving vertex, a press or a move puts the moving vertex there. LOOP is set
// from the tool's switch.
void StepVertexRun(CVertexListShape& shape, const CFloatPoint& point, int phase, int loop);
// Ends the run, first dropping the last vertex when asked (the duplicate the first click of
// a double click added): 1 when at least 2 vertices are left; 0 without a shape or vertex.
int EndVertexRun(CVertexListShape* shape, int dropLastPoint);
// At least 2 vertices: the run may be finished.
int CanEndVertexRun(const CVertexListShape* shape);
// Esc: with more than 2 vertices the last click is taken back, the overlay and the pending
// feedback hidden around the change, and 1 answered; otherwise 0 and the caller abandons
// the run.
int TakeBackLastClick(CCadTool& tool, CCadDocument* document, CVertexListShape* shape);
