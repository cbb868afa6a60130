/*
 * Tests the recipient character filter. FindRefusedChar returns the index of the first character
 * the filter type refuses, or -1 when all pass, and IsCharAdmitted judges single code points. The
 * cases set each filter type against range limits or a range table ended by a {0, 0} entry, and
 * check that code points 1 to 4 are refused under every type.
 */
#include <gtest/gtest.h>

#include "recipients/char_filter.h"

namespace {

// Type 99 matches no filter and admits everything, and a table type with a null table admits too.
// SingleByteTextRanges refuses 0x7F, 0x99, 0x9C and tab, but admits é, CR and LF.
TEST(CharFilter, FirstRefusedCharacterByType) {
    struct Case {
        int type;
        char16_t low, high;
        const CharRange* table;
        const char16_t* text;
        ptrdiff_t refused;
    } cases[] = {
        {kFilterRange, u'0', u'9', nullptr, u"12a3", 2},
        {kFilterRange, u'0', u'9', nullptr, u"1#2 3*", 1},
        {kFilterRange, u'0', u'9', nullptr, u"", -1},
        {kFilterExcept, u'x', 0, nullptr, u"abxd", 2},
        {kFilterExceptTwo, u'[', u']', nullptr, u"A]B", 1},
        {kFilterExceptTwo, u'[', u']', nullptr, u"張三", -1},
        {kFilterRangeStar, u'0', u'9', nullptr, u"12*", -1},
        {kFilterRangeStar, u'0', u'9', nullptr, u"1#", 1},
        {kFilterDial, u'0', u'9', nullptr, u"1#2 3*", -1},
        {kFilterDialToo, u'0', u'9', nullptr, u"1#2 3*A", 6},
        {kFilterTable, 0, 0, SingleByteTextRanges, u"Caf\u00e9\r\n", -1},
        {kFilterTable, 0, 0, SingleByteTextRanges, u"ab\u5f20", 2},
        {kFilterTable, 0, 0, SingleByteTextRanges, u"a\u007f", 1},
        {kFilterTable, 0, 0, SingleByteTextRanges, u"a\u0099", 1},
        {kFilterTable, 0, 0, SingleByteTextRanges, u"\u009c", 0},
        {kFilterTable, 0, 0, SingleByteTextRanges, u"\t", 0},
        {kFilterTable, 0, 0, nullptr, u"\u5f20", -1},
        {99, 0, 0, nullptr, u"anything", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.refused, FindRefusedChar(c.text, c.low, c.high, c.type, c.table))
            << "type " << c.type << " text #" << (&c - cases);
    }
}

// Even with a table admitting 1 to 0xFFFF, and under every type including the unknown 42, code
// points 1 to 4 are refused. In "1" followed by 0x03, the refused index is 1.
TEST(CharFilter, FrameBytesAreNeverAdmitted) {
    const CharRange everything[] = {{1, 0xFFFF}, {0, 0}};
    for (int type : {0, 1, 2, 3, 4, 5, 6, 42}) {
        for (uint32_t c = 1; c <= 4; ++c)
            EXPECT_FALSE(IsCharAdmitted(c, 0, 0xFFFF, type, everything)) << type << " " << c;
        EXPECT_EQ(1, FindRefusedChar(u"1\u0003", 0, 0xFFFF, type, everything)) << type;
    }
}

// A table holding only its {0, 0} end refuses the very first character, so the result is 0.
TEST(CharFilter, EmptyTableAdmitsNothing) {
    const CharRange empty[] = {{0, 0}};
    EXPECT_EQ(0, FindRefusedChar(u"a", 0, 0, kFilterTable, empty));
}

}  // namespace
