#pragma once
// The prototypes of the classes the shapes library makes through the object factory. The
// start-up code calls RegisterShapePrototypes once, after the factory exists and before any
// drawing is read; tests that create shapes by name call it too.

void RegisterShapePrototypes();
