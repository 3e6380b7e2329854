// The game's texts are Windows-1252; SDL's message boxes and the player's terminal read UTF-8.
#pragma once

#include <string>

// The text in UTF-8. A byte that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// becomes U+FFFD, so the result is always valid UTF-8.
std::string utf8FromWindows1252(const char* text);
