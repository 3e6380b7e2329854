// Tests replace the fatal-error routine with one that records the message and throws, so a
// test can show that a call ends the game with a given message.
#pragma once

#include <stdexcept>
#include <string>

struct FatalError : std::runtime_error {
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

// The message of the fatal error that fn raised, or "" when it returned normally.
template <typename Fn>
std::string fatalMessageOf(Fn&& fn) {
    try {
        fn();
    } catch (const FatalError& e) {
        return e.what();
    }
    return "";
}
