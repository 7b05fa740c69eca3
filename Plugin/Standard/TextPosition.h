#pragma once
// Where along an angle dimension's arc the text of a mouse angle goes.

// The fraction of the arc from start to end (degrees, counter-clockwise) at the mouse angle:
// 0 at the start, 1 at the end, 0.5 for an arc of no sweep. A mouse angle beyond the end
// gives the nearer of the fractions past the end or before the start.
double TextPositionOnArc(double start, double end, double mouse);
