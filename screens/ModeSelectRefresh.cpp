#include "screens/ModeSelectRefresh.h"

ModeSelectRefresh::ModeSelectRefresh() : StandInScreen(nullptr) {}
