// The frame callback: draws one frame of the current game mode and shows it.
#pragma once

void drawFrame();
