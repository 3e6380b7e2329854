// The one rule by which the tools and the runner show a word or a name: UTF-8 as it is; every
// byte a terminal could act on as \xNN (C0, DEL, C1 in UTF-8, and any byte of no well-formed
// UTF-8 sequence); cut at a limit of bytes before a sequence rather than through it.
#include <gtest/gtest.h>

#include <string>

#include "platform/kit/shown_text.h"

namespace {

TEST(ShownText, EscapesEveryControlAndEveryByteOfNoUtf8SequenceAndCutsBetweenSequences) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        std::size_t limit;
        std::string shown;
    } cases[] = {
        {"city.qvd", 40, "city.qvd"},
        {"m\x1b[2J.qvd", 40, "m\\x1b[2J.qvd"},
        {"a\nb\r\t\0c"s, 40, "a\\x0ab\\x0d\\x09\\x00c"},
        {"\x1f \x7f~", 40, "\\x1f \\x7f~"},
        // C1 controls in UTF-8, U+0080 to U+009F; U+00A0 and on are letters.
        {"\xc2\x80|\xc2\x9b|\xc2\x9f|\xc2\xa0", 40, "\\xc2\\x80|\\xc2\\x9b|\\xc2\\x9f|\xc2\xa0"},
        {"M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x98\x80", 40, "M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x98\x80"},
        // Bytes of no UTF-8 sequence: a lone C1 byte (CSI on an 8-bit terminal), Latin-1, a stray
        // continuation, a lead byte without its continuation or cut short, overlong forms,
        // surrogates and beyond U+10FFFF; the bytes after them are read afresh.
        {"\x9b" "2J", 40, "\\x9b2J"},
        {"M\xfcller", 40, "M\\xfcller"},
        {"\x80\xbf", 40, "\\x80\\xbf"},
        {"\xc3(\xc3", 40, "\\xc3(\\xc3"},
        {"\xe2\x82", 40, "\\xe2\\x82"},
        {"\xc0\x80\xc1\xbf\xe0\x80\x80\xe0\x9f\xbf\xf0\x80\x80\x80", 40,
         "\\xc0\\x80\\xc1\\xbf\\xe0\\x80\\x80\\xe0\\x9f\\xbf\\xf0\\x80\\x80\\x80"},
        {"\xe0\xa0\x80", 40, "\xe0\xa0\x80"},
        {"\xed\x9f\xbf|\xed\xa0\x80|\xee\x80\x80", 40, "\xed\x9f\xbf|\\xed\\xa0\\x80|\xee\x80\x80"},
        {"\xf4\x8f\xbf\xbf|\xf4\x90\x80\x80|\xf5\x80\x80\x80", 40,
         "\xf4\x8f\xbf\xbf|\\xf4\\x90\\x80\\x80|\\xf5\\x80\\x80\\x80"},
        // The limit counts the text's bytes, not the escapes; a sequence is not cut, a byte of
        // none is one.
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd..."},
        {"abc\xc3\xa4", 4, "abc..."},
        {"abc\xc3\xa4", 5, "abc\xc3\xa4"},
        {"ab\xc2\x9b", 3, "ab..."},
        {"ab\xc2\x9b", 4, "ab\\xc2\\x9b"},
        {"\x80\x80\x80", 2, "\\x80\\x80..."},
        {"\x1b\x1b\x1b", 2, "\\x1b\\x1b..."},
        {"", 0, ""},
        {"a", 0, "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownText(c.text, c.limit), c.shown) << c.text << " at " << c.limit;
    }
}

}  // namespace
