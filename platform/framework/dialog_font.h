// The start dialog's own small font: 5 × 9 dots a character (two rows below the base line),
// enough for the dialog's texts and the captions painted into its background. Dots are drawn
// as squares of scale × scale pixels; a character it lacks is drawn as a box.
#pragma once

#include <cstdint>

// Width in pixels of the text at the given scale (6 dots a character, with its gap).
int dialogTextWidth(const char* text, int scale);
// Paints the text's dots in colour with its top-left corner at (x, y), clipped to the picture.
void drawDialogText(std::uint8_t* pixels, int width, int height, int bytesPerLine, int x, int y,
                    const char* text, std::uint8_t color, int scale);
