// For now a frame is the cleared back buffer, shown with a wait for the retrace.
#include "game/frame_drawing.h"

#include <cstring>

#include "game/globals.h"
#include "platform/framework/framework.h"

void drawFrame() {
    std::memset(frameBuffer, 0, static_cast<std::size_t>(pixelCount));
    frameworkSwapBuffers(1);
}
