// The game's global objects, built before main in the order of global_objects.cpp and
// destroyed in the reverse order at exit. Tools and unit tests get stand-alone versions from
// tools/common/standalone_objects.cpp.
#pragma once

#include "game/frame_ring.h"
#include "game/question_catalogue.h"
#include "game/sound_manager.h"
#include "game/text_scroller.h"

extern SoundManager soundManager;
extern TextScroller introScroller;
extern TextScroller extroScroller;
extern TextScroller gameOverScroller;
extern TextScroller secretScroller;
extern FrameRing screenAnimation;
extern FrameRing askAnimation;
extern FrameRing rightAnimation;
extern FrameRing wrongAnimation;
extern QuestionCatalogue questionCatalogue;
