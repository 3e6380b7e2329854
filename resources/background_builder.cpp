// Builds the start dialog's background: an 8-bit 640 × 480 Windows BMP with its own palette, a
// dusk gradient with a floor grid, and the two buttons' captions painted where the buttons lie.
//   start_background OUTPUT.bmp
#include <cstdint>
#include <vector>

#include "platform/framework/dialog_font.h"
#include "platform/kit/standard_output.h"
#include "resources/start_dialog.h"
#include "tools/common/arguments.h"
#include "tools/common/output_file.h"

namespace {

using namespace start_dialog;

constexpr int GRADIENT_COLORS = 192;  // entries 0 to 191: the sky from top to horizon
constexpr int GRID_COLOR = 200;
constexpr int PANEL_COLOR = 201;
constexpr int PANEL_LIGHT = 202;
constexpr int PANEL_DARK = 203;
constexpr int HORIZON = 300;

struct Rgb {
    std::uint8_t red, green, blue;
};

std::vector<Rgb> makePalette() {
    std::vector<Rgb> palette(256, Rgb{0, 0, 0});
    for (int i = 0; i < GRADIENT_COLORS; ++i) {
        // From deep blue at the top to a warm violet at the horizon.
        palette[i] = {static_cast<std::uint8_t>(10 + i * 150 / GRADIENT_COLORS),
                      static_cast<std::uint8_t>(12 + i * 40 / GRADIENT_COLORS),
                      static_cast<std::uint8_t>(60 + i * 60 / GRADIENT_COLORS)};
    }
    palette[GRID_COLOR] = {230, 120, 40};
    palette[PANEL_COLOR] = {30, 40, 90};
    palette[PANEL_LIGHT] = {120, 140, 220};
    palette[PANEL_DARK] = {8, 10, 30};
    palette[SHADOW_COLOR] = {16, 16, 16};
    palette[TEXT_COLOR] = {255, 255, 255};
    return palette;
}

void paint(std::vector<std::uint8_t>& pixels) {
    for (int y = 0; y < HEIGHT; ++y) {
        const int sky = y < HORIZON ? y * GRADIENT_COLORS / HORIZON : GRADIENT_COLORS - 1;
        for (int x = 0; x < WIDTH; ++x) pixels[y * WIDTH + x] = static_cast<std::uint8_t>(sky);
    }
    // A floor grid running to the horizon: rows closer together with distance, rays from the
    // centre.
    for (int step = 1; step < 14; ++step) {
        const int y = HORIZON + (HEIGHT - HORIZON) * step * step / (14 * 14);
        for (int x = 0; x < WIDTH; ++x) pixels[y * WIDTH + x] = GRID_COLOR;
    }
    for (int ray = -24; ray <= 24; ++ray) {
        for (int y = HORIZON; y < HEIGHT; ++y) {
            const int x = WIDTH / 2 + ray * (y - HORIZON) * 2 / 5;
            if (x >= 0 && x < WIDTH) pixels[y * WIDTH + x] = GRID_COLOR;
        }
    }
    // The buttons: raised panels with their captions, centred.
    for (const Control& control : CONTROLS) {
        if (control.kind != ControlKind::Button) continue;
        for (int y = control.top; y < control.bottom; ++y) {
            for (int x = control.left; x < control.right; ++x) {
                const bool light = y < control.top + 2 || x < control.left + 2;
                const bool dark = y >= control.bottom - 2 || x >= control.right - 2;
                pixels[y * WIDTH + x] = dark ? PANEL_DARK : light ? PANEL_LIGHT : PANEL_COLOR;
            }
        }
        constexpr int scale = 2;
        const int x = (control.left + control.right - dialogTextWidth(control.text, scale)) / 2;
        const int y = (control.top + control.bottom) / 2 - 7 * scale / 2;
        drawDialogText(pixels.data(), WIDTH, HEIGHT, WIDTH, x + 1, y + 1, control.text,
                       SHADOW_COLOR, scale);
        drawDialogText(pixels.data(), WIDTH, HEIGHT, WIDTH, x, y, control.text, TEXT_COLOR,
                       scale);
    }
}

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, unsigned value) {
    put16(out, value & 0xffffu);
    put16(out, value >> 16);
}

// A bottom-up 8-bit BMP with a 256-entry palette.
std::vector<std::uint8_t> encodeBmp(const std::vector<std::uint8_t>& pixels,
                                    const std::vector<Rgb>& palette) {
    const unsigned dataOffset = 14 + 40 + 256 * 4;
    const unsigned imageSize = WIDTH * HEIGHT;  // 640 is a multiple of 4: no row padding
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, dataOffset + imageSize);
    put32(out, 0);
    put32(out, dataOffset);
    put32(out, 40);
    put32(out, WIDTH);
    put32(out, HEIGHT);
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);  // uncompressed
    put32(out, imageSize);
    put32(out, 2835);  // 72 dots an inch
    put32(out, 2835);
    put32(out, 256);
    put32(out, 0);
    for (const Rgb& colour : palette) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        out.push_back(0);
    }
    for (int y = HEIGHT - 1; y >= 0; --y) {
        out.insert(out.end(), pixels.begin() + y * WIDTH, pixels.begin() + (y + 1) * WIDTH);
    }
    return out;
}

const toolargs::Usage USAGE = {
    "start_background",
    "start_background OUTPUT.bmp\n",
    "Paints the start dialog's background into the file OUTPUT.bmp. Exit code 0 when it was\n"
    "written, 1 when it could not be, 2 for wrong arguments.\n",
};

}  // namespace

int main(int argc, char** argv) {
    checkStandardOutputAtExit(USAGE.program);
    const char* output = toolargs::Arguments(argc, argv, USAGE).operands({"OUTPUT.bmp"})[0];
    std::vector<std::uint8_t> pixels(WIDTH * HEIGHT);
    paint(pixels);
    toolfiles::writeFileOrExit(USAGE.program, output, encodeBmp(pixels, makePalette()));
    return 0;
}
