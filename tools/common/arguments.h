// The command line of the tools and builders, read one way for all of them: "--help" and "-h"
// wherever an option may stand print the help on standard output and end with 0; a word that is
// not what its place asks for ends the program with 2, a line "PROGRAM: what is wrong" and the
// usage on standard error. A value is read whole: "40x" is no number, nor is " 40", "nan" or
// "1e999" a real; qvdwalk reads the numbers of its commands with the same readers. No file or
// folder name may be empty.
//
// Header only, so that the builders, which link nothing of the game, can use it as the model
// tools do.
#pragma once

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/kit/shown_text.h"

namespace toolargs {

struct Usage {
    const char* program;   // the name every message begins with
    const char* synopsis;  // the lines after "usage: ", each ending with '\n'
    const char* details;   // what --help adds after the synopsis, each line ending with '\n'
};

// A word as a message quotes it: a start of it at most, so that a huge argument does not flood
// the terminal, with the bytes a terminal would act on escaped (platform/kit/shown_text.h).
inline std::string quoted(const std::string& word) { return "'" + shownText(word, 40) + "'"; }

// A file or folder name as a message or a listing shows it, unquoted, by the same rule: whole up
// to the longest path the system opens (PATH_MAX), so that no name of a file a tool has read or
// written is cut.
inline std::string shownName(const std::string& name) { return shownText(name, 4096); }

// A whole number from min to max: digits with an optional minus, nothing before or after.
inline bool readWholeNumber(const std::string& word, int min, int max, int& number) {
    const std::size_t start = !word.empty() && word[0] == '-' ? 1 : 0;
    bool valid = start < word.size();
    long long magnitude = 0;
    for (std::size_t i = start; valid && i < word.size(); ++i) {
        valid = std::isdigit(static_cast<unsigned char>(word[i])) != 0 && magnitude <= INT_MAX;
        magnitude = magnitude * 10 + (word[i] - '0');  // stops past any int, long before overflow
    }
    const long long value = start == 1 ? -magnitude : magnitude;
    if (!valid || value < min || value > max) return false;
    number = static_cast<int>(value);
    return true;
}

// A finite real, as strtof reads it, with no blank before it and nothing after it.
inline bool readFiniteReal(const std::string& word, float& number) {
    const char* start = word.c_str();
    char* end = nullptr;
    // strtof skips leading blanks and takes an overflow as infinity: both are refused.
    number = std::strtof(start, &end);
    return end != start && end == start + word.size() &&
           std::isspace(static_cast<unsigned char>(word[0])) == 0 && std::isfinite(number);
}

// What is said of a word that is not the number name takes: what ("a whole number", "whole
// degrees") from min to max, or finite reals.
inline std::string notWholeNumber(const std::string& name, const char* what, int min, int max,
                                  const std::string& word) {
    return name + " takes " + what + " from " + std::to_string(min) + " to " + std::to_string(max) +
           ", not " + quoted(word);
}
inline std::string notFiniteReal(const std::string& name, const std::string& word) {
    return name + " takes finite numbers, not " + quoted(word);
}

class Arguments {
public:
    Arguments(int argc, char** argv, const Usage& usage) : argc_(argc), argv_(argv), usage_(usage) {}

    bool done() const { return next_ >= argc_; }

    // The next word where an option or an operand may stand (not done()). A request for help
    // ends the program here.
    const char* next() {
        const char* word = argv_[next_++];
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) help();
        return word;
    }

    // Whether a word at an option's place names an option: "-" alone is no option.
    static bool isOption(const char* word) { return word[0] == '-' && word[1] != '\0'; }

    // The value after option: a whole number from min to max, digits with an optional minus;
    // what names it in messages ("a whole number", "whole degrees").
    int integer(const char* option, int min, int max, const char* what = "a whole number") {
        const char* word = value(option, (std::string(" needs ") + what).c_str());
        int number = 0;
        if (!readWholeNumber(word, min, max, number)) fail(notWholeNumber(option, what, min, max, word));
        return number;
    }

    // The count values after option, each a finite real.
    void reals(const char* option, float* values, int count) {
        const std::string needs = " needs " + std::to_string(count) + (count == 1 ? " number" : " numbers");
        for (int k = 0; k < count; ++k) {
            const char* word = value(option, needs.c_str());
            if (!readFiniteReal(word, values[k])) fail(notFiniteReal(option, word));
        }
    }

    // The file name after option; neither a word that looks like an option nor an empty one is
    // taken for one.
    const char* fileName(const char* option) {
        const char* word = value(option, " needs a file name");
        if (*word == '\0' || isOption(word))
            fail(std::string(option) + " needs a file name, not " + quoted(word));
        return word;
    }

    // A word that stands where the operand name (a file or a folder) is due, which must not be
    // empty: an empty folder name would write into the root folder.
    const char* operand(const char* word, const char* name) const {
        if (*word == '\0') fail(std::string(name) + " may not be empty");
        return word;
    }

    // The rest of the command line as exactly the named operands, in order (a builder's
    // folders and files).
    std::vector<const char*> operands(std::initializer_list<const char*> names) {
        std::vector<const char*> found;
        while (!done()) {
            const char* word = next();
            if (isOption(word)) unknownOption(word);
            if (found.size() == names.size()) fail("one argument too many: " + quoted(word));
            found.push_back(operand(word, names.begin()[found.size()]));
        }
        if (found.size() < names.size()) fail(std::string("no ") + names.begin()[found.size()] + " given");
        return found;
    }

    [[noreturn]] void unknownOption(const char* word) const { fail("unknown option " + quoted(word)); }

    // Wrong arguments: the problem and the usage on standard error, exit code 2.
    [[noreturn]] void fail(const std::string& problem) const {
        std::fprintf(stderr, "%s: %s\nusage: %s", usage_.program, problem.c_str(), usage_.synopsis);
        std::exit(2);
    }

private:
    [[noreturn]] void help() const {
        std::printf("usage: %s%s", usage_.synopsis, usage_.details);
        std::exit(0);  // every tool checks its standard output at exit (standard_output.h)
    }

    // The word after option, which must be there.
    const char* value(const char* option, const char* needs) {
        if (done()) fail(option + std::string(needs));
        return argv_[next_++];
    }

    int argc_;
    char** argv_;
    Usage usage_;
    int next_ = 1;
};

}  // namespace toolargs
