// The text screens' logo animation (screenAnimation) lent a ring of test frames while the
// object lives, so that a test sees which logo a screen opens with: the stand-alone animation
// has no frames. A screen still showing one of them afterwards is left without a logo.
#pragma once

#include "game/global_objects.h"
#include "tests/quiz/quiz_fixtures.h"

class LentLogo {
public:
    LentLogo() {
        screenAnimation.head = frames_.node(0);
        screenAnimation.last = frames_.node(13);
    }
    ~LentLogo() {
        screenAnimation.head = nullptr;
        screenAnimation.last = nullptr;
        for (TextScroller* screen :
             {&introScroller, &extroScroller, &gameOverScroller, &secretScroller}) {
            for (int i = 0; i < 14; ++i) {
                if (screen->currentFrame == frames_.node(i)) screen->currentFrame = nullptr;
            }
        }
    }
    LentLogo(const LentLogo&) = delete;
    LentLogo& operator=(const LentLogo&) = delete;

    FrameNode* first() { return frames_.node(0); }

private:
    TestRing frames_{14, 20};
};
