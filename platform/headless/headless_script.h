// The headless runner's script: what happens in which main-loop iteration. The format is in
// docs/headless.md.
#pragma once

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
    std::string file;     // Capture: the PNG file
};

struct Script {
    std::vector<int> dialogButtons;  // the start dialog's buttons, pressed in this order
    std::vector<ScriptAction> actions;  // in iteration order; same iteration in script order
    std::optional<std::uint32_t> clockStep;
    std::optional<unsigned int> seed;
    int lastIteration = 0;  // the highest iteration an action names
};

// Parses a script; on a bad line returns false with the line number and the fault in error.
bool parseScript(const std::string& text, Script& script, std::string& error);

// A key's set-1 make code from its script name ("esc", "up", "f1", "digit1", "a", ...) or
// number (decimal or 0x hex); -1 when it is neither.
int scanCodeFromName(const std::string& name);
