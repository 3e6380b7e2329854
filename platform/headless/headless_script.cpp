#include "platform/headless/headless_script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

struct NamedKey {
    const char* name;
    int scanCode;
};

constexpr NamedKey NAMED_KEYS[] = {
    {"esc", 0x01},      {"digit1", 0x02}, {"digit2", 0x03}, {"digit3", 0x04},
    {"digit4", 0x05},   {"digit5", 0x06}, {"digit6", 0x07}, {"digit7", 0x08},
    {"digit8", 0x09},   {"digit9", 0x0a}, {"digit0", 0x0b}, {"backspace", 0x0e},
    {"tab", 0x0f},      {"enter", 0x1c},  {"ctrl", 0x1d},   {"lshift", 0x2a},
    {"rshift", 0x36},   {"alt", 0x38},    {"space", 0x39},  {"f1", 0x3b},
    {"f2", 0x3c},       {"f3", 0x3d},     {"f4", 0x3e},     {"f5", 0x3f},
    {"f6", 0x40},       {"f7", 0x41},     {"f8", 0x42},     {"f9", 0x43},
    {"f10", 0x44},      {"home", 0x47},   {"up", 0x48},     {"pgup", 0x49},
    {"left", 0x4b},     {"right", 0x4d},  {"end", 0x4f},    {"down", 0x50},
    {"pgdn", 0x51},     {"insert", 0x52}, {"delete", 0x53}, {"f11", 0x57},
    {"f12", 0x58},
};

// Letters by their place on the keyboard's rows.
constexpr const char* LETTER_ROWS[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr int LETTER_ROW_START[] = {0x10, 0x1e, 0x2c};

// The highest iteration a script may name, so that no script runs for hours: a run to it takes
// about a minute and a half in the release build (85 µs an iteration, whatever the screen) and
// about ten minutes under the sanitizers. At the default clock step it is 4.6 hours of play.
constexpr long LAST_ITERATION = 1000000;

// Every number of a script is decimal: a leading zero is only a zero ("010" is ten).
bool parseDecimal(const std::string& word, long& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return *end == '\0';
}

bool startsWithDigit(const std::string& word) {
    return !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]));
}

// A key by number: decimal, or hexadecimal after "0x" as scan code tables write them; -1 else.
int scanCodeFromNumber(const std::string& word) {
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const std::string digits = hex ? word.substr(2) : word;
    const auto isDigit = [hex](unsigned char c) { return hex ? std::isxdigit(c) : std::isdigit(c); };
    if (!std::all_of(digits.begin(), digits.end(), isDigit)) return -1;
    const long number = std::strtol(digits.c_str(), nullptr, hex ? 16 : 10);
    return number <= 255 ? static_cast<int>(number) : -1;
}

std::string aboveLimit(const std::string& iteration) {
    return "iteration " + iteration + " is above the runner's limit of " +
           std::to_string(LAST_ITERATION);
}

std::string notDecimal(const std::string& iteration) {
    return "iteration '" + iteration + "' is not a decimal number";
}

std::string unknownKey(const std::string& key) {
    if (startsWithDigit(key))
        return "key '" + key + "' is not a number from 0 to 255 (decimal, or hexadecimal after 0x)";
    return "unknown key '" + key + "'";
}

}  // namespace

int scanCodeFromName(const std::string& name) {
    if (startsWithDigit(name)) return scanCodeFromNumber(name);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const NamedKey& key : NAMED_KEYS) {
        if (lower == key.name) return key.scanCode;
    }
    if (lower.size() == 1 && std::isalpha(static_cast<unsigned char>(lower[0]))) {
        for (int row = 0; row < 3; ++row) {
            const char* found = std::strchr(LETTER_ROWS[row], lower[0]);
            if (found) return LETTER_ROW_START[row] + static_cast<int>(found - LETTER_ROWS[row]);
        }
    }
    return -1;
}

bool parseScript(const std::string& text, Script& script, std::string& error) {
    script = Script{};
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        if (words.empty()) continue;

        long number = 0;
        if (words[0] == "step" || words[0] == "seed") {
            if (words.size() != 2 || !parseDecimal(words[1], number) || number < 0 ||
                number > 0xffffffffL)
                return fail("'" + words[0] + "' takes one decimal number");
            if (words[0] == "step") {
                script.clockStep = static_cast<std::uint32_t>(number);
            } else {
                script.seed = static_cast<unsigned int>(number);
            }
            continue;
        }
        if (words[0] == "dialog") {
            if (words.size() < 2) return fail("'dialog' takes start or cancel");
            for (std::size_t i = 1; i < words.size(); ++i) {
                if (words[i] == "start") {
                    script.dialogButtons.push_back(1);
                } else if (words[i] == "cancel") {
                    script.dialogButtons.push_back(2);
                } else {
                    return fail("unknown dialog answer '" + words[i] + "'");
                }
            }
            continue;
        }
        const bool isNumber = parseDecimal(words[0], number);
        if (!isNumber && startsWithDigit(words[0])) return fail(notDecimal(words[0]));
        if (!isNumber || number < 1)
            return fail("a line starts with step, seed, dialog or an iteration from 1");
        if (number > LAST_ITERATION) return fail(aboveLimit(words[0]));
        if (words.size() < 2) return fail("an iteration without a command");
        ScriptAction action;
        action.iteration = static_cast<int>(number);
        const std::string& command = words[1];
        const std::size_t argumentCount = words.size() - 2;
        if (command == "press") {
            if (argumentCount == 0) return fail("'press' takes one or more keys");
            for (std::size_t i = 2; i < words.size(); ++i) {
                action.kind = ScriptAction::Kind::Press;
                action.scanCode = scanCodeFromName(words[i]);
                if (action.scanCode < 0) return fail(unknownKey(words[i]));
                action.heldThrough = action.iteration;
                script.actions.push_back(action);
            }
        } else if (command == "hold") {
            long through = 0;
            if (argumentCount != 2)
                return fail("'hold' takes a key and the last iteration it is held in");
            if (!parseDecimal(words[3], through)) return fail(notDecimal(words[3]));
            action.kind = ScriptAction::Kind::Hold;
            action.scanCode = scanCodeFromName(words[2]);
            if (action.scanCode < 0) return fail(unknownKey(words[2]));
            if (through < action.iteration)
                return fail("a key is held through an iteration before it goes down");
            if (through > LAST_ITERATION) return fail(aboveLimit(words[3]));
            action.heldThrough = static_cast<int>(through);
            script.actions.push_back(action);
        } else if (command == "close") {
            if (argumentCount != 1 || (words[2] != "yes" && words[2] != "no"))
                return fail("'close' takes yes or no");
            action.kind = ScriptAction::Kind::Close;
            action.confirm = words[2] == "yes";
            script.actions.push_back(action);
        } else if (command == "altenter" || command == "end") {
            if (argumentCount != 0) return fail("'" + command + "' takes nothing");
            action.kind = command == "end" ? ScriptAction::Kind::End : ScriptAction::Kind::AltEnter;
            script.actions.push_back(action);
        } else if (command == "focus") {
            if (argumentCount != 1 || (words[2] != "out" && words[2] != "in"))
                return fail("'focus' takes out or in");
            action.kind =
                words[2] == "out" ? ScriptAction::Kind::FocusOut : ScriptAction::Kind::FocusIn;
            script.actions.push_back(action);
        } else if (command == "capture") {
            if (argumentCount != 1) return fail("'capture' takes one file name");
            action.kind = ScriptAction::Kind::Capture;
            action.file = words[2];
            script.actions.push_back(action);
        } else {
            return fail("unknown command '" + command + "'");
        }
        script.lastIteration = std::max(script.lastIteration, action.iteration);
    }
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) {
                         return a.iteration < b.iteration;
                     });
    return true;
}
