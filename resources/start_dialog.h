// The start dialog's template (dialog 1000): a pop-up of 640 × 480 pixels without caption,
// filled by its background bitmap (resource 111), with the game's name, its makers' line and
// two buttons that nothing paints, so the captions painted into the bitmap beneath them show.
// The framework's mode and driver controls are in the template but hidden. Rectangles are in
// pixels of the dialog's client area, right and bottom exclusive.
#pragma once

namespace start_dialog {

constexpr int DIALOG_ID = 1000;
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// Resource 111, built into the game folder by resources/background_builder.cpp.
constexpr int BACKGROUND_ID = 111;
constexpr const char* BACKGROUND_FILE = "startdlg.bmp";

// Palette entries of the background that the dialog's own texts use.
constexpr int TEXT_COLOR = 255;     // white
constexpr int SHADOW_COLOR = 254;   // near black

constexpr int BUTTON_START = 1;
constexpr int BUTTON_CANCEL = 2;
constexpr int CHECK_START_WINDOWED = 117;

enum class ControlKind { Bitmap, Static, Button, List, Check, Combo };

struct Control {
    int id;
    ControlKind kind;
    int left, top, right, bottom;
    const char* text;
    bool visible;
    int textScale;  // static texts: pixel size of one dot of the dialog font
};

constexpr Control CONTROLS[] = {
    {BACKGROUND_ID, ControlKind::Bitmap, 0, 0, 640, 480, "", true, 0},
    {1001, ControlKind::Static, 48, 40, 600, 96, "Orvan", true, 7},
    {1002, ControlKind::Static, 52, 112, 600, 136, "The Orvan Development Group", true, 3},
    {BUTTON_START, ControlKind::Button, 40, 380, 300, 436, "Auf geht's ...", true, 0},
    {BUTTON_CANCEL, ControlKind::Button, 340, 380, 600, 436, "Lieber doch nicht ...", true, 0},
    // The framework's own controls, hidden: the mode list, colour depths, drivers, OpenGL and
    // window options.
    {100, ControlKind::List, 20, 150, 220, 300, "", false, 0},
    {101, ControlKind::Check, 240, 150, 400, 166, "2x2 stretch", false, 0},
    {102, ControlKind::Check, 240, 170, 400, 186, "8 bit", false, 0},
    {103, ControlKind::Check, 240, 190, 400, 206, "15 bit", false, 0},
    {104, ControlKind::Check, 240, 210, 400, 226, "16 bit", false, 0},
    {105, ControlKind::Check, 240, 230, 400, 246, "24 bit", false, 0},
    {106, ControlKind::Check, 240, 250, 400, 266, "32 bit", false, 0},
    {109, ControlKind::Check, 420, 150, 620, 166, "WinDirect", false, 0},
    {110, ControlKind::Check, 420, 170, 620, 186, "DirectDraw", false, 0},
    {111, ControlKind::Check, 420, 190, 620, 206, "VGA", false, 0},
    {112, ControlKind::Check, 420, 210, 620, 226, "VGA mode X", false, 0},
    {113, ControlKind::Check, 420, 230, 620, 246, "VBE 2.0 linear", false, 0},
    {114, ControlKind::Check, 420, 250, 620, 266, "Linear accelerated", false, 0},
    {115, ControlKind::Check, 420, 270, 620, 286, "VBE/AF", false, 0},
    {116, ControlKind::Check, 420, 290, 620, 306, "Full-screen DIB", false, 0},
    {CHECK_START_WINDOWED, ControlKind::Check, 240, 290, 400, 306, "Start windowed", false, 0},
    {121, ControlKind::Check, 20, 310, 220, 326, "OpenGL", false, 0},
    {122, ControlKind::Combo, 20, 330, 220, 346, "OpenGL type", false, 0},
    {123, ControlKind::Check, 240, 310, 400, 326, "Full screen", false, 0},
};

constexpr const Control* findControl(int id) {
    for (const Control& control : CONTROLS) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

}  // namespace start_dialog
