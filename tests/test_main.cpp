// The test programs' main: the same explicit registrations as the game's own main.
#include <gtest/gtest.h>

#include "app/core/register.hpp"
#ifdef FERRY_HAVE_WINDOW
#include "app/window/register.hpp"
#endif

int main(int argc, char** argv) {
    fl::registerCoreCommands();
#ifdef FERRY_HAVE_WINDOW
    fl::registerWindowCommands();
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
