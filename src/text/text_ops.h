#pragma once
// Trimming blanks, as the command line does. Text is bytes 0-255; a blank is any
// byte 0-32.

#include <string>

// Removes the blanks at both ends of text.
void trimBlanks(std::string& text);
