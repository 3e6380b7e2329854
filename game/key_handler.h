// The key-down handler: the game-mode state machine.
#pragma once

#include "platform/framework/framework.h"

void onKeyDown(MGL_EventRecord* event);
