// The headless runner's script: what happens in which main-loop iteration. The format is in
// docs/headless.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScriptAction {
    enum class Kind { Press, Hold, Close, AltEnter, FocusOut, FocusIn, Capture, End };
    int iteration = 0;  // the loop iteration it happens in, from 1
    Kind kind = Kind::End;
    int scanCode = 0;
    int heldThrough = 0;  // Press and Hold: the last iteration in which the key is still held
    bool confirm = false; // Close: the answer to "Are you sure you want to quit?"
    int line = 0;         // the script line it was given on, from 1
    std::string file;     // Capture: the PNG file
};

struct Script {
    std::vector<int> dialogButtons;  // the start dialog's buttons, pressed in this order
    std::vector<ScriptAction> actions;  // in iteration order; same iteration in script order
    std::optional<std::uint32_t> clockStep;
    std::optional<unsigned int> seed;
    int lastIteration = 0;  // the highest iteration an action names
};

// The runner's limits (docs/headless.md says what they cost). A run to the last iteration takes
// minutes, not hours; each iteration mixes its step's sound in one piece, so a step of a second
// is a small buffer where one of hours would be hundreds of megabytes and seconds an iteration.
// Actions (each key of a press, each dialog answer, each other command) are a few microseconds
// each, but a script of 64 MiB could ask for tens of millions of them; a capture takes 10 to 30
// ms, so a million of them would run for hours.
constexpr long LAST_ITERATION = 1000000;
constexpr std::uint32_t MAX_CLOCK_STEP = 1000000;
constexpr std::size_t MAX_ACTIONS = 1000000;
constexpr std::size_t MAX_CAPTURES = 10000;

// Parses a script; on a bad line returns false with the line number and the fault in error.
bool parseScript(const std::string& text, Script& script, std::string& error);

// A key's set-1 make code from its script name ("esc", "up", "f1", "digit1", "a", ...) or
// number (decimal or 0x hex); -1 when it is neither.
int scanCodeFromName(const std::string& name);

// A clock step or a seed from the word given to `what` (an option or a script command); on a
// fault returns false with the option, the word and its range in error.
bool readClockStep(const std::string& what, const std::string& word, std::uint32_t& step,
                   std::string& error);
bool readSeed(const std::string& what, const std::string& word, std::uint32_t& seed,
              std::string& error);
std::string clockStepAboveLimit(const std::string& digits);

// A word or a file name as a message shows it: a short start of a long one, and the bytes a
// terminal would not show (a NUL above all, which would end the message) escaped.
std::string shownWord(const std::string& word);
std::string shownPath(const std::string& path);
