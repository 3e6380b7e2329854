// The programs that tests start. A test program's build builds the programs its tests start,
// but a test run by hand in a build that made only some targets may still find one missing: it
// then fails and names the program, in place of a shell's exit code 127 and an empty log.
#pragma once

#include <filesystem>
#include <string>

// "" when path is a program that can be started. Otherwise the running test fails, and the
// result says why: "program not built: PATH" for a path in the build folder, else
// "program not found: PATH".
std::string checkProgram(const std::filesystem::path& path);

// A program of the build by its path below the build folder (e.g. "qvdcheck" or
// "tools/modelbuild/modelbuild"), checked with checkProgram.
std::string builtProgram(const std::string& relative);
