// Placeholder entry procedure until the window layer provides the real one.
#include "foundation/startup.h"

int main(int argc, char* argv[]) {
  StartupFromCommandLine(argc, argv);
  return 0;
}
