// The headless runner's script format.
#include <gtest/gtest.h>

#include "platform/headless/headless_script.h"

namespace {

using namespace std::string_literals;

TEST(Script, ReadsEveryCommand) {
    Script script;
    std::string error;
    // Leading zeros, mixed case, a trailing comment and lines out of iteration order are all in
    // this one text, so one successful parse covers them together. ASSERT stops the test here on a
    // refusal, since the checks below index into the actions.
    ASSERT_TRUE(parseScript("# a run; numbers are decimal, leading zeros or not\n"
                            "step 020000\nseed 7\ndialog cancel start\n"
                            "3 press esc 0x48 digit1\n"
                            "1 hold LEFT 030   # held for 30 iterations\n"
                            "4 close yes\n5 close no\n6 altenter\n7 focus out\n7 focus in\n"
                            "08 capture frame.png\n09 end\n",
                            script, error))
        << error;
    // Read as decimal despite the leading zero; taken as octal, 020000 would give 8192.
    EXPECT_EQ(script.clockStep, 20000u);
    EXPECT_EQ(script.seed, 7u);
    // Cancel is stored as 2 and start as 1, in the order the script gives them.
    EXPECT_EQ(script.dialogButtons, (std::vector<int>{2, 1}));
    // The last iteration comes from the end command at 09. The hold that reaches to iteration 30
    // does not extend it.
    EXPECT_EQ(script.lastIteration, 9);
    ASSERT_EQ(script.actions.size(), 11u);
    EXPECT_EQ(script.actions[0].kind, ScriptAction::Kind::Hold);  // sorted by iteration
    // LEFT in capitals gives the same code as left, so key names ignore case.
    EXPECT_EQ(script.actions[0].scanCode, 0x4b);
    // 030 is thirty; read as octal it would be 24.
    EXPECT_EQ(script.actions[0].heldThrough, 30);
    EXPECT_EQ(script.actions[1].scanCode, 0x01);
    EXPECT_EQ(script.actions[2].scanCode, 0x48);
    EXPECT_EQ(script.actions[3].scanCode, 0x02);
    // A press is stored like a hold that ends in the iteration it starts in, here 3.
    EXPECT_EQ(script.actions[3].heldThrough, 3);
    EXPECT_TRUE(script.actions[4].confirm);
    EXPECT_FALSE(script.actions[5].confirm);
    // Both focus changes belong to iteration 7, so sorting has to keep the file's order for equal
    // iterations. Swapped, the focus would come back before it was lost.
    EXPECT_EQ(script.actions[7].kind, ScriptAction::Kind::FocusOut);
    EXPECT_EQ(script.actions[8].kind, ScriptAction::Kind::FocusIn);
    EXPECT_EQ(script.actions[9].file, "frame.png");
    EXPECT_EQ(script.actions[10].kind, ScriptAction::Kind::End);
}

TEST(Script, NamesAndNumbersOfKeys) {
    // A code of -1 means the name is refused. Bare digits are a scan code, so 72 is the same key
    // as up (0x48), and the digit keys need names of their own, such as digit3. Leading zeros do
    // not make a number octal (010 is 10) or too long, but size must be checked without wrapping:
    // 18446744073709551617 is 2^64 + 1 and would come out as 1 in 64 bits.
    const std::pair<const char*, int> keys[] = {
        {"esc", 0x01}, {"enter", 0x1c}, {"space", 0x39}, {"tab", 0x0f}, {"lshift", 0x2a},
        {"ctrl", 0x1d}, {"up", 0x48}, {"down", 0x50}, {"left", 0x4b}, {"right", 0x4d},
        {"home", 0x47}, {"end", 0x4f}, {"insert", 0x52}, {"delete", 0x53}, {"pgdn", 0x51},
        {"f1", 0x3b}, {"f2", 0x3c}, {"digit3", 0x04}, {"q", 0x10}, {"a", 0x1e}, {"m", 0x32},
        {"72", 72}, {"0x1C", 0x1c}, {"010", 10}, {"08", 8}, {"0xff", 255}, {"256", -1},
        {"0x100", -1}, {"0x", -1}, {"0x-1", -1}, {"1x", -1}, {"ä", -1}, {"foo", -1}, {"", -1},
        {"255", 255}, {"0", 0}, {"0x0ff", 255}, {"0x00000000000000000001", 1},
        {"0xfffffffffffffffff", -1}, {"18446744073709551617", -1}, {"+5", -1}, {"-1", -1},
        {"Z", 0x2c}, {"!", -1},
    };
    for (const auto& [name, code] : keys) EXPECT_EQ(scanCodeFromName(name), code) << name;
}

// Both ends of each range are taken; the numbers just outside them are refused in
// BadLinesSayWhereAndWhy.
TEST(Script, NumbersAtTheEndsOfTheirRanges) {
    Script script;
    std::string error;
    // 4294967295 is the largest 32-bit unsigned value. The hold starts and ends in iteration
    // 1000000, so this also covers a hold of a single iteration at the upper limit.
    ASSERT_TRUE(parseScript("step 1000000\nseed 4294967295\n1000000 hold 255 1000000\n", script,
                            error))
        << error;
    EXPECT_EQ(script.clockStep, 1000000u);
    EXPECT_EQ(script.seed, 4294967295u);
    ASSERT_EQ(script.actions.size(), 1u);
    EXPECT_EQ(script.actions[0].iteration, 1000000);
    EXPECT_EQ(script.actions[0].scanCode, 255);
    EXPECT_EQ(script.actions[0].heldThrough, 1000000);
    // The same script object is parsed into again, so the zeros have to replace the 1000000 and
    // 4294967295 left by the first parse.
    ASSERT_TRUE(parseScript("step 0\nseed 0\n1 hold 0 1\n", script, error)) << error;
    EXPECT_EQ(script.clockStep, 0u);
    EXPECT_EQ(script.seed, 0u);
    EXPECT_EQ(script.actions[0].heldThrough, 1);
}

TEST(Script, BadLinesSayWhereAndWhy) {
    // Forty bytes is the longest word shown whole; one more y brings the cut and the three dots.
    // With 39 x and a two-byte letter, the letter takes bytes 40 and 41, so the cut moves back to
    // 39 rather than split it.
    const std::string x40(40, 'x');
    const std::pair<std::string, std::string> bad[] = {
        {"step\n", "line 1: 'step' takes one decimal number"},
        {"seed x\n", "line 1: 'seed' takes a decimal number from 0 to 4294967295, not 'x'"},
        {"seed +5\n", "line 1: 'seed' takes a decimal number from 0 to 4294967295, not '+5'"},
        {"seed -1\n", "line 1: 'seed' takes a decimal number from 0 to 4294967295, not '-1'"},
        {"seed 4294967296\n",
         "line 1: 'seed' takes a decimal number from 0 to 4294967295, not '4294967296'"},
        {"step 0x10\n", "line 1: 'step' takes a decimal number from 0 to 1000000, not '0x10'"},
        {"step -18446744073709551615\n",
         "line 1: 'step' takes a decimal number from 0 to 1000000, not '-18446744073709551615'"},
        {"step 1000001\n",
         "line 1: a clock step of 1000001 microseconds is above the runner's limit of 1000000 "
         "(one second an iteration)"},
        {"\n\ndialog maybe\n", "line 3: unknown dialog answer 'maybe'"},
        {"0 end\n",
         "line 1: a line starts with step, seed, dialog or an iteration from 1, not '0'"},
        {"jump 3\n",
         "line 1: a line starts with step, seed, dialog or an iteration from 1, not 'jump'"},
        {"0x10 end\n", "line 1: iteration '0x10' is not a decimal number"},
        {"1e3 end\n", "line 1: iteration '1e3' is not a decimal number"},
        {"+5 press esc\n", "line 1: iteration '+5' is not a decimal number"},
        {"-1 end\n", "line 1: iteration '-1' is not a decimal number"},
        {"99999999999999999999999 end\n",
         "line 1: iteration 99999999999999999999999 is above the runner's limit of 1000000"},
        {"3\n", "line 1: an iteration without a command"},
        {"3 press\n", "line 1: 'press' takes one or more keys"},
        {"3 press nokey\n", "line 1: unknown key 'nokey'"},
        {"3 press 0x100\n",
         "line 1: key '0x100' is not a number from 0 to 255 (decimal, or hexadecimal after 0x)"},
        {"3 hold up\n", "line 1: 'hold' takes a key and the last iteration it is held in"},
        {"3 press -1\n",
         "line 1: key '-1' is not a number from 0 to 255 (decimal, or hexadecimal after 0x)"},
        {"3 press 256\n",
         "line 1: key '256' is not a number from 0 to 255 (decimal, or hexadecimal after 0x)"},
        {"3 hold up 2\n", "line 1: a key is held through iteration 2, before it goes down in 3"},
        {"3 hold up 0x20\n", "line 1: iteration '0x20' is not a decimal number"},
        {"3 hold up +9\n", "line 1: iteration '+9' is not a decimal number"},
        {"2 hold up 2147483647\n",
         "line 1: iteration 2147483647 is above the runner's limit of 1000000"},
        {"2 hold up 1000001\n", "line 1: iteration 1000001 is above the runner's limit of 1000000"},
        {"1000001 end\n", "line 1: iteration 1000001 is above the runner's limit of 1000000"},
        {"3 close maybe\n", "line 1: 'close' takes yes or no"},
        {"3 end now\n", "line 1: 'end' takes nothing"},
        {"3 focus away\n", "line 1: 'focus' takes out or in"},
        {"3 capture\n", "line 1: 'capture' takes one file name"},
        {"3 fly\n", "line 1: unknown command 'fly'"},
        // A NUL or a control byte is shown escaped, and a long word by its first 40 bytes, not
        // through a UTF-8 letter.
        {"3 press space\0x\n"s, "line 1: unknown key 'space\\x00x'"},
        {"3 press \0\n"s, "line 1: unknown key '\\x00'"},
        {"3 capture a\0b.png\n"s, "line 1: the file name 'a\\x00b.png' has a NUL byte"},
        {"3 press \x1b[2J\n", "line 1: unknown key '\\x1b[2J'"},
        {"3 " + x40 + "\n", "line 1: unknown command '" + x40 + "'"},
        {"3 " + x40 + "y\n", "line 1: unknown command '" + x40 + "...'"},
        {"3 " + x40.substr(1) + "\xc3\xa4" + "bc\n",
         "line 1: unknown command '" + x40.substr(1) + "...'"},
        {"3 press " + std::string(10 << 20, 'y') + "\n",
         "line 1: unknown key '" + std::string(40, 'y') + "...'"},
    };
    for (const auto& [text, message] : bad) {
        // Both are new for each row, so a message left from the row before cannot make this one
        // pass.
        Script script;
        std::string error;
        EXPECT_FALSE(parseScript(text, script, error)) << text.substr(0, 60);
        // The last row's word is 10 MiB long, so text and error are cut to keep a failure
        // readable. The expected messages are shorter than 200 bytes, so an overlong error still
        // fails to match.
        EXPECT_EQ(error.substr(0, 200), message) << text.substr(0, 60);
    }
}

// A script may ask for a million actions (each key pressed, each dialog answer, each other
// command) and ten thousand captures; one more, of any kind, is refused on the line that asks.
TEST(Script, AScriptMayAskForAMillionActionsAndTenThousandCaptures) {
    auto repeated = [](const std::string& words, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += words;
        return text;
    };
    std::string captures;
    for (int i = 1; i <= 10000; ++i) captures += "1 capture f" + std::to_string(i) + ".png\n";
    // This adds up to exactly the limit: 500000 answers, 489999 presses, 10000 captures and one
    // end make 1000000.
    const std::string full = "dialog" + repeated(" cancel", 500000) + "\n1 press" +
                             repeated(" a", 489999) + "\n" + captures + "2 end\n";
    Script script;
    std::string error;
    ASSERT_TRUE(parseScript(full, script, error)) << error;
    EXPECT_EQ(script.dialogButtons.size(), 500000u);
    // Dialog answers are kept apart from the actions but count towards the same limit, so only
    // 489999 + 10000 + 1 are found here.
    EXPECT_EQ(script.actions.size(), 500000u);
    EXPECT_EQ(script.actions.back().line, 10003);
    const std::string actions = "the script asks for more than 1000000 actions, the runner's limit";
    const std::pair<std::string, std::string> over[] = {
        {"\ndialog" + repeated(" start", 1000001) + "\n", "line 2: " + actions},
        {"\n1 press" + repeated(" a", 1000001) + "\n", "line 2: " + actions},
        {full + "3 close no\n", "line 10004: " + actions},
        {captures + "2 capture more.png\n",
         "line 10001: the script asks for more than 10000 captures, the runner's limit"},
    };
    for (const auto& [text, message] : over) {
        EXPECT_FALSE(parseScript(text, script, error)) << message;
        EXPECT_EQ(error, message);
    }
}

}  // namespace
