/*
 * Holds the start dialog's outcome and draws its picture into a buffer the caller supplies. Clicks
 * and keys both become button presses, and press() alone settles the outcome. The constructor
 * chooses between the background bitmap and a plain fallback; compose() follows that choice, so
 * its pixels belong with the palette set up there.
 */
#include "platform/framework/start_dialog.h"

#include <cstring>
#include <utility>

#include "platform/framework/dialog_font.h"
#include "resources/start_dialog.h"

namespace {
constexpr int SCAN_ESC = 0x01;
constexpr int SCAN_ENTER = 0x1c;
}  // namespace

StartDialog::StartDialog(std::vector<FrameworkModeInfo> modes, int windowed)
    : modes_(std::move(modes)), windowed_(windowed) {
    // Keep the kit's result code as it was: a missing background is no failure of the game's.
    const int previous = MGL_takeResult();
    background_ = MGL_loadBitmapFile(start_dialog::BACKGROUND_FILE, 1);
    MGL_takeResult();
    MGL_setResult(previous);
    // compose() copies WIDTH bytes from each of HEIGHT rows and the palette comes from pal, so a
    // bitmap of another size or without a palette is dropped for the fallback.
    if (background_ && (background_->width != start_dialog::WIDTH ||
                        background_->height != start_dialog::HEIGHT || !background_->pal)) {
        MGL_freeBitmap(background_);
        background_ = nullptr;
    }
    if (background_) {
        std::memcpy(palette_, background_->pal, sizeof palette_);
    } else {
        palette_[start_dialog::TEXT_COLOR] = {255, 255, 255, 0};
        palette_[start_dialog::SHADOW_COLOR] = {16, 16, 16, 0};
        palette_[1] = {96, 40, 24, 0};  // the fallback's background, dark blue
    }
}

StartDialog::~StartDialog() {
    if (background_) MGL_freeBitmap(background_);
}

void StartDialog::press(int buttonId) {
    // The first accepted press is final.
    if (ended_) return;
    // With no modes start is ignored, so a result of 1 guarantees that chosenMode() has an entry
    // to return.
    if (buttonId == start_dialog::BUTTON_START && !modes_.empty()) {
        ended_ = true;
        result_ = 1;
    } else if (buttonId == start_dialog::BUTTON_CANCEL) {
        ended_ = true;
        result_ = 0;
    }
}

void StartDialog::click(int x, int y) {
    for (const start_dialog::Control& control : start_dialog::CONTROLS) {
        if (control.kind != start_dialog::ControlKind::Button || !control.visible) continue;
        // The right and bottom edges lie outside: a button from 10 to 20 takes x from 10 to 19.
        if (x >= control.left && x < control.right && y >= control.top && y < control.bottom) {
            press(control.id);
            return;
        }
    }
}

void StartDialog::key(int scanCode) {
    if (scanCode == SCAN_ENTER) press(start_dialog::BUTTON_START);
    if (scanCode == SCAN_ESC) press(start_dialog::BUTTON_CANCEL);
}

void StartDialog::compose(std::uint8_t* pixels) const {
    using namespace start_dialog;
    if (background_) {
        for (int y = 0; y < HEIGHT; ++y) {
            // The bitmap's rows are bytesPerLine apart, the picture's exactly WIDTH.
            std::memcpy(pixels + y * WIDTH, background_->surface + y * background_->bytesPerLine,
                        WIDTH);
        }
    } else {
        std::memset(pixels, 1, WIDTH * HEIGHT);
    }
    for (const Control& control : CONTROLS) {
        if (!control.visible) continue;
        const bool paintedCaption = control.kind == ControlKind::Button && !background_;
        if (control.kind == ControlKind::Static || paintedCaption) {
            const int scale = control.textScale > 0 ? control.textScale : 3;
            // The shadow is drawn first, scale pixels right and down, so that the text lies over
            // it.
            drawDialogText(pixels, WIDTH, HEIGHT, WIDTH, control.left + scale, control.top + scale,
                           control.text, SHADOW_COLOR, scale);
            drawDialogText(pixels, WIDTH, HEIGHT, WIDTH, control.left, control.top, control.text,
                           TEXT_COLOR, scale);
        }
    }
}
