// Integers in the game's text files (levels, object sequences, controller recordings), read as
// C's "%i" reads them.
#pragma once

// The integer at the start of text: blanks skipped, an optional sign, then decimal,
// hexadecimal after 0x or octal after a leading 0. False, with value untouched, when nothing
// converts. end, when given, receives the first character after the number. The long form
// holds a value beyond long at the long limits, the int form one beyond int at the int limits.
bool ReadCInteger(const char* text, long& value, const char** end = nullptr);
bool ReadCInteger(const char* text, int& value, const char** end = nullptr);
