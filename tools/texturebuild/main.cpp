// texturebuild OUTDIR: draws the scenes' textures (256 x 256, 8-bit, the game's palette) into
// OUTDIR, one BMP per texture name the models use. Everything is computed; nothing is random
// beyond a fixed hash, so every build writes the same bytes.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit/standard_output.h"
#include "tools/common/arguments.h"
#include "tools/texturebuild/image.h"

using namespace imagebuild;

namespace {

constexpr int N = 256;

using Shader = std::function<Rgb(int x, int y)>;

// Writes through the unchecked at(), so the image must be at least N by N. Passing x and y on to
// pick gives each pixel its own dither threshold.
void paint(Image& img, const Shader& s) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) img.at(x, y) = pick(s(x, y), x, y);
}

// Averages four octaves into [0, 1). The default 8 cells become 8, 16, 32 and 64 across the
// texture; 32 cells end at 256, one per pixel.
double grain(int x, int y, int seed, int cells = 8) { return fractal(x, y, N, cells, seed); }

// Windows of a facade: two rows and two columns per texture, each with frame, sill and panes.
// Returns true and sets c where (x, y) lies in a window.
bool window(int x, int y, Rgb& c) {
    // Wrapping at 128 repeats the window twice each way in 256 pixels. When the result is false, c
    // is left unset, so callers may read it only after true.
    int cx = x % 128, cy = y % 128;
    if (cx < 34 || cx >= 94 || cy < 24 || cy >= 100) return false;
    if (cx < 38 || cx >= 90 || cy < 28 || cy >= 96 || (cx >= 62 && cx < 66) || (cy >= 58 && cy < 62)) {
        c = {235, 235, 225};  // frame and mullions
        return true;
    }
    // Falls from 1.0 at the top of the glass (cy 28) to about 0.16 at cy 95. The diagonal streak,
    // 8 of every 40 pixels, adds 0.2, so the mix factor peaks at exactly 1.
    double sky = 1.0 - (cy - 28) / 80.0;
    c = mix(Rgb{40, 70, 110}, Rgb{150, 190, 230}, sky * 0.8 + 0.2 * ((cx + cy) % 40 < 8));
    return true;
}

Rgb brick(int x, int y) {
    // Bricks are 32 by 16 with the mortar in their first two columns and rows; odd rows shift by
    // 16, half a brick.
    int row = y / 16, off = (row % 2) * 16, bx = (x + off) % 32, by = y % 16;
    if (bx < 2 || by < 2) return scale(Rgb{185, 180, 165}, 0.9 + 0.2 * grain(x, y, 3));
    // The hash takes the brick's column and row, not the pixel, so one brick keeps one base shade
    // while grain varies inside it.
    double tone = 0.75 + 0.35 * hashNoise((x + off) / 32, row, 11) + 0.15 * grain(x, y, 4);
    return scale(Rgb{170, 75, 50}, tone);
}

Rgb plasterColour(int x, int y, Rgb base) { return scale(base, 0.88 + 0.18 * grain(x, y, 7, 16)); }

// The tests run from the outside in and the first match wins, so a new detail must stand before
// whatever it should cover.
Rgb door(int x, int y) {
    // A frame around a double door of panelled wood with a glass top and two handles.
    if (x < 20 || x >= 236 || y < 14) return plasterColour(x, y, {200, 190, 160});
    if (x < 28 || x >= 228 || y < 22) return {90, 60, 40};
    bool leftLeaf = x < 128;
    // Each leaf counts lx from its own left edge, 0 to 99, so both share the glass and panel tests
    // below.
    int lx = leftLeaf ? x - 28 : x - 128;
    if (lx > 96) return {60, 40, 25};
    if (y > 40 && y < 100 && lx > 14 && lx < 86) return mix(Rgb{90, 130, 170}, Rgb{200, 220, 240}, (y - 40) / 60.0);
    // Colours only a three-pixel outline of the lower panel; its inside falls through to the plain
    // wood.
    if (y > 120 && y < 230 && lx > 14 && lx < 86 && (lx < 18 || lx > 82 || y < 124 || y > 226)) return {110, 70, 40};
    // The leaves are not mirrored, so the handle needs a range per side: x 113 to 119 on the left
    // and 133 to 139 on the right, either side of the middle.
    if (y > 150 && y < 170 && ((leftLeaf && lx > 84 && lx < 92) || (!leftLeaf && lx > 4 && lx < 12))) return {230, 200, 80};
    // Dividing x by 3 but y by 40 stretches the noise into upright streaks. Period 86 is the
    // lattice count that 256 / 3 needs.
    return scale(Rgb{150, 95, 55}, 0.85 + 0.25 * noise(x / 3.0, y / 40.0, 86, 5));
}

const toolargs::Usage USAGE = {
    "texturebuild",
    "texturebuild OUTDIR\n",
    "Draws the scenes' textures (256 x 256, 8-bit, the game's palette) into the folder OUTDIR,\n"
    "one BMP per texture name the models use. Exit code 0 when all were written, 1 when one\n"
    "could not be, 2 for wrong arguments.\n",
};

}  // namespace

int main(int argc, char** argv) {
    checkStandardOutputAtExit(USAGE.program);
    toolargs::Arguments arguments(argc, argv, USAGE);
    const std::string dir = arguments.operands({"OUTDIR"})[0];
    // Each texture is listed first and drawn once all their names are known to be distinct files.
    struct Texture {
        std::string file;
        Shader shader;
        // Runs on the finished picture, for signs and arrows; it stays empty when make gets no
        // third argument, which the drawing loop tests before calling.
        std::function<void(Image&)> extra;
    };
    std::vector<Texture> textures;
    auto make = [&](const std::string& name, const Shader& s, const std::function<void(Image&)>& extra = {}) {
        textures.push_back({name + ".bmp", s, extra});
    };

    make("brick", [](int x, int y) { Rgb c; return window(x, y, c) ? c : brick(x, y); });
    make("facade", [](int x, int y) {
        Rgb c;
        if (window(x, y, c)) return c;
        // The sill starts at row 100, just where window() stops, and sticks out 4 pixels past the
        // frame on both sides.
        if (y % 128 >= 100 && y % 128 < 106 && x % 128 >= 30 && x % 128 < 98) return Rgb{240, 240, 230};
        return plasterColour(x, y, {215, 195, 150});
    });
    make("window", [](int x, int y) {
        int cx = x % 64, cy = y % 64;
        if (cx < 4 || cy < 4) return Rgb{70, 75, 85};
        double refl = std::fmod((x + 2 * y) / 90.0, 1.0);
        // The comparison counts as 0 or 1, so only the upper 40 rows of a pane get the reflection;
        // below them the factor stays at 0.3.
        return mix(Rgb{30, 70, 110}, Rgb{140, 180, 210}, 0.3 + 0.5 * refl * (cy < 40));
    });
    make("entrance", [](int x, int y) {
        if (y < 90) return plasterColour(x, y, {215, 195, 150});
        if (x < 40 || x >= 216) return plasterColour(x, y, {215, 195, 150});
        // Maps x 40 to 215 onto the door's 28 to 226, leaving out its side frames, and stretches y
        // 90 to 255 over its rows 0 to 254.
        return door(int(28 + (x - 40) * 200.0 / 176), int((y - 90) * 256.0 / 166));
    }, [](Image& img) {
        // A fixed position gives pick one threshold, so the panel is a flat colour without dither:
        // {30, 50, 120} yields levels 0, 1, 2 and index 78.
        img.fillRect(14, 22, 242, 68, pick({30, 50, 120}, 0, 0));
        drawBlockText(img, "UNIVERSIT@T", 128, 31, 3, 1.0, pick({250, 250, 250}, 0, 0));
    });
    make("door", door);
    // The street doors of the two houses, each with its sign above.
    for (const char* house : {"1", "2"}) {
        make(std::string("haus") + house, [](int x, int y) {
            if (y < 64) return plasterColour(x, y, {215, 195, 150});
            // Row 64 maps to door row 14, where the frame begins, so the door's own strip of
            // plaster is skipped.
            return door(x, 14 + (y - 64) * 242 / 192);
        }, [house](Image& img) {
            // The lambda runs after the loop has ended; the captured pointer still holds because
            // it points to a string literal.
            img.fillRect(40, 10, 216, 54, pick({30, 50, 120}, 0, 0));
            // Six characters at cell 5 take 6 * 30 - 5 = 175 pixels, which just fits the 176-pixel
            // panel; a longer text needs a smaller cell.
            drawBlockText(img, std::string("HAUS ") + house, 128, 15, 5, 1.0, pick({250, 250, 250}, 0, 0));
        });
    }
    make("lift", [](int x, int y) {
        if (x < 16 || x >= 240 || y < 20) return Rgb{120, 120, 125};
        if (x >= 126 && x < 130) return Rgb{30, 30, 30};
        double brushed = 0.8 + 0.2 * noise(x / 1.5, y / 60.0, 171, 9);
        return scale(Rgb{190, 195, 200}, brushed);
    }, [](Image& img) {
        // The lift's arrows above the doors.
        std::uint8_t lit = pick({255, 200, 0}, 0, 0);
        for (int i = 0; i < 8; ++i) {
            // Each row is 2 * i + 1 wide, 1 to 15 going down, so this arrow points up; the next
            // line counts the other way and points down.
            img.fillRect(112 - i, 4 + i, 113 + i, 5 + i, lit);
            img.fillRect(143 - (7 - i), 4 + i, 144 + (7 - i), 5 + i, lit);
        }
    });
    make("concrete", [](int x, int y) {
        double v = 0.8 + 0.25 * grain(x, y, 21, 16) - 0.15 * (y % 64 < 2);
        return scale(Rgb{165, 160, 150}, v);
    });
    make("stairs", [](int x, int y) {
        // Stone slabs with worn, lighter middles.
        if (x % 128 < 2 || y % 128 < 2) return Rgb{90, 85, 80};
        // A bell curve across the slab: 0.15 at its centre column 64, about 0.055 at 40 pixels to
        // either side.
        double wear = 0.15 * std::exp(-std::pow((x % 128 - 64) / 40.0, 2));
        return scale(Rgb{150, 140, 130}, 0.8 + wear + 0.3 * grain(x, y, 23, 16));
    });
    make("pavement", [](int x, int y) {
        if (x % 64 < 2 || y % 64 < 2) return Rgb{90, 90, 85};
        double slab = 0.85 + 0.2 * hashNoise(x / 64, y / 64, 31);
        return scale(Rgb{180, 175, 165}, slab * (0.9 + 0.15 * grain(x, y, 32, 16)));
    });
    make("asphalt", [](int x, int y) {
        double v = 0.6 + 0.5 * grain(x, y, 41, 32);
        // About 3 in 100 pixels pass the threshold and are brightened as loose grit.
        double speck = hashNoise(x, y, 42) > 0.97 ? 1.4 : 1.0;
        return scale(Rgb{75, 75, 80}, v * speck);
    });
    make("grass", [](int x, int y) {
        double v = grain(x, y, 51, 16);
        // Integer division gives three rows in a column the same value, which makes short upright
        // blades.
        double blade = hashNoise(x, y / 3, 52);
        return mix(Rgb{40, 110, 30}, Rgb{120, 190, 60}, 0.6 * v + 0.4 * blade);
    });
    make("roof", [](int x, int y) {
        double v = 0.7 + 0.4 * grain(x, y, 61, 32);
        return scale(Rgb{110, 95, 90}, v);
    });
    make("wood", [](int x, int y) {
        // Each 32-pixel plank gets its own offset, so the end joints fall at different heights.
        int plank = x / 32, offset = int(hashNoise(plank, 0, 71) * 256);
        if (x % 32 < 1 || (y + offset) % 256 < 1) return Rgb{70, 40, 20};
        double ring = 0.5 + 0.5 * std::sin((x % 32) * 0.6 + 6 * noise(x / 8.0, (y + offset) / 24.0, 32, 72));
        return mix(Rgb{150, 95, 50}, Rgb{205, 150, 90}, 0.5 * ring + 0.4 * hashNoise(plank, 1, 73));
    });
    make("plaster", [](int x, int y) { return plasterColour(x, y, {225, 220, 200}); });
    make("tiles", [](int x, int y) {
        if (x % 64 < 2 || y % 64 < 2) return Rgb{120, 120, 120};
        bool dark = ((x / 64) + (y / 64)) % 2;
        return scale(dark ? Rgb{150, 150, 170} : Rgb{235, 235, 230}, 0.93 + 0.1 * grain(x, y, 81, 16));
    });
    make("ceiling", [](int x, int y) {
        if (x % 128 < 3 || y % 128 < 3) return Rgb{170, 170, 170};
        if (x % 128 > 44 && x % 128 < 84 && y % 128 > 54 && y % 128 < 74) return Rgb{255, 255, 230};  // a lamp
        return scale(Rgb{235, 235, 230}, 0.94 + 0.08 * hashNoise(x, y, 91));
    });
    make("carpet", [](int x, int y) {
        // The sum of both distances from the cell centre is below 9, giving a diamond that reaches
        // 8 pixels each way.
        bool diamond = (std::abs(x % 32 - 16) + std::abs(y % 32 - 16)) < 9;
        Rgb base = diamond ? Rgb{200, 160, 60} : Rgb{130, 30, 40};
        return scale(base, 0.85 + 0.25 * hashNoise(x, y, 101));
    });
    make("wallpaper", [](int x, int y) {
        bool stripe = x % 32 < 12;
        Rgb base = stripe ? Rgb{200, 215, 190} : Rgb{230, 235, 215};
        if (y % 128 > 118) base = {150, 110, 70};  // a picture rail
        return scale(base, 0.95 + 0.08 * grain(x, y, 111, 16));
    });
    make("sky", [](int x, int y) {
        // Sky above the horizon (row 154), hills and haze below it.
        double hill = 148 + 12 * std::sin(x * 2 * 3.14159265 / 256) + 10 * noise(x / 32.0, 0, 8, 121);
        if (y > hill) return mix(Rgb{70, 110, 60}, Rgb{30, 50, 30}, std::fmin(1.0, (y - hill) / 60.0));
        // Doubling y squeezes the clouds to half their height.
        double cloud = fractal(x, y * 2, N, 4, 122);
        Rgb sky = mix(Rgb{40, 90, 200}, Rgb{170, 205, 240}, y / 154.0);
        // Noise up to 0.55 leaves clear sky; above that, 2.2 brings the cloud share close to 1 at
        // most.
        return mix(sky, Rgb{250, 250, 250}, std::fmax(0.0, cloud - 0.55) * 2.2);
    });
    make("skytop", [](int x, int y) {
        double cloud = fractal(x, y, N, 4, 131);
        return mix(Rgb{40, 90, 200}, Rgb{250, 250, 250}, std::fmax(0.0, cloud - 0.5) * 2.0);
    });
    std::vector<std::string> files;
    for (const Texture& texture : textures) files.push_back(texture.file);
    toolfiles::refuseOneFileTwiceIn(arguments, dir, files);
    for (const Texture& texture : textures) {
        Image img(N, N);
        // Sets every pixel, so it must come before extra, or the signs would be painted over.
        paint(img, texture.shader);
        if (texture.extra) texture.extra(img);
        writeBmp(img, dir + "/" + texture.file, USAGE.program);
    }
    // Reached only when every texture was written, since writeBmp ends the program on a failure.
    return 0;
}
