/*
 * Turns the text of a script into a Script. parseScript goes through the text line by line, Words
 * cuts each line into words, and the number and key readers turn words into values or refuse them.
 * A refused word becomes a message, parseScript puts the line number before it, and the parse ends
 * at that first bad line. Actions and captures are counted before they are stored, so the lists
 * stay bounded, and the actions are put in iteration order only after the last line has been read.
 */
#include "platform/headless/headless_script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/kit/shown_text.h"

namespace {

struct NamedKey {
    const char* name;
    int scanCode;
};

// Names stand in lower case because scanCodeFromName lowers the word before comparing; one with a
// capital would never match. A name of one byte would never be reached either, as such words are
// answered earlier. The digit keys need names of their own since a bare "1" is read as scan code
// 1, which is esc.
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
// The scan code of each row's first letter, in the order of LETTER_ROWS. Codes run on without a
// gap along a row, so a letter's place is added: "d" is at index 2 of the second row, 0x1e + 2 =
// 0x20.
constexpr int LETTER_ROW_START[] = {0x10, 0x1e, 0x2c};

// A message shows the start of a long word or file name: a script line may be megabytes long.
constexpr std::size_t WORD_SHOWN = 40;
constexpr std::size_t PATH_SHOWN = 255;

std::string quoted(const std::string& word) { return "'" + shownWord(word) + "'"; }

// Every number the runner reads is decimal digits and nothing else, from 0 to a top: no sign,
// no blank, no "0x"; a leading zero is only a zero ("010" is ten). Past the top the digits stop
// adding up, so that a word of any length stays above it.
enum class Number { Fine, NotDecimal, OutOfRange };

// The loop looks at every byte even after the value has passed the top, so a long run of digits
// that ends in a letter is NotDecimal, not OutOfRange. An empty word leaves value untouched; an
// OutOfRange one leaves it above high, which parseScript relies on.
Number readNumber(std::string_view word, std::uint64_t high, std::uint64_t& value) {
    if (word.empty()) return Number::NotDecimal;
    value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return Number::NotDecimal;
        // Adding only while value is at most high keeps it at or below high * 10 + 9, which cannot
        // overflow 64 bits for the 32-bit tops used here. With a top of 255, "2561" goes 2, 25,
        // 256 and stays at 256.
        if (value <= high) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value > high ? Number::OutOfRange : Number::Fine;
}

// A word that begins like a number is refused as one, not as an unknown name.
bool looksLikeNumber(std::string_view word) {
    // The cast is needed because isdigit is undefined for most negative values, and a byte from
    // 0x80 up is negative where char is signed.
    return !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '+' ||
                             word[0] == '-');
}

std::string takesNumber(const std::string& what, std::uint64_t high, const std::string& word) {
    return what + " takes a decimal number from 0 to " + std::to_string(high) + ", not " +
           quoted(word);
}

// A key by number: decimal, or hexadecimal after "0x" as scan code tables write them; -1 else.
int scanCodeFromNumber(const std::string& word) {
    // A bare "0x" is too short to count as hexadecimal; it goes to the decimal reader, which
    // refuses it at the x.
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    if (!hex) {
        std::uint64_t number = 0;
        return readNumber(word, 255, number) == Number::Fine ? static_cast<int>(number) : -1;
    }
    int number = 0;
    for (std::size_t i = 2; i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (!std::isxdigit(c)) return -1;
        number = number * 16 + (std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
        // Checked after each digit, so number never exceeds 255 * 16 + 15 = 4095 and a word of any
        // length cannot overflow it. "0x1C" goes 1, then 16 + 12 = 28; leading zeros do no harm.
        if (number > 255) return -1;
    }
    return number;
}

std::string aboveLimit(const std::string& iteration) {
    return "iteration " + shownWord(iteration) + " is above the runner's limit of " +
           std::to_string(LAST_ITERATION);
}

std::string notDecimal(const std::string& iteration) {
    return "iteration " + quoted(iteration) + " is not a decimal number";
}

// Chooses by the same test as scanCodeFromName, so the message fits the rule that refused the
// word: "300" is told the range of numbers, "foo" that no key has that name.
std::string unknownKey(const std::string& key) {
    if (looksLikeNumber(key)) {
        return "key " + quoted(key) +
               " is not a number from 0 to 255 (decimal, or hexadecimal after 0x)";
    }
    return "unknown key " + quoted(key);
}

// The words of one line, one at a time and without a copy: a line may be megabytes long. A
// blank is what separates words in a stream: a space, a tab, a carriage return, a vertical tab,
// a form feed.
class Words {
public:
    explicit Words(std::string_view line) : rest_(line) {}
    // The next word; an empty one at the line's end.
    std::string_view next() {
        std::size_t start = 0;
        while (start < rest_.size() && isBlank(rest_[start])) ++start;
        std::size_t end = start;
        while (end < rest_.size() && !isBlank(rest_[end])) ++end;
        const std::string_view word = rest_.substr(start, end - start);
        // The blank after the word stays and is skipped by the next call. At the line's end rest_
        // becomes empty, so further calls go on returning an empty word.
        rest_.remove_prefix(end);
        return word;
    }

private:
    static bool isBlank(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    }
    // A view of what has not been read yet. It and the words handed out point into the caller's
    // text, which must outlive them.
    std::string_view rest_;
};

}  // namespace

std::string shownWord(const std::string& word) { return shownText(word, WORD_SHOWN); }
std::string shownPath(const std::string& path) { return shownText(path, PATH_SHOWN); }

std::string clockStepAboveLimit(const std::string& digits) {
    return "a clock step of " + shownWord(digits) +
           " microseconds is above the runner's limit of " + std::to_string(MAX_CLOCK_STEP) +
           " (one second an iteration)";
}

// Writes step only on success and error only on failure, so a value already in step survives a bad
// word. Zero is accepted.
bool readClockStep(const std::string& what, const std::string& word, std::uint32_t& step,
                   std::string& error) {
    std::uint64_t value = 0;
    switch (readNumber(word, MAX_CLOCK_STEP, value)) {
        case Number::Fine:
            step = static_cast<std::uint32_t>(value);
            return true;
        case Number::NotDecimal:
            error = takesNumber(what, MAX_CLOCK_STEP, word);
            return false;
        case Number::OutOfRange:
            error = clockStepAboveLimit(word);
            return false;
    }
    return false;
}

// The whole 32-bit range is allowed. Both faults get the same message, since it names the range as
// well as the form.
bool readSeed(const std::string& what, const std::string& word, std::uint32_t& seed,
              std::string& error) {
    std::uint64_t value = 0;
    if (readNumber(word, 0xffffffffu, value) != Number::Fine) {
        error = takesNumber(what, 0xffffffffu, word);
        return false;
    }
    seed = static_cast<std::uint32_t>(value);
    return true;
}

// Tries a number, then a letter, then a name, and ignores the case of the last two. The order
// decides what a digit means: "2" is scan code 2, while "digit2" is 0x03.
int scanCodeFromName(const std::string& name) {
    if (looksLikeNumber(name)) return scanCodeFromNumber(name);
    // A letter first: no other name is one byte long, and a script may press millions of keys.
    if (name.size() == 1) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        for (int row = 0; row < 3; ++row) {
            const char* found = std::strchr(LETTER_ROWS[row], letter);
            // strchr also finds the terminating NUL of a row. Without the second test a word that
            // is one NUL byte would match at index 10 of the first row and press key 0x1a.
            if (found && letter != '\0')
                return LETTER_ROW_START[row] + static_cast<int>(found - LETTER_ROWS[row]);
        }
        return -1;
    }
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const NamedKey& key : NAMED_KEYS) {
        if (lower == key.name) return key.scanCode;
    }
    return -1;
}

// Whatever script held before is dropped first. After a failure it holds what was read up to the
// fault, with the actions unsorted, so it is fit for use only when this returns true. An empty
// text is a good script without actions.
bool parseScript(const std::string& text, Script& script, std::string& error) {
    script = Script{};
    std::size_t lineNumber = 0;
    std::size_t actionCount = 0;  // dialog answers included
    std::size_t captureCount = 0;
    // Takes lineNumber by reference, so it names the line being read at the time of the call. It
    // returns false so that a caller can report and leave in one statement.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    auto tooMany = [&](const char* what, std::size_t limit) {
        return fail("the script asks for more than " + std::to_string(limit) + " " + what +
                    ", the runner's limit");
    };
    // True up to and including action number MAX_ACTIONS. It must be called once for each action,
    // before the action is stored.
    auto countAction = [&] { return ++actionCount <= MAX_ACTIONS; };
    for (std::size_t lineStart = 0; lineStart < text.size();) {
        // A run of empty lines is passed at once, as a script may be millions of them.
        const std::size_t filled = std::min(text.find_first_not_of('\n', lineStart), text.size());
        lineNumber += filled - lineStart;
        lineStart = filled;
        if (lineStart == text.size()) break;
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        ++lineNumber;
        std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        // After a last line without a newline this is one past the text's size, which ends the
        // loop as well.
        lineStart = lineEnd + 1;
        // A # starts a comment even inside a word, so a capture's file name cannot contain one:
        // "capture a#b.png" names the file "a".
        line = line.substr(0, line.find('#'));
        Words words(line);
        const std::string_view first = words.next();
        if (first.empty()) continue;

        if (first == "step" || first == "seed") {
            const bool step = first == "step";
            const std::string_view word = words.next();
            // The second call to next checks that nothing follows the number.
            const bool one = !word.empty() && words.next().empty();
            // A script may be millions of these lines: the words of a message are made only
            // for one that is wrong.
            const std::uint64_t high = step ? MAX_CLOCK_STEP : 0xffffffffu;
            std::uint64_t fine = 0;
            if (one && readNumber(word, high, fine) == Number::Fine) {
                if (step) {
                    // A later line replaces an earlier one, so the last step and the last seed in
                    // the text count.
                    script.clockStep = static_cast<std::uint32_t>(fine);
                } else {
                    script.seed = static_cast<unsigned int>(fine);
                }
                continue;
            }
            const std::string what = "'" + std::string(first) + "'";
            if (!one) return fail(what + " takes one decimal number");
            std::uint32_t number = 0;
            std::string why;
            if (step ? !readClockStep(what, std::string(word), number, why)
                     : !readSeed(what, std::string(word), number, why))
                return fail(why);
            continue;
        }
        if (first == "dialog") {
            std::string_view answer = words.next();
            if (answer.empty()) return fail("'dialog' takes start or cancel");
            for (; !answer.empty(); answer = words.next()) {
                if (!countAction()) return tooMany("actions", MAX_ACTIONS);
                if (answer == "start") {
                    script.dialogButtons.push_back(1);
                } else if (answer == "cancel") {
                    script.dialogButtons.push_back(2);
                } else {
                    return fail("unknown dialog answer " + quoted(std::string(answer)));
                }
            }
            continue;
        }
        std::uint64_t number = 0;
        const Number read = readNumber(first, LAST_ITERATION, number);
        if (read == Number::NotDecimal && looksLikeNumber(first))
            return fail(notDecimal(std::string(first)));
        // Iteration 0 reads as a fine number and is refused here. A number that is out of range
        // was left above the limit, so it passes this test and gets its own message below.
        if (read == Number::NotDecimal || number < 1) {
            return fail("a line starts with step, seed, dialog or an iteration from 1, not " +
                        quoted(std::string(first)));
        }
        if (read == Number::OutOfRange) return fail(aboveLimit(std::string(first)));
        const std::string command(words.next());
        if (command.empty()) return fail("an iteration without a command");
        ScriptAction action;
        action.iteration = static_cast<int>(number);
        action.line = static_cast<int>(lineNumber);
        if (command == "press") {
            // A line may hold millions of keys: each is read, checked and counted in turn.
            std::string_view key = words.next();
            if (key.empty()) return fail("'press' takes one or more keys");
            // Each key becomes an action of its own, made from the same object with the same
            // iteration and line. "3 press up enter" stores two actions in iteration 3, both held
            // through 3.
            for (; !key.empty(); key = words.next()) {
                action.kind = ScriptAction::Kind::Press;
                action.scanCode = scanCodeFromName(std::string(key));
                if (action.scanCode < 0) return fail(unknownKey(std::string(key)));
                if (!countAction()) return tooMany("actions", MAX_ACTIONS);
                action.heldThrough = action.iteration;
                script.actions.push_back(action);
            }
            script.lastIteration = std::max(script.lastIteration, action.iteration);
            // The keys are already counted and stored; going on to the shared end of the loop
            // would add the last one twice.
            continue;
        }
        // Every other command takes at most two words; a third is one too many, whatever follows.
        std::vector<std::string> arguments;
        for (std::string_view word = words.next(); !word.empty() && arguments.size() < 3;
             word = words.next()) {
            arguments.emplace_back(word);
        }
        const std::size_t argumentCount = arguments.size();
        if (command == "hold") {
            if (argumentCount != 2)
                return fail("'hold' takes a key and the last iteration it is held in");
            std::uint64_t through = 0;
            const Number readThrough = readNumber(arguments[1], LAST_ITERATION, through);
            if (readThrough == Number::NotDecimal) return fail(notDecimal(arguments[1]));
            action.kind = ScriptAction::Kind::Hold;
            action.scanCode = scanCodeFromName(arguments[0]);
            if (action.scanCode < 0) return fail(unknownKey(arguments[0]));
            if (readThrough == Number::OutOfRange) return fail(aboveLimit(arguments[1]));
            // The same iteration is allowed, and holds the key for that one iteration as a press
            // does. Both numbers are within LAST_ITERATION here, so the cast below loses nothing.
            if (through < number) {
                return fail("a key is held through iteration " + std::to_string(through) +
                            ", before it goes down in " + std::to_string(number));
            }
            action.heldThrough = static_cast<int>(through);
        } else if (command == "close") {
            // Compared exactly, unlike key names: "Yes" is refused.
            if (argumentCount != 1 || (arguments[0] != "yes" && arguments[0] != "no"))
                return fail("'close' takes yes or no");
            action.kind = ScriptAction::Kind::Close;
            action.confirm = arguments[0] == "yes";
        } else if (command == "altenter" || command == "end") {
            if (argumentCount != 0) return fail("'" + command + "' takes nothing");
            action.kind = command == "end" ? ScriptAction::Kind::End : ScriptAction::Kind::AltEnter;
        } else if (command == "focus") {
            if (argumentCount != 1 || (arguments[0] != "out" && arguments[0] != "in"))
                return fail("'focus' takes out or in");
            action.kind =
                arguments[0] == "out" ? ScriptAction::Kind::FocusOut : ScriptAction::Kind::FocusIn;
        } else if (command == "capture") {
            if (argumentCount != 1) return fail("'capture' takes one file name");
            // The file would be written under the name's part before the NUL.
            if (arguments[0].find('\0') != std::string::npos)
                return fail("the file name " + quoted(arguments[0]) + " has a NUL byte");
            // A capture counts here and again as an action below, so it is held to both limits.
            if (++captureCount > MAX_CAPTURES) return tooMany("captures", MAX_CAPTURES);
            action.kind = ScriptAction::Kind::Capture;
            action.file = std::move(arguments[0]);
        } else {
            return fail("unknown command " + quoted(command));
        }
        // Shared by every command but press. A hold counts as one action however many iterations
        // it spans.
        if (!countAction()) return tooMany("actions", MAX_ACTIONS);
        script.actions.push_back(std::move(action));
        script.lastIteration = std::max(script.lastIteration, static_cast<int>(number));
    }
    // Lines may name iterations in any order. The sort must be stable to keep script order within
    // an iteration: actions given for 5, 2 and 5 come out as 2, then the two of 5 as they were
    // written.
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) {
                         return a.iteration < b.iteration;
                     });
    return true;
}
