// The scene set-up, run once by main before the main loop: angle and jump tables, timer, the
// nine models, the placed objects and the player, doors, the viewer's start, the sounds and
// the background bitmap.
#pragma once

void setUpScene();

// Pieces of the set-up, run by setUpScene in this order.
// inverseBaseMatrix = the inverse of baseMatrix ("NO INVERSE POSSIBLE!" when it has none).
void invertBaseMatrix();
// The four jump paths and the four tilt and roll tables; the angle tables must be filled.
void buildJumpTables();
