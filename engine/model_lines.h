// Line forms shared by the model reader's sections.
#pragma once

#include "engine/line_reader.h"
#include "engine/vec3.h"

// Reads the lines of a section up to its empty end line (or the end of the file), handing line k
// to readRecord(k, line). False when the section holds more than count lines or readRecord
// refuses a line.
template <typename ReadRecord>
bool readSectionLines(LineReader& stream, int count, ReadRecord&& readRecord) {
    char line[LINE_BUFFER_SIZE];
    for (int k = 0;; ++k) {
        stream.readLine(line);
        if (line[0] == '\0') return true;
        if (k >= count || !readRecord(k, line)) return false;
    }
}

// A point line: x, two characters skipped (a separator such as a comma and a tab), y, two more
// skipped, z; text after z is ignored.
bool readPointLine(const char* line, Vec3& point);

// A list of numbers from 1 to limit: after each number a comma directly behind its digits means
// that the next number is read from two characters after the digits (the comma and a blank or a
// tab); anything else ends the list. Writes each number minus 1 into indices, at most
// MAX_POLYGON_CORNERS of them. False for a number outside 1 to limit, a longer list, or a list
// cut short by the line's end.
bool readNumberList(const char* line, int limit, int* indices, int& count);
