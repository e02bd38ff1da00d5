#include "screens/ModeDemo.h"

namespace {
const char kMenuBranch[] = "Menu";
const char kContinueBranch[] = "Continue";
}  // namespace

const char* const ModeDemo::MenuBranch = kMenuBranch;
const char* const ModeDemo::ContinueBranch = kContinueBranch;

ModeDemo::ModeDemo() : StandInScreen(MenuBranch) {}

int ModeDemo::s_demo = 0;

void ModeDemo::SetRandomDemo() {
    static int counter = -1;
    counter = (counter + 1) % 5;
    s_demo = counter + 1;
}
