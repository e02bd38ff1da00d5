/*
 * Reduces the C library's rand() to a range, avoiding a zero divisor.
 */
#include "app/Maths.h"

#include <cstdlib>

int Random(int n) { return n > 0 ? std::rand() % n : 0; }
