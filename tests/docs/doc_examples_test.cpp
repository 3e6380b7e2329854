// The examples of the docs, run as a reader runs them, so that the docs stay true. An example is
// a shell block right after a line that says what it must give:
//
//   <!-- example: exit 0, a line begins "eye 100 30 -65" -->
//   ```sh
//   cd build/game
//   ...
//   ```
//
// Each block runs on its own in bash -e from the repository's root, one after the other as the
// page orders them, and must end with that exit code and print (on standard output or error) a
// line that begins with that text, which may not be empty: every output has a line beginning "".
// Only a bare ``` ends a block, as the page shows it, so a fence with text after it, or an
// example line inside a block, is a fault of the page: it would fold one example into another.
// The root is a scratch folder whose build/ holds links to the build's programs (the builders'
// too, in build/tools/NAME/) and a copy of its game folder, so the examples may write where they
// say without touching the build; mktemp makes its folders inside it too.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/headless/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Example {
    int line = 0;  // of its block's first command in the page
    int exitCode = 0;
    std::string lineBegins;
    std::string commands;
};

bool isFence(const std::string& line) { return line.rfind("```", 0) == 0; }
bool isExampleLine(const std::string& line) { return line.rfind("<!-- example:", 0) == 0; }

// A line inside a block: only a bare ``` ends it, so a fence with text after it would run the
// block on to the next fence and fold what lies between into it; an example line in there
// would be taken for commands.
std::string faultInBlock(const std::string& line) {
    if (isFence(line)) return "a fence line with text after it, which does not end the block";
    if (isExampleLine(line)) return "an example line inside a block";
    return "";
}

// The examples of a page's text, each a block of its own; a shell block without its
// expectations is a fault of the page, and so is an expectation that any output meets, an
// example line that does not read as one, and a block that the faults above would spoil.
std::vector<Example> examplesIn(const std::string& page, const std::string& text,
                                std::string& fault) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::regex marker(R"re(<!-- example: exit ([0-9]+), a line begins "(.*)" -->)re");
    std::vector<Example> examples;
    const auto where = [&page](std::size_t i) { return page + ":" + std::to_string(i + 1) + ": "; };
    // The lines of the block whose opening fence is at start; the line of its end, or the
    // number of lines when it has none or a fault inside it is set.
    const auto block = [&](std::size_t start, std::string& body) {
        std::size_t i = start + 1;
        for (; i < lines.size() && lines[i] != "```"; ++i) {
            const std::string inside = faultInBlock(lines[i]);
            if (!inside.empty()) {
                fault = where(i) + inside;
                return lines.size();
            }
            body += lines[i] + "\n";
        }
        return i;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (lines[i] == "```sh") {
            fault = where(i) + "a shell block without the example line above it";
            return {};
        }
        if (isFence(lines[i])) {  // a block of another kind: no example
            std::string ignored;
            const std::size_t start = i;
            i = block(start, ignored);
            if (i >= lines.size() && fault.empty()) fault = where(start) + "a block that no ``` ends";
            if (!fault.empty()) return {};
            continue;
        }
        if (!isExampleLine(lines[i])) continue;
        if (!std::regex_match(lines[i], m, marker)) {
            fault = where(i) + "an example line that does not read "
                               "<!-- example: exit N, a line begins \"TEXT\" -->";
            return {};
        }
        if (m[2].length() == 0) {
            fault = where(i) + "an example line whose expected line is empty, which any output has";
            return {};
        }
        if (i + 1 >= lines.size() || lines[i + 1] != "```sh") {
            fault = where(i) + "an example line that no ```sh block follows";
            return {};
        }
        Example e;
        e.line = static_cast<int>(i) + 3;
        e.exitCode = std::stoi(m[1]);
        e.lineBegins = m[2];
        const std::size_t markerLine = i;
        i = block(i + 1, e.commands);
        if (i >= lines.size() && fault.empty()) fault = where(markerLine) + "a shell block that no ``` ends";
        if (!fault.empty()) return {};
        examples.push_back(e);
    }
    return examples;
}

std::vector<Example> examplesOf(const std::string& page, std::string& fault) {
    std::ifstream in(sourcePath("docs/" + page));
    std::ostringstream text;
    text << in.rdbuf();
    return examplesIn(page, text.str(), fault);
}

// The scratch root: build/ with links to the build's programs and a copy of the game folder.
void makeRoot(const fs::path& root) {
    fs::create_directories(root / "build");
    fs::create_directories(root / "tmp");
    const auto linkPrograms = [](const fs::path& from, const fs::path& to) {
        for (const auto& entry : fs::directory_iterator(from)) {
            const bool program = entry.is_regular_file() && (entry.status().permissions() &
                                                             fs::perms::owner_exec) != fs::perms::none;
            if (!program) continue;
            fs::create_directories(to);
            fs::create_symlink(entry.path(), to / entry.path().filename());
        }
    };
    linkPrograms(ORVAN_BINARY_DIR, root / "build");
    // The builders, each in a folder of its own (build/tools/NAME/NAME).
    for (const auto& entry : fs::directory_iterator(fs::path(ORVAN_BINARY_DIR) / "tools"))
        if (entry.is_directory()) linkPrograms(entry.path(), root / "build" / "tools" / entry.path().filename());
    fs::copy(ORVAN_GAME_DIR, root / "build" / "game", fs::copy_options::recursive);
}

bool hasLineBeginning(const std::string& output, const std::string& start) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

// Each stream is read by itself: joined, one's last line without a newline would run on into
// the other's first.
bool printsLineBeginning(const ChildProcess& shell, const std::string& start) {
    return hasLineBeginning(shell.output(), start) || hasLineBeginning(shell.errors(), start);
}

std::string bothStreams(const ChildProcess& shell) {
    return "standard output:\n" + shell.output() + "\nstandard error:\n" + shell.errors();
}

class DocExamples : public testing::TestWithParam<const char*> {};

TEST_P(DocExamples, RunAsWritten) {
    std::string fault;
    const std::vector<Example> examples = examplesOf(GetParam(), fault);
    ASSERT_EQ(fault, "");
    ASSERT_FALSE(examples.empty()) << GetParam() << " shows no example";
    ScopedTempDir scratch;
    const fs::path root = scratch.path() / "orvan";
    makeRoot(root);
    for (const Example& e : examples) {
        SCOPED_TRACE(std::string(GetParam()) + ":" + std::to_string(e.line) + ":\n" + e.commands);
        ChildProcess shell({"/bin/bash", "-e", "-c", e.commands}, root,
                           {"TMPDIR=" + (root / "tmp").string()});
        const int code = shell.wait(std::chrono::minutes(5));
        EXPECT_EQ(code, e.exitCode) << bothStreams(shell);
        EXPECT_TRUE(printsLineBeginning(shell, e.lineBegins))
            << "no line begins \"" << e.lineBegins << "\" in\n" << bothStreams(shell);
    }
}

INSTANTIATE_TEST_SUITE_P(Docs, DocExamples,
                         testing::Values("tools.md", "headless.md", "world.md", "kit.md"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string page = info.param;
                             return page.substr(0, page.find('.'));
                         });

// A page's faults are named with their line, and a page is taken only when it has none.
TEST(DocsPage, FaultsAreNamedWithTheirLine) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"Text\n```sh\nls\n```\n", "page.md:2: a shell block without the example line above it"},
        {"<!-- example: exit 0, a line begins \"x\" -->\nText\n```sh\nls\n```\n",
         "page.md:1: an example line that no ```sh block follows"},
        {"<!-- example: exit 0, a line begins \"x\" -->\n",
         "page.md:1: an example line that no ```sh block follows"},
        {"<!-- example: exit 0, a line begins \"\" -->\n```sh\nls\n```\n",
         "page.md:1: an example line whose expected line is empty, which any output has"},
        {"<!-- example: exit 0, a line begins \"x\" -->\n```sh\nls\n",
         "page.md:1: a shell block that no ``` ends"},
        {"Text\n\n<!-- example: exit 2, a line begins \" \" -->\n```sh\nls\n```\n", ""},
        // A fence with text after it ends no block: the next example would be folded into this.
        {"<!-- example: exit 0, a line begins \"x\" -->\n```sh\nls\n``` Text\n"
         "<!-- example: exit 0, a line begins \"y\" -->\n```sh\nls\n```\n",
         "page.md:4: a fence line with text after it, which does not end the block"},
        {"```text\nx\n```text\n```\n",
         "page.md:3: a fence line with text after it, which does not end the block"},
        {"<!-- example: exit 0, a line begins \"x\" -->\n```sh\nls\n"
         "<!-- example: exit 0, a line begins \"y\" -->\n```\n",
         "page.md:4: an example line inside a block"},
        {"```\n<!-- example: exit 0, a line begins \"y\" -->\n```sh\n```\n",
         "page.md:2: an example line inside a block"},
        {"```text\nx\n", "page.md:1: a block that no ``` ends"},
        {"<!-- example: exit 0, a line starts \"x\" -->\n```sh\nls\n```\n",
         "page.md:1: an example line that does not read <!-- example: exit N, a line begins \"TEXT\" -->"},
        // A block of another kind is no example, and what it holds is not looked for one.
        {"```text\nText\n```\n<!-- example: exit 0, a line begins \"x\" -->\n```sh\nls\n```\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string fault;
        const std::vector<Example> examples = examplesIn("page.md", c.text, fault);
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(examples.size(), fault.empty() ? 1u : 0u);
    }
}

// Examples one after the other, a block of another kind between them: each is its own, with
// its own commands.
TEST(DocsPage, EachMarkedExampleIsOneOfItsOwn) {
    std::string fault;
    const std::vector<Example> examples = examplesIn(
        "page.md",
        "<!-- example: exit 0, a line begins \"a\" -->\n```sh\necho a\n```\nText\n"
        "```text\nls\n```\n<!-- example: exit 1, a line begins \"b\" -->\n```sh\necho b\n```\n",
        fault);
    ASSERT_EQ(fault, "");
    ASSERT_EQ(examples.size(), 2u);
    EXPECT_EQ(examples[0].commands, "echo a\n");
    EXPECT_EQ(examples[1].line, 11);
    EXPECT_EQ(examples[1].exitCode, 1);
    EXPECT_EQ(examples[1].commands, "echo b\n");
}

TEST(DocsPage, AnExampleKeepsItsLineCodeExpectationAndCommands) {
    std::string fault;
    const std::vector<Example> examples = examplesIn(
        "page.md",
        "Text\n<!-- example: exit 3, a line begins \"a \"b\"\" -->\n```sh\ncd x\nls\n```\nmore\n",
        fault);
    ASSERT_EQ(fault, "");
    ASSERT_EQ(examples.size(), 1u);
    EXPECT_EQ(examples[0].line, 4);
    EXPECT_EQ(examples[0].exitCode, 3);
    EXPECT_EQ(examples[0].lineBegins, "a \"b\"");
    EXPECT_EQ(examples[0].commands, "cd x\nls\n");
}

// A line is looked for in each stream by itself, so a last line without a newline stays its own.
TEST(DocsExample, OutputAndErrorsAreReadApart) {
    struct Case {
        const char* commands;
        const char* start;
        bool found;
    };
    const Case cases[] = {
        {"printf 'out'; printf 'err\\n' >&2", "err", true},
        {"printf 'out'; printf 'err\\n' >&2", "outerr", false},
        {"printf 'err' >&2; printf 'out\\n'", "errout", false},
        {"printf 'one\\ntwo'", "two", true},
        {"printf 'one\\ntwo' >&2", "two", true},
        {"printf 'one\\ntwo\\n'", "three", false},
    };
    ScopedTempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.commands) + " / " + c.start);
        ChildProcess shell({"/bin/bash", "-e", "-c", c.commands}, scratch.path());
        ASSERT_EQ(shell.wait(std::chrono::seconds(30)), 0);
        EXPECT_EQ(printsLineBeginning(shell, c.start), c.found);
    }
}

}  // namespace
