// bitmapbuild OUTDIR: draws the report card's paper (zeugnis.bmp, 640 x 480) and the 56 frames
// of the four animations (160 x 90, palette index 215 transparent) into OUTDIR.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/standard_output.h"
#include "tools/common/arguments.h"
#include "tools/texturebuild/image.h"

using namespace imagebuild;

namespace {

constexpr std::uint8_t kTransparent = 215;
constexpr double kPi = 3.14159265358979;

void disc(Image& img, double cx, double cy, double r, std::uint8_t c) {
    // The box is cut to whole pixels and widened by one on the far side; the distance test then
    // decides, so fractional centres work.
    for (int y = int(cy - r); y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r); x <= int(cx + r) + 1; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) img.set(x, y, c);
}

// A thick stroke from a to b, drawn up to the fraction `part` of its length.
void stroke(Image& img, double ax, double ay, double bx, double by, double r, double part, std::uint8_t c) {
    // Adding 1 keeps the divisor below from being zero and the discs less than a pixel apart: 29.7
    // pixels at part 0.3 give 9 steps.
    int steps = int(std::hypot(bx - ax, by - ay) * part) + 1;
    for (int i = 0; i <= steps; ++i) {
        double t = part * i / steps;
        disc(img, ax + (bx - ax) * t, ay + (by - ay) * t, r, c);
    }
}

Image paper() {
    Image img(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            double fibre = 0.96 + 0.04 * fractal(x, y, 640, 10, 7);
            img.at(x, y) = pick(scale(Rgb{255, 250, 215}, fibre), x, y);
        }
    // A double frame and a faint guilloche band at the top, kept away from the texts' places.
    std::uint8_t line = pick({150, 130, 90}, 0, 0);
    for (int k = 0; k < 2; ++k) {
        int m = 8 + 6 * k;
        img.fillRect(m, m, 640 - m, m + 1, line);
        img.fillRect(m, 480 - m - 1, 640 - m, 480 - m, line);
        img.fillRect(m, m, m + 1, 480 - m, line);
        img.fillRect(640 - m - 1, m, 640 - m, 480 - m, line);
    }
    std::uint8_t wave = pick({230, 215, 170}, 0, 0);
    // Three sine lines about a third of a period apart, none more than 4 rows from row 64.
    for (int x = 20; x < 620; ++x)
        for (int k = 0; k < 3; ++k) img.set(x, 64 + int(4 * std::sin(x / 9.0 + k * 2.1)), wave);
    return img;
}

Image frame() { return Image(160, 90, kTransparent); }

Image logo(int k) {
    Image img = frame();
    // Fourteen frames make one full turn, so frame 13 leads back into frame 0. The cosine narrows
    // the word and flattens the orbit; it is negative for k = 4 to 10, where the word takes its
    // back colour.
    double a = 2 * kPi * k / 14, c = std::cos(a);
    bool front = c >= 0;
    std::uint8_t ink = front ? paletteIndex(0, 1, 4) : paletteIndex(1, 1, 2);
    std::uint8_t ring = paletteIndex(5, 3, 0);
    // An orbit around the word, and the word itself turning about its vertical axis.
    for (int i = 0; i < 360; ++i) {
        double t = i * kPi / 180;
        img.set(int(80 + 76 * std::cos(t)), int(46 + 20 * std::sin(t) * c), ring);
    }
    drawBlockText(img, "ORVAN", 80, 29, 5, c, ink);
    // Uses the ring's own formula a quarter turn ahead of a, so the ball sits on the orbit; drawn
    // last, it covers the word.
    disc(img, 80 + 76 * std::cos(a + kPi / 2), 46 + 20 * std::sin(a + kPi / 2) * c, 4, ring);
    return img;
}

Image question(int k) {
    Image img = frame();
    // The absolute value turns one sine period into two hops, touching down at k = 0 and 7.
    double bounce = std::fabs(std::sin(2 * kPi * k / 14)) * 12;
    std::uint8_t colours[] = {paletteIndex(5, 4, 0), paletteIndex(5, 5, 0), paletteIndex(5, 3, 0)};
    drawBlockText(img, "?", 80, int(16 - bounce + 12), 9, 1.0, colours[k % 3]);
    return img;
}

Image tick(int k) {
    Image img = frame();
    double part = std::fmin(1.0, (k + 1) / 10.0);
    std::uint8_t green = paletteIndex(0, 4, 0);
    // The short stroke takes the first third of part, the long one the rest: k = 2 gives 0.9 and
    // 0, k = 3 gives 1 and 0.1. From k = 9 on the tick is complete and holds still.
    double first = std::fmin(1.0, part * 3), second = std::fmax(0.0, (part - 1.0 / 3) * 1.5);
    stroke(img, 50, 48, 70, 70, 6, first, green);
    // Even at part 0 stroke() sets a disc at its start, which would show the corner before the
    // first stroke arrives there.
    if (second > 0) stroke(img, 70, 70, 112, 16, 6, second, green);
    return img;
}

Image cross(int k) {
    Image img = frame();
    // Full size is reached at k = 7; from k = 8 the cross only shakes sideways, by up to 3 pixels.
    double grow = std::fmin(1.0, (k + 1) / 8.0), wobble = k >= 8 ? 3 * std::sin(k * 1.7) : 0;
    std::uint8_t red = paletteIndex(5, 0, 0);
    double r = 32 * grow;
    stroke(img, 80 - r + wobble, 45 - r, 80 + r + wobble, 45 + r, 6, 1, red);
    stroke(img, 80 + r + wobble, 45 - r, 80 - r + wobble, 45 + r, 6, 1, red);
    return img;
}

const toolargs::Usage USAGE = {
    "bitmapbuild",
    "bitmapbuild OUTDIR\n",
    "Draws the report card's paper (zeugnis.bmp) and the 56 frames of the four animations into\n"
    "the folder OUTDIR. Exit code 0 when all were written, 1 when one could not be, 2 for wrong\n"
    "arguments.\n",
};

void write(const Image& img, const std::string& path) { writeBmp(img, path, USAGE.program); }

}  // namespace

int main(int argc, char** argv) {
    // Comes before the operands are read, because --help prints and exits from inside that call.
    checkStandardOutputAtExit(USAGE.program);
    toolargs::Arguments arguments(argc, argv, USAGE);
    const std::string dir = arguments.operands({"OUTDIR"})[0];
    // Holds functions, not images: nothing is drawn until the names have been checked, and then
    // one picture at a time.
    std::vector<std::pair<std::string, std::function<Image()>>> pictures = {{"zeugnis.bmp", paper}};
    for (int k = 0; k < 14; ++k) {
        std::string n = std::to_string(k + 1) + ".bmp";
        // k is captured by value since the functions run after this loop has ended.
        pictures.push_back({"orvan" + n, [k] { return logo(k); }});
        pictures.push_back({"f" + n, [k] { return question(k); }});
        pictures.push_back({"s" + n, [k] { return tick(k); }});
        pictures.push_back({"w" + n, [k] { return cross(k); }});
    }
    std::vector<std::string> files;
    for (const auto& [name, draw] : pictures) files.push_back(name);
    toolfiles::refuseOneFileTwiceIn(arguments, dir, files);
    for (const auto& [name, draw] : pictures) write(draw(), dir + "/" + name);
    return 0;
}
