// The game window's handle, as the sound device's cooperative level asks for it.
#pragma once

struct WindowHandle;
using HWND = WindowHandle*;

// The game window whenever it exists, focused or not; null before it opens and after it closes.
HWND GetActiveWindow();

// Set by the back end when the game window opens (the window's handle) and closes (null).
void setActiveWindowHandle(HWND window);
