/*
 * Turns file bytes into zero-terminated lines and scans one such line for numbers and tokens. The
 * scanner copies no line: it walks a pointer through the caller's buffer, which must outlive it.
 * Both classes keep a one-way flag, atEnd_ until a later open succeeds and ok_ for the scanner's
 * life, so calls can be chained and tested once.
 */
#include "engine/line_reader.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <locale.h>

LineReader::~LineReader() { close(); }

bool LineReader::open(const char* fileName) {
    close();
    file_ = std::fopen(fileName, "rb");
    // A failed open leaves the flag set, so readLine returns before it touches the null file_.
    atEnd_ = file_ == nullptr;
    return file_ != nullptr;
}

void LineReader::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    atEnd_ = true;
}

void LineReader::readLine(char* line) {
    int length = 0;
    line[0] = '\0';
    if (atEnd_) return;
    // The piece ends at a line end or after MAX_LINE_LENGTH characters; in the second case the
    // next character is not looked at, so a line end right there makes the next line empty.
    while (length < MAX_LINE_LENGTH) {
        int c = std::getc(file_);
        if (c == EOF) {
            atEnd_ = true;
            break;
        }
        if (c == '\n') break;
        // A CR is dropped only before LF. A lone one is kept as text, and the byte read after it
        // is pushed back.
        if (c == '\r') {
            int next = std::getc(file_);
            if (next == '\n') break;
            if (next == EOF) {
                atEnd_ = true;
            } else {
                std::ungetc(next, file_);
            }
        }
        line[length++] = static_cast<char>(c);
        if (atEnd_) break;
    }
    line[length] = '\0';
}

void LineReader::rewind() {
    if (file_) std::fseek(file_, 0, SEEK_SET);
}

bool LineReader::findKeyword(const char* keyword, bool rewindFirst) {
    if (rewindFirst) rewind();
    const std::size_t length = std::strlen(keyword);
    char line[LINE_BUFFER_SIZE];
    while (!atEnd_) {
        readLine(line);
        if (std::strncmp(line, keyword, length) == 0) break;
    }
    return !atEnd_;
}

namespace {

// Reals are read in the C locale whatever the process's locale is, so "." stays the decimal
// point even if a library switches the locale.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

}  // namespace

bool LineScanner::onlySpaceLeft() const {
    const char* p = pos_;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return *p == '\0';
}

bool LineScanner::readInt(long& value) {
    if (!ok_ || onlySpaceLeft()) return fail();
    char* end = nullptr;
    // Without digits strtol sets end to pos_: "abc" gives 0 and true, and the place does not move.
    value = std::strtol(pos_, &end, 10);
    pos_ = end;
    return true;
}

bool LineScanner::readReal(float& value) {
    if (!ok_ || onlySpaceLeft()) return fail();
    char* end = nullptr;
    const double d = strtod_l(pos_, &end, cLocale());
    // Tested before the cast, because a double beyond float range has no defined conversion; 1e39
    // fails here with value and place untouched.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return fail();
    value = static_cast<float>(d);
    pos_ = end;
    return true;
}

bool LineScanner::skip(int count) {
    if (!ok_) return false;
    for (int i = 0; i < count; ++i) {
        if (pos_[i] == '\0') return fail();
    }
    pos_ += count;
    return true;
}

bool LineScanner::readToken(const char* separators, char* token, int tokenSize) {
    if (!ok_) return false;
    pos_ += std::strspn(pos_, separators);
    const std::size_t length = std::strcspn(pos_, separators);
    if (length == 0) return fail();
    const std::size_t kept = length < static_cast<std::size_t>(tokenSize - 1)
                                 ? length
                                 : static_cast<std::size_t>(tokenSize - 1);
    std::memcpy(token, pos_, kept);
    token[kept] = '\0';
    // Moves by the full length, not by kept: with tokenSize 4, "plane" is stored as "pla", yet the
    // place passes all five letters.
    pos_ += length;
    if (*pos_ != '\0') ++pos_;
    return true;
}
