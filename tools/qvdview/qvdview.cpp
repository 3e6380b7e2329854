// qvdview: draws model files as one frame of the 3D world and writes the frame and the depth
// buffer.
//
//   qvdview [--turn A] [--tilt P] [--view m00 m01 ... m22] --eye X Y Z [--out FRAME.png]
//           [--depth DEPTH.bin] MODEL [--at X Y Z] [--orientation m00 ... m22] [MODEL ...]
//
// The frame, depth and span buffers are cleared as at the start of a world frame; then each
// model is drawn in the order given, at its placement (the identity and the origin unless --at
// and --orientation follow it), from the eye through the view matrix: the one given with
// --view, or the viewer's start orientation turned by A and tilted by P degrees as the viewer's
// turn and the tilt keys do. The frame is written as an 8-bit indexed PNG in the game's palette
// (pixel values are palette indices), the depth buffer as 640 × 480 little-endian floats (1/z),
// and the most span records that one row used is printed.
//
// Models are read as the game reads them: their textures are looked up from the working folder
// (and BITMAPS/, MGL_ROOT), and each read rewrites the model dumps there. Exit code 2 for wrong
// arguments or a model that did not load, is not a regular file or is larger than any model, as
// qvdcheck and qvdwalk, and for an output that is the same file as a model or as the other
// output; 1 for a fatal error of the reader or a file that cannot be written (each is written
// whole or not at all: platform/kit/whole_file.h).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/angles.h"
#include "engine/mat3.h"
#include "engine/object3d.h"
#include "engine/span_buffer.h"
#include "engine/texture_manager.h"
#include "engine/vec3.h"
#include "game/globals.h"
#include "platform/kit/mgl.h"
#include "platform/kit/png_writer.h"
#include "platform/kit/standard_output.h"
#include "tools/common/arguments.h"
#include "tools/common/model_file.h"
#include "tools/common/output_file.h"
#include "tools/qvdview/scene_frame.h"

namespace {

struct ModelArgument {
    std::string file;
    Mat3 orientation{1, 0, 0, 0, 1, 0, 0, 0, 1};
    Vec3 position;
};

struct Options {
    int turn = 0;
    int tilt = 0;
    bool hasView = false;
    Mat3 view;
    bool hasEye = false;
    Vec3 eye;
    std::string out;
    std::string depth;
    std::vector<ModelArgument> models;
};

const toolargs::Usage USAGE = {
    "qvdview",
    "qvdview [--turn A] [--tilt P] [--view m00 m01 ... m22] --eye X Y Z\n"
    "               [--out FRAME.png] [--depth DEPTH.bin]\n"
    "               MODEL [--at X Y Z] [--orientation m00 ... m22] [MODEL ...]\n",
    "Draws each MODEL, at its place and orientation, as one frame of the 3D world seen from the\n"
    "eye through the view matrix (or the start view turned by A and tilted by P whole degrees),\n"
    "writes the frame as an indexed PNG and the depth buffer as 640 x 480 little-endian floats,\n"
    "and prints the most span records one row used. Exit code 0 when all went well, 2 for wrong\n"
    "arguments or a MODEL that did not load, 1 for a fatal error or a file not written.\n",
};

// A matrix whose rows span no volume (a row that is nought or a combination of the others, to
// within float precision) flattens the world onto a plane or a point: nothing to look at.
bool degenerate(const float (&m)[9]) {
    const double determinant = double(m[0]) * (double(m[4]) * m[8] - double(m[5]) * m[7]) -
                               double(m[1]) * (double(m[3]) * m[8] - double(m[5]) * m[6]) +
                               double(m[2]) * (double(m[3]) * m[7] - double(m[4]) * m[6]);
    double rowLengths = 1.0;
    for (int r = 0; r < 3; ++r)
        rowLengths *= std::sqrt(double(m[3 * r]) * m[3 * r] + double(m[3 * r + 1]) * m[3 * r + 1] +
                                double(m[3 * r + 2]) * m[3 * r + 2]);
    return !(std::fabs(determinant) > 1e-6 * rowLengths);
}

// The nine numbers after option, as a matrix that is not degenerate.
Mat3 readMatrix(toolargs::Arguments& arguments, const char* option) {
    float m[9];
    arguments.reals(option, m, 9);
    if (degenerate(m))
        arguments.fail(std::string(option) + " is degenerate: its rows span no volume");
    return Mat3(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

Vec3 readVector(toolargs::Arguments& arguments, const char* option) {
    float v[3];
    arguments.reals(option, v, 3);
    return Vec3(v[0], v[1], v[2]);
}

Options parse(int argc, char** argv) {
    toolargs::Arguments arguments(argc, argv, USAGE);
    Options o;
    while (!arguments.done()) {
        const std::string a = arguments.next();
        if (a == "--turn" || a == "--tilt") {
            (a == "--turn" ? o.turn : o.tilt) = arguments.integer(a.c_str(), -359, 359, "whole degrees");
        } else if (a == "--view") {
            o.view = readMatrix(arguments, "--view");
            o.hasView = true;
        } else if (a == "--eye") {
            o.eye = readVector(arguments, "--eye");
            o.hasEye = true;
        } else if (a == "--out" || a == "--depth") {
            (a == "--out" ? o.out : o.depth) = arguments.fileName(a.c_str());
        } else if (a == "--at" || a == "--orientation") {
            if (o.models.empty()) arguments.fail(a + " must follow a MODEL");
            if (a == "--at") o.models.back().position = readVector(arguments, "--at");
            else o.models.back().orientation = readMatrix(arguments, "--orientation");
        } else if (toolargs::Arguments::isOption(a.c_str())) {
            arguments.unknownOption(a.c_str());
        } else {
            ModelArgument model;
            model.file = arguments.operand(a.c_str(), "MODEL");
            o.models.push_back(model);
        }
    }
    if (!o.hasEye) arguments.fail("--eye is required");
    if (o.models.empty()) arguments.fail("no MODEL given");
    if (o.hasView && (o.turn != 0 || o.tilt != 0))
        arguments.fail("--view and --turn/--tilt exclude each other");
    std::vector<toolfiles::NamedFile> outputs, inputs;
    if (!o.out.empty()) outputs.push_back({o.out, "--out " + toolargs::quoted(o.out)});
    if (!o.depth.empty()) outputs.push_back({o.depth, "--depth " + toolargs::quoted(o.depth)});
    for (const ModelArgument& m : o.models) inputs.push_back({m.file, "MODEL " + toolargs::quoted(m.file)});
    toolfiles::refuseOneFileTwice(arguments, outputs, inputs);
    return o;
}

// The model's name in the store: its file name without folders and extension.
std::string modelName(const std::string& file) {
    std::string name = file.substr(file.find_last_of('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name.substr(0, MAX_MODEL_NAME);
}

// The depth buffer as little-endian floats, row by row.
std::vector<std::uint8_t> depthBytes() {
    std::vector<std::uint8_t> bytes(4u * 640u * 480u);
    for (int i = 0; i < 640 * 480; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &zBuffer[i], 4);
        for (int b = 0; b < 4; ++b) bytes[4u * i + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    checkStandardOutputAtExit(USAGE.program);
    const Options o = parse(argc, argv);
    for (const ModelArgument& m : o.models) toolargs::refuseUnreadableModel(USAGE.program, m.file.c_str());
    fillAngleTables();

    MGL_dc* dc = MGL_createMemoryDC(640, 480);
    if (dc == nullptr) {
        std::fprintf(stderr, "qvdview: no memory for the frame\n");
        return 1;
    }
    MGL_makeCurrentDC(dc);
    frameBuffer = dc->surface;

    TextureManager textures(TEXTURE_LIST_CAPACITY);
    std::vector<std::unique_ptr<Object3D>> models;
    for (const ModelArgument& m : o.models) {
        models.push_back(std::make_unique<Object3D>(modelName(m.file).c_str(), m.file.c_str(),
                                                    m.orientation, m.position, &textures, 0, -1,
                                                    Vec3(), Vec3()));
        if (models.back()->loadFailed != 0) {
            std::fprintf(stderr, "qvdview: cannot read the model file %s\n",
                         toolargs::shownName(m.file).c_str());
            return 2;
        }
    }

    Mat3 view = o.view;
    if (!o.hasView) {
        view = baseMatrix;
        turnOrientation(view, o.turn, 0);
        view.pitch(o.tilt);
    }

    clearWorldFrame();
    for (std::size_t i = 0; i < models.size(); ++i)
        models[i]->drawAt(&view, &o.eye, &o.models[i].orientation, &o.models[i].position);

    if (!o.out.empty()) {
        MGL_PaletteEntry palette[256];
        fillGamePalette(palette);
        if (!writeIndexedPng(o.out.c_str(), frameBuffer, 640, 480, dc->bytesPerLine, palette))
            toolfiles::cannotWrite(USAGE.program, o.out);
    }
    if (!o.depth.empty()) toolfiles::writeFileOrExit(USAGE.program, o.depth, depthBytes());
    int most = 0;
    int row = 0;
    for (int y = 0; y < 480; ++y)
        if (usedSpanRecords[y] > most) {
            most = usedSpanRecords[y];
            row = y;
        }
    std::printf("most span records in one row: %d of %d (row %d)\n", most, SPAN_RECORDS_PER_ROW, row);
    frameBuffer = nullptr;
    MGL_makeCurrentDC(nullptr);
    MGL_destroyDC(dc);
    return 0;
}
