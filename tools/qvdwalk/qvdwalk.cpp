// qvdwalk: walks a model by hand, as the game's viewer walks its world.
//
//   qvdwalk [--cell N] MODEL < COMMANDS
//
// Loads MODEL as the world (a collision grid of cell size N, 40 by default), then reads one
// command a line from its input and, after each, prints the eye position, the pitch, the energy
// and the numbers of the sounds the move played:
//   at X Y Z         put the eye there
//   forward D        moveForward(D)
//   strafe D         strafe(D)
//   turn A           turn by A degrees about the vertical axis
//   tilt A           tilt the view by A degrees (the pitch changes by A)
//   step X Y Z LEFT  step by (X, Y, Z) in the viewer's axes with LEFT steps of a jump left
//   health N         set the energy
// X, Y, Z and D are finite reals, A whole degrees from -359 to 359, LEFT a whole number from 0
// to 8 and N one from 0 to 100, each read as the tools read their arguments; a command takes
// exactly its values. Lines that are empty or begin with '#' are skipped. The viewer starts at
// the model's own start position (0, 0, 0 here) with the game's base orientation, pitch 0 and
// energy 100. Exit code 0 at the end of the input; 1 for a line that is not a command (an
// unknown command, a missing, wrong or extra value) or is longer than 1000 characters, with
// its line number, and for an input that cannot be read (a folder, a closed descriptor); 2 for wrong arguments or a model that did not load, is not a regular file or
// is larger than any model; a fatal error of the reader (a missing texture file, a full grid
// cell) prints its message and ends with 1.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/angles.h"
#include "engine/collision_grid.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "engine/texture_manager.h"
#include "engine/viewer.h"
#include "game/globals.h"
#include "platform/kit/shown_text.h"
#include "platform/kit/standard_output.h"
#include "tools/common/arguments.h"
#include "tools/common/model_file.h"
#include "tools/common/sound_recorder.h"

namespace {

const toolargs::Usage USAGE = {
    "qvdwalk",
    "qvdwalk [--cell N] MODEL < COMMANDS\n",
    "Loads MODEL as the world, with a collision grid of cells of N units (40 by default), and\n"
    "moves the game's viewer through it by the commands it reads, one a line:\n"
    "  at X Y Z, forward D, strafe D, turn A, tilt A, step X Y Z LEFT, health N\n"
    "X Y Z D are finite reals, A whole degrees from -359 to 359, LEFT from 0 to 8, N from 0 to\n"
    "100. After each it prints the eye, the pitch, the energy and the sounds played. Exit code\n"
    "0 at the end of the input, 1 for a line that is not a command or is longer than 1000\n"
    "characters or for an input that cannot be read, 2 for wrong arguments or a MODEL that did\n"
    "not load.\n",
};

void report(const std::vector<int>& sounds) {
    std::printf("eye %.9g %.9g %.9g pitch %d energy %d sounds", static_cast<double>(viewer.position.x),
                static_cast<double>(viewer.position.y), static_cast<double>(viewer.position.z),
                viewer.pitch, health);
    for (int s : sounds) std::printf(" %d", s);
    std::printf("\n");
    // Each line as it is made, for a script that waits for it; one that is lost ends the walk.
    if (!flushStandardOutput()) std::exit(1);
}

// The longest line read, far more than any command needs: a line without an end (from
// /dev/zero, say) would otherwise fill the memory.
constexpr std::size_t MAX_LINE = 1000;

// The game's full energy (FULL_HEALTH in game/key_handler.cpp) and the steps a jump has left at
// its first (JUMP_FIRST_STEP in game/world_update.cpp), counted down to 0.
constexpr int FULL_ENERGY = 100;
constexpr int JUMP_FIRST_STEP = 8;

// A command and its values, a letter each: r a finite real, a whole degrees, e the energy, s the
// steps of a jump left.
struct CommandForm {
    const char* name;
    const char* values;
};

constexpr CommandForm COMMANDS[] = {
    {"at", "rrr"},   {"forward", "r"}, {"strafe", "r"},   {"turn", "a"},
    {"tilt", "a"},   {"step", "rrrs"}, {"health", "e"},
};
constexpr int MOST_VALUES = 4;

struct WholeRange {
    int min, max;
    const char* what;
};

WholeRange wholeRange(char kind) {
    if (kind == 'a') return {-359, 359, "whole degrees"};
    if (kind == 'e') return {0, FULL_ENERGY, "a whole number"};
    return {0, JUMP_FIRST_STEP, "a whole number"};
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < line.size();) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Reads and runs one command line; "" when it ran, else what is wrong with it. Its numbers are
// read as the tools read their arguments (tools/common/arguments.h), and every word must be
// one of its values.
std::string run(const std::string& line) {
    const std::vector<std::string> words = wordsOf(line);
    const CommandForm* form = nullptr;
    for (const CommandForm& c : COMMANDS)
        if (!words.empty() && words[0] == c.name) form = &c;
    if (form == nullptr) return "not a command: " + shownText(line, MAX_LINE);
    const std::string name = form->name;
    const std::size_t count = std::strlen(form->values);
    const std::string numbers = std::to_string(count) + (count == 1 ? " number" : " numbers");
    if (words.size() - 1 < count) return name + " needs " + numbers;
    if (words.size() - 1 > count)
        return name + " takes " + numbers + ", not also " + toolargs::quoted(words[count + 1]);
    float real[MOST_VALUES] = {};
    int whole[MOST_VALUES] = {};
    for (std::size_t k = 0; k < count; ++k) {
        const std::string& word = words[k + 1];
        if (form->values[k] == 'r') {
            if (!toolargs::readFiniteReal(word, real[k])) return toolargs::notFiniteReal(name, word);
        } else {
            const WholeRange r = wholeRange(form->values[k]);
            if (!toolargs::readWholeNumber(word, r.min, r.max, whole[k]))
                return toolargs::notWholeNumber(name, r.what, r.min, r.max, word);
        }
    }
    if (name == "at") {
        viewer.position = Vec3(real[0], real[1], real[2]);
    } else if (name == "forward") {
        viewer.moveForward(real[0]);
    } else if (name == "strafe") {
        viewer.strafe(real[0]);
    } else if (name == "turn") {
        viewer.turn(whole[0]);
    } else if (name == "tilt") {
        viewer.orientation.pitch(whole[0]);
        viewer.pitch += whole[0];
    } else if (name == "step") {
        viewer.step(Vec3(real[0], real[1], real[2]), whole[3]);
    } else {
        health = whole[0];
    }
    return "";
}

enum class Read { line, end, tooLong, failed };

// The next line of the input without its line end (LF or CR LF) into line: Read::line, or
// Read::end at the end of the input. A line longer than MAX_LINE is read no further
// (Read::tooLong); an input that cannot be read (a folder, a closed descriptor) is no end of
// the commands but Read::failed, with errno saying why.
Read readLine(std::string& line) {
    line.clear();
    int c = 0;
    while ((c = std::getc(stdin)) != EOF && c != '\n') {
        if (line.size() > MAX_LINE) return Read::tooLong;  // one more for a CR before the line end
        line += static_cast<char>(c);
    }
    if (c == EOF && std::ferror(stdin)) return Read::failed;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > MAX_LINE) return Read::tooLong;
    return c == '\n' || !line.empty() ? Read::line : Read::end;
}

}  // namespace

int main(int argc, char** argv) {
    checkStandardOutputAtExit(USAGE.program);
    toolargs::Arguments arguments(argc, argv, USAGE);
    int cell = 40;
    const char* model = nullptr;
    while (!arguments.done()) {
        const char* word = arguments.next();
        if (std::strcmp(word, "--cell") == 0) {
            cell = arguments.integer("--cell", 1, MAX_GRID_CELL_SIZE);
        } else if (toolargs::Arguments::isOption(word)) {
            arguments.unknownOption(word);
        } else if (model != nullptr) {
            arguments.fail("one MODEL only, not also " + toolargs::quoted(word));
        } else {
            model = arguments.operand(word, "MODEL");
        }
    }
    if (model == nullptr) arguments.fail("no MODEL given");
    toolargs::refuseUnreadableModel(USAGE.program, model);

    fillAngleTables();
    SoundRecorder& sounds = SoundRecorder::instance();
    static TextureManager textures(TEXTURE_LIST_CAPACITY);
    const Mat3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    const Vec3 origin;
    Object3D* world = objectStore.addObject("WORLD", model, &identity, &origin, &textures, 0, cell,
                                            &origin, &origin);
    if (world->loadFailed) {
        // Every move would be refused: a walk on it tells nothing.
        std::fprintf(stderr, "qvdwalk: %s did not load\n", toolargs::shownName(model).c_str());
        return 2;
    }
    viewer.world = world;
    viewer.position = world->startPosition;
    health = 100;

    std::string line;
    for (long number = 1;; ++number) {
        const Read read = readLine(line);
        if (read == Read::end) return 0;
        if (read == Read::failed) {
            std::fprintf(stderr, "qvdwalk: cannot read the commands: %s\n", std::strerror(errno));
            return 1;
        }
        if (read == Read::tooLong) {
            std::fprintf(stderr, "qvdwalk: line %ld: longer than %zu characters\n", number, MAX_LINE);
            return 1;
        }
        if (line.empty() || line[0] == '#') continue;
        const std::string problem = run(line);
        if (!problem.empty()) {
            std::fprintf(stderr, "qvdwalk: line %ld: %s\n", number, problem.c_str());
            return 1;
        }
        report(sounds.takePlayed());
    }
}
