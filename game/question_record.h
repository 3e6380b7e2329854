// One quiz question: its text, three answers and two replies, which answer was given, and the
// frame each of the three quiz animations shows for it. The question catalogue makes and fills
// the records; the quiz page draws the current one every frame.
#pragma once

#include <cstdint>
#include <string>

struct FrameNode;

// The slots of setText.
enum QuestionTextSlot {
    SLOT_QUESTION = 0,
    SLOT_ANSWER1 = 1,
    SLOT_ANSWER2 = 2,
    SLOT_ANSWER3 = 3,
    SLOT_WRONG_REPLY = 4,
    SLOT_RIGHT_REPLY = 5,
};

struct QuestionRecord {
    QuestionRecord() = default;
    QuestionRecord(const QuestionRecord&) = delete;
    QuestionRecord& operator=(const QuestionRecord&) = delete;

    // Stores a copy of the text in the slot (SLOT_QUESTION to SLOT_RIGHT_REPLY), replacing
    // the text there; any other slot number stores nothing.
    void setText(const char* text, int slot);
    // 1 and answeredRight set when answer is rightAnswer; otherwise 0 and answeredWrong set.
    // The other flag keeps its value.
    int checkAnswer(int answer);
    // Clears both answer flags; the page is left.
    void resetAnswer();
    // Draws the quiz page into the current surface: the animation of the answer state at
    // (480, 10), the question from (x, y) down, the three answers, the reply once answered
    // (with the third-attempt message when attempt is 3) and the Enter prompt; leaves colour 11
    // current. Moves the shown animation on by one frame when the interval timer has run past
    // frameDelay, restarting the timer. Returns attempt unchanged.
    int showQuestion(int x, int y, int attempt);

    std::uint32_t frameDelay = 0;  // microseconds between two animation frames
    // Each question's own place in the three shared animation rings; null without frames.
    FrameNode* askFrame = nullptr;
    FrameNode* rightFrame = nullptr;
    FrameNode* wrongFrame = nullptr;
    // Texts as read (Windows-1252, at most 255 characters); empty until set. "$" breaks a line.
    std::string question;
    std::string answer1;
    std::string answer2;
    std::string answer3;
    std::string wrongReply;
    std::string rightReply;
    int rightAnswer = 0;  // 1 to 3; 0: no answer is right
    int answeredWrong = 0;
    int answeredRight = 0;
};

// Draws the text's lines from (x, y) downwards, 20 pixels apart, in the current font and
// colour: each run of "$" breaks the line, and empty pieces vanish; only the first 255
// characters count. Returns the y of the last line drawn, y itself for one line or none.
int drawTextLines(const char* text, int x, int y);
