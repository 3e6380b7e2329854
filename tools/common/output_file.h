// The output files of the builders and the model viewer: each written whole or not at all
// (platform/kit/whole_file.h). One that cannot be written ends the program with 1 and the line
// "PROGRAM: cannot write FILE: REASON" on standard error. Before anything is written, an
// output that is one file with an input or with another output (platform/kit/same_file.h:
// one name twice, a link, a hard link) ends the program as a wrong argument does, with 2, a
// line that names both and the usage: writing it would lose the input, or the first output.
// Header only, as the builders link nothing of the game.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/same_file.h"
#include "platform/kit/whole_file.h"
#include "tools/common/arguments.h"

namespace toolfiles {

// After a failed write, with errno still holding its reason.
[[noreturn]] inline void cannotWrite(const char* program, const std::string& path) {
    const char* reason = std::strerror(errno);  // before the name is made, which may set errno
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program, toolargs::shownName(path).c_str(), reason);
    std::exit(1);
}

inline void writeFileOrExit(const char* program, const std::string& path, const std::string& bytes) {
    if (!writeWholeFile(path, bytes)) cannotWrite(program, path);
}

inline void writeFileOrExit(const char* program, const std::string& path,
                            const std::vector<std::uint8_t>& bytes) {
    if (!writeWholeFile(path, bytes.data(), bytes.size())) cannotWrite(program, path);
}

// A file a program reads or writes: its name, and how a message shows it ("--out 'f.png'").
struct NamedFile {
    std::string path;
    std::string shown;
};

// Ends the program with 2 when an output is the same file as an earlier output or as an input:
// "PROGRAM: SHOWN is the same file as SHOWN" and the usage. Two outputs that are both written
// into descriptors the program has open (/dev/stdout twice) replace nothing: they follow each
// other there, as two writes into a shell's redirection do.
inline void refuseOneFileTwice(const toolargs::Arguments& arguments,
                               const std::vector<NamedFile>& outputs,
                               const std::vector<NamedFile>& inputs = {}) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (sameFile(outputs[i].path, outputs[j].path) &&
                !(leadsToOwnDescriptor(outputs[i].path) && leadsToOwnDescriptor(outputs[j].path)))
                arguments.fail(outputs[i].shown + " is the same file as " + outputs[j].shown);
        for (const NamedFile& input : inputs)
            if (sameFile(outputs[i].path, input.path))
                arguments.fail(outputs[i].shown + " is the same file as " + input.shown);
    }
}

// The same for a builder's files, all named in the folder OUTDIR dir, where a link may make two
// of them one file: "PROGRAM: NAME and NAME in OUTDIR 'DIR' are one file".
inline void refuseOneFileTwiceIn(const toolargs::Arguments& arguments, const std::string& dir,
                                 const std::vector<std::string>& names) {
    std::map<SameFileKey, const std::string*> named;  // a file → the first name that is it
    for (const std::string& name : names) {
        const std::optional<SameFileKey> key = sameFileKey(dir + "/" + name);
        if (!key) continue;
        const auto [earlier, isNew] = named.emplace(*key, &name);
        if (!isNew)
            arguments.fail(*earlier->second + " and " + name + " in OUTDIR " + toolargs::quoted(dir) +
                           " are one file");
    }
}

}  // namespace toolfiles
