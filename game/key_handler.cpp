// For now only Esc does something: it ends the game.
#include "game/key_handler.h"

namespace {
constexpr int SCAN_ESC = 0x01;
}  // namespace

void onKeyDown(MGL_EventRecord* event) {
    if (eventScanCode(*event) == SCAN_ESC) frameworkQuit();
}
