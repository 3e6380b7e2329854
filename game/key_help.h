// The key help screen: the game's keys and what they do, in German.
#pragma once

// Draws the key help's texts into the current surface in the current font, over whatever is
// there (the frame drawing puts the background bitmap first). Leaves the draw colour at 11,
// that of the 3D world's energy bar.
void drawKeyHelp();
