// main() of a test program that changes the display mode: started again as the mode's guardian,
// the program is that and nothing else, as the Linux program's main() has it; GoogleTest else.
#include <gtest/gtest.h>

#include "platform/sdl/startup.h"

int main(int argc, char** argv) {
  RunModeGuardianIfStartedAsOne();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
