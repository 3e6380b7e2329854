// For now the scene set-up only prepares the timer and the frame size; no scene is loaded.
#include "game/scene_setup.h"

#include "game/globals.h"
#include "platform/framework/interval_timer.h"
#include "platform/kit/mgl.h"

void setUpScene() {
    calibrateTimer();
    pixelCount = screenWidth * screenHeight;
    frameWordCount = pixelCount / 4;
    frameBuffer = (*drawContextRef)->surface;
}
