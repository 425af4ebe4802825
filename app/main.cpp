#include "app/core/commands.hpp"

int main(int argc, char* argv[]) { return fl::runCommandLine(argc, argv); }
