// The command line of the tools and builders, read one way for all of them: "--help" and "-h"
// wherever an option may stand print the help on standard output and end with 0; a word that is
// not what its place asks for ends the program with 2, a line "PROGRAM: what is wrong" and the
// usage on standard error. A value is read whole: "40x" is no number, nor is " 40", "nan" or
// "1e999" a real.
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

namespace toolargs {

struct Usage {
    const char* program;   // the name every message begins with
    const char* synopsis;  // the lines after "usage: ", each ending with '\n'
    const char* details;   // what --help adds after the synopsis, each line ending with '\n'
};

// A word as a message quotes it: a start of it at most, so that a huge argument does not flood
// the terminal.
inline std::string quoted(const char* word) {
    constexpr std::size_t shown = 40;
    std::string text(word, strnlen(word, shown + 1));
    if (text.size() > shown) {
        text.resize(shown);
        text += "...";
    }
    return "'" + text + "'";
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
        const char* digits = word[0] == '-' ? word + 1 : word;
        bool valid = *digits != '\0';
        long long magnitude = 0;
        for (const char* c = digits; valid && *c != '\0'; ++c) {
            valid = std::isdigit(static_cast<unsigned char>(*c)) != 0 && magnitude <= INT_MAX;
            magnitude = magnitude * 10 + (*c - '0');  // stops past any int, long before overflow
        }
        const long long number = word[0] == '-' ? -magnitude : magnitude;
        if (!valid || number < min || number > max)
            fail(std::string(option) + " takes " + what + " from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", not " + quoted(word));
        return static_cast<int>(number);
    }

    // The count values after option, each a finite real.
    void reals(const char* option, float* values, int count) {
        const std::string needs = " needs " + std::to_string(count) + (count == 1 ? " number" : " numbers");
        for (int k = 0; k < count; ++k) {
            const char* word = value(option, needs.c_str());
            char* end = nullptr;
            // strtof skips leading blanks and takes an overflow as infinity: both are refused.
            values[k] = std::strtof(word, &end);
            if (end == word || *end != '\0' || std::isspace(static_cast<unsigned char>(word[0])) ||
                !std::isfinite(values[k]))
                fail(std::string(option) + " takes finite numbers, not " + quoted(word));
        }
    }

    // The file name after option; a word that looks like an option is not taken for one.
    const char* fileName(const char* option) {
        const char* word = value(option, " needs a file name");
        if (isOption(word)) fail(std::string(option) + " needs a file name, not " + quoted(word));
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
            found.push_back(word);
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
        std::exit(std::fflush(stdout) == 0 ? 0 : 1);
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
