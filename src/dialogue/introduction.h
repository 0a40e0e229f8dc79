#pragma once
// The introduction screen that tells what the program does.

#include "toolkit/toolkit.h"

// Draws the introduction and returns after one key, whatever it is (ESC too).
void showIntroduction(Toolkit& tk);
