// Every shapes test runs with the shape prototypes registered, as the program runs after
// start-up, so a test does not depend on which test happened to register them first.

#include "shapes/ShapePrototypes.h"

#include <gtest/gtest.h>

namespace {

class ShapePrototypeEnvironment : public ::testing::Environment {
public:
    void SetUp() override { RegisterShapePrototypes(); }
};

const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ShapePrototypeEnvironment);

} // namespace
