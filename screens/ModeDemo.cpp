#include "screens/ModeDemo.h"

namespace {
const char kMenuBranch[] = "Menu";
const char kContinueBranch[] = "Continue";
}  // namespace

const char* const ModeDemo::MenuBranch = kMenuBranch;
const char* const ModeDemo::ContinueBranch = kContinueBranch;

ModeDemo::ModeDemo() : StandInScreen(MenuBranch) {}
