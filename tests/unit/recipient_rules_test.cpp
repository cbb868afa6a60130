// Rules of the recipient fields: speed-dial numbers, the byte budget of
// names in code page 950, dial characters, and the list lines.
#include <gtest/gtest.h>

#include <string>

#include "phonebook_ui/text_guards.h"
#include "platform/sysio.h"
#include "recipients/recipient_text.h"
#include "recipients/speed_dial.h"

namespace {

// Copies up to seven typed characters into a zeroed eight-element buffer so it stays terminated,
// runs CheckSpeedDialCode on it in place, and returns the buffer's text, which shows any padding
// the check wrote.
std::u16string Check(const char16_t* typed, int maximum, int* result) {
    FaxWChar buffer[8] = {};
    for (int i = 0; typed[i] && i < 7; ++i) buffer[i] = static_cast<FaxWChar>(typed[i]);
    *result = CheckSpeedDialCode(buffer, maximum);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

// Besides the result, each case checks the buffer afterwards. One- and two-digit numbers come back
// padded to three digits with leading zeros, even when out of range, as "0" becomes "000". An
// empty field, four characters or a letter are left as typed.
TEST(CheckSpeedDialNumber, AcceptsRefusesAndPads) {
    struct Case {
        const char16_t* typed;
        int maximum;
        int result;
        const char16_t* stored;  // the buffer afterwards
    } cases[] = {
        // accepted with the maximum 500; short numbers padded
        {u"1", 500, kSpeedDialValid, u"001"},
        {u"01", 500, kSpeedDialValid, u"001"},
        {u"5", 500, kSpeedDialValid, u"005"},
        {u"500", 500, kSpeedDialValid, u"500"},
        {u"50*", 500, kSpeedDialValid, u"50*"},
        {u"***", 500, kSpeedDialValid, u"***"},
        {u"00*", 500, kSpeedDialValid, u"00*"},
        {u"12*", 500, kSpeedDialValid, u"12*"},
        // out of range
        {u"000", 500, kSpeedDialOutOfRange, u"000"},
        {u"0", 500, kSpeedDialOutOfRange, u"000"},
        {u"501", 500, kSpeedDialOutOfRange, u"501"},
        {u"51*", 500, kSpeedDialOutOfRange, u"51*"},
        {u"999", 500, kSpeedDialOutOfRange, u"999"},
        // the wildcard only as dd* or ***
        {u"*", 500, kSpeedDialBadWildcard, u"*"},
        {u"1*", 500, kSpeedDialBadWildcard, u"1*"},
        {u"*1", 500, kSpeedDialBadWildcard, u"*1"},
        {u"**", 500, kSpeedDialBadWildcard, u"**"},
        {u"*1*", 500, kSpeedDialBadWildcard, u"*1*"},
        {u"**1", 500, kSpeedDialBadWildcard, u"**1"},
        {u"1**", 500, kSpeedDialBadWildcard, u"1**"},
        {u"*11", 500, kSpeedDialBadWildcard, u"*11"},
        // the maximum 999
        {u"999", 999, kSpeedDialValid, u"999"},
        {u"99*", 999, kSpeedDialValid, u"99*"},
        {u"501", 999, kSpeedDialValid, u"501"},
        {u"000", 999, kSpeedDialOutOfRange, u"000"},
        // what the field cannot hold is never taken
        {u"", 500, kSpeedDialOutOfRange, u""},
        {u"1234", 999, kSpeedDialOutOfRange, u"1234"},
        {u"1a", 500, kSpeedDialBadWildcard, u"1a"},
    };
    // result starts at -1, so a code the check never set fails the comparison.
    for (const Case& c : cases) {
        int result = -1;
        std::u16string stored = Check(c.typed, c.maximum, &result);
        // Each char16_t is narrowed to char for the failure message; the table's codes are all
        // ASCII.
        std::string label(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
        EXPECT_EQ(c.result, result) << label << " max " << c.maximum;
        EXPECT_EQ(std::u16string(c.stored), stored) << label;
    }
}

// Passes the length in characters and the budget in bytes of code page 950.
AnsiBudgetFit Fit(const std::u16string& text, size_t budget) {
    return FitAnsiBudget(SystemIO(), reinterpret_cast<const FaxWChar*>(text.c_str()), text.size(), budget);
}

TEST(FitAnsiBudget, CountsBig5BytesAndCutsOnlyBetweenCharacters) {
    // 15 two-byte characters fill the 30-byte budget exactly.
    const std::u16string fifteen(15, u'傳');  // 30 bytes
    struct Case {
        std::u16string text;
        bool fits;
        // keptChars and keptBytes describe the longest prefix that fits within the budget and ends
        // between characters. charLimit equals keptChars plus the bytes still free: "ABC" keeps 3
        // characters in 3 bytes, leaving 27, so the limit is 3 + 27 = 30.
        size_t keptChars, keptBytes, charLimit;
    } cases[] = {
        {u"", true, 0, 0, 30},
        {u"ABC", true, 3, 3, 30},
        {fifteen, true, 15, 30, 15},                                   // full: no further character
        {std::u16string(14, u'傳') + u"ab", true, 16, 30, 16},        // 14 Chinese + 2 ASCII
        {std::u16string(14, u'傳') + u"a", true, 15, 29, 16},         // one more ASCII still fits
        {std::u16string(14, u'傳') + u"a傳", false, 15, 29, 16},      // the last one would be split
        {fifteen + u"x", false, 15, 30, 15},
        {u"a" + fifteen, false, 15, 29, 16},                           // the 15th Chinese would cross 30
        {std::u16string(30, u'x'), true, 30, 30, 30},
        {std::u16string(31, u'x'), false, 30, 30, 30},
        {u"許功蓋", true, 3, 6, 27},  // trail byte 0x5C characters count two bytes too
    };
    for (const Case& c : cases) {
        // Every case uses the same 30-byte budget.
        AnsiBudgetFit fit = Fit(c.text, 30);
        EXPECT_EQ(c.fits, fit.fits) << c.text.size();
        EXPECT_EQ(c.keptChars, fit.keptChars) << c.text.size();
        EXPECT_EQ(c.keptBytes, fit.keptBytes) << c.text.size();
        EXPECT_EQ(c.charLimit, fit.charLimit) << c.text.size();
    }
}

TEST(FindDialCharFix, UpperCasesLettersAndRefusesTheRest) {
    struct Case {
        const char16_t* text;
        DialCharFix fix;
        // index is the first character to act on: the first lower-case letter for kDialUpperCased
        // (3 for the 'g' of "02-goodfax"), or else the first refused character.
        size_t index;
    } cases[] = {
        {u"", kDialTextAdmitted, 0},
        {u"03-1234-5678", kDialTextAdmitted, 0},
        {u"02-GOODFAX#*!Z^_`", kDialTextAdmitted, 0},  // '!'..'z' minus three, no lower case
        {u"02-goodfax", kDialUpperCased, 3},
        {u"12 34", kDialRefused, 2},
        {u"1,2", kDialRefused, 1},
        {u"[12", kDialRefused, 0},
        {u"12]", kDialRefused, 2},
        {u"12{", kDialRefused, 2},
        {u"12~", kDialRefused, 2},
        {u"12傳", kDialRefused, 2},
        {u"1\x03", kDialRefused, 1},
    };
    for (const Case& c : cases) {
        // index starts at 99 and is checked only when the text is not admitted.
        size_t index = 99;
        DialCharFix fix = FindDialCharFix(reinterpret_cast<const FaxWChar*>(c.text), &index);
        EXPECT_EQ(c.fix, fix) << std::char_traits<char16_t>::length(c.text);
        if (fix != kDialTextAdmitted) EXPECT_EQ(c.index, index);
    }
}

// Formats into a buffer of kRecipientLineCap characters but passes cap, so a smaller cap tests
// cutting the line inside a larger buffer.
std::u16string Line(const char16_t* name, const char16_t* number, bool speedDial, size_t cap = kRecipientLineCap) {
    FaxWChar out[kRecipientLineCap] = {};
    FormatRecipientLine(reinterpret_cast<const FaxWChar*>(name), reinterpret_cast<const FaxWChar*>(number),
                        speedDial, out, cap);
    return std::u16string(reinterpret_cast<const char16_t*>(out));
}

TEST(FormatRecipientLine, NumberInAngleBracketsAndCodesInQuotes) {
    EXPECT_EQ(u"ABC <0312345678>", Line(u"ABC", u"0312345678", false));
    EXPECT_EQ(u" <0312345678>", Line(u"", u"0312345678", false));
    // A speed-dial code is put in single quotes inside the angle brackets.
    EXPECT_EQ(u"王小明 <'012'>", Line(u"王小明", u"012", true));
    // "ABC <0" is 6 characters plus the terminator, which fills the cap of 7.
    EXPECT_EQ(u"ABC <0", Line(u"ABC", u"0312345678", false, 7));  // cut, still terminated
    // In full this line would be 30 + 3 + 30 + 2 = 65 characters, and it is expected to be cut to
    // kRecipientLineCap - 1 characters plus the terminator.
    std::u16string longest = Line(std::u16string(30, u'名').c_str(), std::u16string(30, u'9').c_str(), true);
    EXPECT_EQ(size_t(kRecipientLineCap - 1), longest.size());
}

TEST(TrimBlanks, OnlyOuterBlanks) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {{u"  A B  ", u"A B"}, {u"   ", u""}, {u"", u""}, {u"\tA ", u"\tA"}, {u"　A", u"　A"}};
    // Only outer ASCII spaces are removed: a tab and the ideographic space U+3000 are kept, and so
    // are inner blanks.
    for (const Case& c : cases) {
        FaxWChar buffer[16] = {};
        // The zeroed 16-element buffer ends the copied text.
        for (int i = 0; c.in[i]; ++i) buffer[i] = c.in[i];
        TrimBlanks(buffer);
        EXPECT_EQ(std::u16string(c.out), std::u16string(reinterpret_cast<const char16_t*>(buffer)));
    }
}

}  // namespace
