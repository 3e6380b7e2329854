// The line reader shared by every text file the game reads (models, doors, questions, text
// screens), and a scanner for the numbers and tokens of one line.
//
// A line is read into a buffer of LINE_BUFFER_SIZE bytes: at most MAX_LINE_LENGTH characters and
// a terminating zero; the line end (LF, or CR LF) is consumed and not stored. A longer line comes
// in pieces of MAX_LINE_LENGTH characters, so a line of exactly MAX_LINE_LENGTH characters is
// followed by an empty one. Once a read has met the end of the file the reader stays there: every
// further read gives an empty line and every keyword search fails, also one that rewinds first.
#pragma once

#include <cstdio>

constexpr int MAX_LINE_LENGTH = 255;
constexpr int LINE_BUFFER_SIZE = MAX_LINE_LENGTH + 1;

class LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens the file for reading only (a missing file is not created). False when it cannot be
    // opened. An open reader is closed first.
    bool open(const char* fileName);
    bool isOpen() const { return file_ != nullptr; }
    void close();

    // Reads the next line (or the next piece of a long line) into line, which holds
    // LINE_BUFFER_SIZE bytes. At the end of the file, or on a reader that is not open, line is
    // empty.
    void readLine(char* line);
    // True once a read has met the end of the file (and on a reader that is not open).
    bool atEnd() const { return atEnd_; }
    // Goes back to the start of the file; an end already met stays.
    void rewind();
    // Reads lines until one begins with the keyword (compared over the keyword's length),
    // after a rewind when rewindFirst is set. True when such a line was read and the end of the
    // file has not been met; the reader then stands on the line after it. A keyword line that
    // is the file's last line without a line end therefore counts as not found.
    bool findKeyword(const char* keyword, bool rewindFirst);

private:
    std::FILE* file_ = nullptr;
    bool atEnd_ = true;
};

// Reads numbers and tokens from one zero-terminated line, never past its end. Integers are
// read as strtol reads them in base 10 and reals as strtod reads them in the C locale (the
// decimal point is "."); text that is not a number reads as 0. A number or
// token that is due where only white space (or nothing) is left, a skip past the line's end, a
// real that is not finite or does not fit a float: each marks the scan as failed, and every
// later call fails too.
class LineScanner {
public:
    explicit LineScanner(const char* line) : pos_(line) {}

    bool ok() const { return ok_; }
    // The rest of the line from the current place.
    const char* rest() const { return pos_; }
    // The character at the current place (0 at the line's end).
    char peek() const { return *pos_; }

    // Integer at the current place; on success the place moves to just after its digits.
    bool readInt(long& value);
    // Real at the current place; on success the place moves to just after it.
    bool readReal(float& value);
    // Moves on by exactly count characters; fails when that would pass the line's end.
    bool skip(int count);
    // The next token of the rest, as strtok splits it at the given separators: the place moves
    // past the token and past one separator after it. Writes the token (cut to fit) into token.
    bool readToken(const char* separators, char* token, int tokenSize);

private:
    bool fail() {
        ok_ = false;
        return false;
    }
    bool onlySpaceLeft() const;

    const char* pos_;
    bool ok_ = true;
};
