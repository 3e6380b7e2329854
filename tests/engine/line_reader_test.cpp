// The line reader: pieces of 255 characters, CR LF, the end of the file that stays, keyword
// searches; and the line scanner's numbers, skips and tokens.
#include "engine/line_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// Every line a reader gives until the end of the file, and one more read after it.
std::vector<std::string> readAll(const std::string& bytes) {
    // The reader opens the file by its bare name, so the temporary folder has to be the current
    // one as long as dir lives.
    ScopedTempDir dir;
    dir.write("f.txt", bytes);
    LineReader reader;
    EXPECT_TRUE(reader.open("f.txt"));
    std::vector<std::string> lines;
    char line[LINE_BUFFER_SIZE];
    // The end is known only once a read has met it, so an empty file still gives one empty line,
    // and text ending in a line break gives an empty last one: "one\n" is read as "one" and then
    // "".
    while (!reader.atEnd()) {
        reader.readLine(line);
        lines.push_back(line);
    }
    // The buffer may still hold the last line here; an empty result shows that a read past the end
    // clears it.
    reader.readLine(line);
    EXPECT_STREQ(line, "");
    return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReaderTest, SplitsLinesAsTheGameReadsThem) {
    // The lengths lie on both sides of the piece limit of 255. After 254 characters the line end
    // is taken in the same read, even as CR LF. After 255 the piece is full, so the line end is
    // left for the next read, which gives an empty line.
    const std::string s254(254, 'a'), s255(255, 'b'), s300(300, 'c');
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"LF", "one\ntwo\n", {"one", "two", ""}},
        {"CR LF", "one\r\ntwo\r\n", {"one", "two", ""}},
        {"no line end at the end", "one\ntwo", {"one", "two"}},
        {"a lone CR stays", "a\rb\n", {"a\rb", ""}},
        {"a CR at the very end stays", "a\r", {"a\r"}},
        {"empty lines", "\n\r\n\n", {"", "", "", ""}},
        {"empty file", "", {""}},
        {"254 characters", s254 + "\n" + "x\n", {s254, "x", ""}},
        {"254 characters and CR LF", s254 + "\r\n" + "x\n", {s254, "x", ""}},
        {"255 characters: an empty line follows", s255 + "\n" + "x\n", {s255, "", "x", ""}},
        {"255 characters and CR LF", s255 + "\r\n" + "x\n", {s255, "", "x", ""}},
        {"300 characters come in two pieces", s300 + "\n",
         {std::string(255, 'c'), std::string(45, 'c'), ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readAll(c.bytes), c.lines) << c.what;
    }
}

class LineReaderFileTest : public ::testing::Test {
protected:
    void open(const std::string& bytes) {
        dir.write("f.txt", bytes);
        ASSERT_TRUE(reader.open("f.txt"));
    }
    std::string next() {
        char line[LINE_BUFFER_SIZE];
        reader.readLine(line);
        return line;
    }
    ScopedTempDir dir;
    LineReader reader;
};

TEST_F(LineReaderFileTest, MissingFileIsNotCreated) {
    // A reader whose open failed behaves like one at its end: reads give empty text and searches
    // fail, even with rewinding.
    EXPECT_FALSE(reader.open("missing.txt"));
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(next(), "");
    EXPECT_FALSE(reader.findKeyword("#x", true));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.txt"));
}

TEST_F(LineReaderFileTest, FindKeywordComparesTheLineStartAndStandsAfterIt) {
    open("junk\n#keywordish rest\nafter\n#other\nlast\n");
    // Matching a prefix is enough, so "#keywordish rest" is found. The search has consumed that
    // whole line, which is why "after" comes next.
    EXPECT_TRUE(reader.findKeyword("#keyword", false));
    EXPECT_EQ(next(), "after");
    EXPECT_FALSE(reader.findKeyword("#KEYWORD", false));  // case counts
    EXPECT_TRUE(reader.atEnd());
}

TEST_F(LineReaderFileTest, RewindSearchesFromTheStart) {
    open("#a\n#b\nx\n");
    EXPECT_TRUE(reader.findKeyword("#b", false));
    // Only "x" is left after "#b", so "#a" can be found only by going back to the start.
    EXPECT_TRUE(reader.findKeyword("#a", true));
    EXPECT_EQ(next(), "#b");
}

TEST_F(LineReaderFileTest, EndOfFileStaysThroughRewind) {
    open("#a\nlast");
    EXPECT_TRUE(reader.findKeyword("#a", false));
    EXPECT_EQ(next(), "last");  // the last line's text, and the end is met
    EXPECT_TRUE(reader.atEnd());
    // "#a" is the first line, yet the search fails: once a read has met the end, going back to the
    // start does not clear that state.
    EXPECT_FALSE(reader.findKeyword("#a", true));
    reader.rewind();
    EXPECT_EQ(next(), "");
}

TEST_F(LineReaderFileTest, KeywordOnTheLastLineWithoutLineEndIsNotFound) {
    open("x\n#a");
    // The read that brings "#a" also meets the end, and the search then fails although the text
    // matches.
    EXPECT_FALSE(reader.findKeyword("#a", false));
}

TEST_F(LineReaderFileTest, KeywordOnTheLastLineWithLineEndIsFound) {
    open("x\n#a\n");
    EXPECT_TRUE(reader.findKeyword("#a", false));
    EXPECT_FALSE(reader.atEnd());
    EXPECT_EQ(next(), "");
    EXPECT_TRUE(reader.atEnd());
}

TEST(LineScannerTest, NumbersAsStrtolAndStrtodReadThem) {
    long i = -1;
    float f = -1.0f;
    LineScanner a("  -42x");
    EXPECT_TRUE(a.readInt(i));
    EXPECT_EQ(i, -42);
    EXPECT_EQ(a.peek(), 'x');

    LineScanner b("abc");  // text that is not a number reads as 0 and stays
    EXPECT_TRUE(b.readInt(i));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(b.peek(), 'a');

    LineScanner c("\t1.5e2,");
    EXPECT_TRUE(c.readReal(f));
    EXPECT_EQ(f, 150.0f);
    EXPECT_EQ(c.peek(), ',');
}

TEST(LineScannerTest, RefusesWhatIsNotThereOrNotFinite) {
    long i = 0;
    float f = 0.0f;
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the range that
    // counts is the float's.
    const char* notNumbers[] = {"", "   ", "nan", "inf", "-infinity", "1e39", "-1e39"};
    for (const char* text : notNumbers) {
        EXPECT_FALSE(LineScanner(text).readReal(f)) << text;
    }
    EXPECT_TRUE(LineScanner("1e-50").readReal(f));  // underflow is a tiny number, not a fault
    EXPECT_FALSE(LineScanner(" \t").readInt(i));

    LineScanner s("1,");
    EXPECT_TRUE(s.readInt(i));
    EXPECT_FALSE(s.skip(2));  // would pass the line's end
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.readInt(i));  // a failed scan stays failed
}

TEST(LineScannerTest, TokensSplitAsStrtokSplitsThem) {
    // Leading separators and runs of them are passed over, so ",," gives no empty token.
    LineScanner s(" ,name,,\tfile.bmp extra");
    char token[8];
    ASSERT_TRUE(s.readToken(" ,\t", token, sizeof token));
    EXPECT_STREQ(token, "name");
    // Eight bytes hold seven characters and the terminator. The "p" that does not fit is dropped,
    // not kept for the next call, which gives "extra".
    ASSERT_TRUE(s.readToken(" ,\t", token, sizeof token));
    EXPECT_STREQ(token, "file.bm");  // cut to the buffer
    ASSERT_TRUE(s.readToken(" ,\t", token, sizeof token));
    EXPECT_STREQ(token, "extra");
    EXPECT_FALSE(s.readToken(" ,\t", token, sizeof token));
}

}  // namespace
