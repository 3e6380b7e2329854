// Palette indices that the game uses by name: entries of the colour cube that the display
// set-up loads (index 36·b + 6·g + r, steps of 51).
#pragma once

constexpr int NORMAL_COLOUR = 11;       // red: the world's drawing colour, energy bar, shot beam
constexpr int TEXT_COLOUR = 109;        // texts of the quiz, report card, key help, text screens
constexpr int PROMPT_COLOUR = 128;      // the prompts at the foot of those screens
constexpr int TRANSPARENT_COLOUR = 215; // white: what the animation frames leave out
