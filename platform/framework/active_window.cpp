/*
 * Holds one window handle, null until it is set, and hands it back on request.
 */
#include "platform/framework/active_window.h"

namespace {
HWND activeWindow = nullptr;
}  // namespace

HWND GetActiveWindow() { return activeWindow; }

void setActiveWindowHandle(HWND window) { activeWindow = window; }
