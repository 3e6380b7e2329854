#include "game/text_scroller.h"

TextScroller::TextScroller(std::uint32_t /*stepMicroseconds*/, int /*framesEvery*/,
                           int /*kind*/) {}

int TextScroller::openScroller(const char* /*fileName*/, FrameRing* /*animation*/) { return 0; }
