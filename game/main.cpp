// The game's entry: hand the framework the options and callbacks, run the start dialog, open
// the window, load the font, set up display and scene, open the intro screen, run the loop.
#include "game/display_setup.h"
#include "game/frame_drawing.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "game/key_handler.h"
#include "game/scene_setup.h"
#include "game/sound_numbers.h"
#include "game/world_update.h"
#include "platform/framework/framework.h"

int main(int /*argc*/, char** /*argv*/) {
    int windowed = 1;
    FrameworkModeInfo modeInfo = {};

    frameworkSetModeFilter(acceptMode);
    driverOptions.modeFlags = MODE_FLAG_8BIT;
    frameworkSetDriverOptions(&driverOptions);
    drawContextRef = frameworkInit("Orvan");
    if (!drawContextRef) MGL_reportFatalError(MGL_resultMessage(MGL_takeResult()));

    frameworkSetFrameCallback(drawFrame);
    frameworkSetLoopCallback(updateWorld);
    frameworkSetKeyDownHandler(onKeyDown);
    frameworkSetMouseDownHandler(onMouseDown);
    frameworkSetModeSwitchedCallback(onModeSwitched);
    frameworkSetActivateCallback(onActivate);
    frameworkSetSuspendCallback(onSuspend);

    if (!frameworkChooseMode(&modeInfo, &windowed)) {
        // Cancel ends the game at once; a dialog that could not be shown is a failure.
        const int result = MGL_takeResult();
        if (result != grOK) MGL_reportFatalError(MGL_resultMessage(result));
        return 0;
    }
    if (!frameworkSetMode(&modeInfo, windowed, 2, 1)) {
        MGL_reportFatalError(MGL_resultMessage(MGL_takeResult()));
    }

    gameFont = MGL_loadFontFile("Ncen22b.fnt");
    if (!gameFont) MGL_reportFatalError("Font not found!");
    if (!MGL_selectFont(gameFont)) MGL_reportFatalError("Couldn't use Font!");

    setUpDisplay();
    setUpScene();
    introScroller.openScroller("intro.qvd", &screenAnimation);
    soundManager.playSound(SOUND_GONG);

    resetFloatingPoint();
    frameworkRunMainLoop();
    return 0;
}
