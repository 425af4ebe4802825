/*
 * Registers the core commands, then the window ones where built in, before running the command
 * line.
 */
#include "app/core/commands.hpp"
#include "app/core/register.hpp"
#ifdef FERRY_HAVE_WINDOW
#include "app/window/register.hpp"
#endif

int main(int argc, char* argv[]) {
    fl::registerCoreCommands();
#ifdef FERRY_HAVE_WINDOW
    fl::registerWindowCommands();
#endif
    return fl::runCommandLine(argc, argv);
}
