// The scene set-up, run once by main before the main loop.
#pragma once

void setUpScene();
