// The start dialog's behaviour, whatever shows it: the mode list, the two buttons, Enter and
// Esc, and the picture it shows (its background bitmap with the dialog's texts over it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/framework/framework.h"

class StartDialog {
public:
    // modes: the mode list after the filter; windowed: the preset of "Start windowed".
    StartDialog(std::vector<FrameworkModeInfo> modes, int windowed);
    ~StartDialog();
    StartDialog(const StartDialog&) = delete;
    StartDialog& operator=(const StartDialog&) = delete;

    // Button 1 (start) ends the dialog with 1 unless the mode list is empty; button 2 (cancel)
    // ends it with 0; other ids do nothing.
    void press(int buttonId);
    // A mouse click at (x, y) of the dialog presses the button under it.
    void click(int x, int y);
    // A key by set-1 make code: Enter presses button 1, Esc button 2.
    void key(int scanCode);

    bool ended() const { return ended_; }
    int result() const { return result_; }
    // The first entry of the mode list, taken by the start button.
    const FrameworkModeInfo& chosenMode() const { return modes_.front(); }
    int windowed() const { return windowed_; }
    int modeCount() const { return static_cast<int>(modes_.size()); }

    // The dialog's picture, 640 × 480 bytes, and the palette to show it through (the
    // background's own; without a background file a plain one with the captions painted).
    void compose(std::uint8_t* pixels) const;
    const MGL_PaletteEntry* palette() const { return palette_; }

private:
    std::vector<FrameworkModeInfo> modes_;
    int windowed_;
    bool ended_ = false;
    int result_ = 0;
    MGL_Bitmap* background_ = nullptr;
    MGL_PaletteEntry palette_[256] = {};
};
