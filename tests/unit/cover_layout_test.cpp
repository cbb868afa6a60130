// Line fitting, the driver's wrapped texts and the preview's placing of
// the cover sheet blocks, over a measuring function with fixed widths:
// ASCII 10 units, anything else 20 (52 ASCII characters to a line).
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "cover/cover_layout.h"
#include "platform/sysio.h"

namespace {

bool FixedWidths(void* user, const FaxWChar* text, size_t n, int* width) {
    if (user) return false;  // a measurer that fails
    int w = 0;
    for (size_t i = 0; i < n; ++i) w += text[i] < 0x80 ? 10 : 20;
    *width = w;
    return true;
}

const TextMeasurer kMeasure = {nullptr, FixedWidths};
int failing;
const TextMeasurer kFailing = {&failing, FixedWidths};

std::u16string Repeat(const std::u16string& s, int times) {
    std::u16string r;
    for (int i = 0; i < times; ++i) r += s;
    return r;
}

TEST(FitTextToWidth, CutsWhereTheRulesSay) {
    const std::u16string width52(52, u'a');
    struct Case {
        const char* what;
        std::u16string text;
        int semicolon;
        int cut;
        std::u16string line, rest;
    } cases[] = {
        {"fits whole", u"Ann; Bo", 0, 0, u"Ann; Bo", u"Ann; Bo"},
        {"exactly the width fits", width52, 0, 0, width52, width52},
        {"one unit too wide", width52 + u"b", 0, 1, width52, u"b"},
        {"wide characters count double", Repeat(u"傳", 27), 0, 1, Repeat(u"傳", 26), u"傳"},
        {"line feed ends the line and is dropped", u"one\r\ntwo", 0, 1, u"one\r", u"two"},
        {"leading line feed gives an empty line", u"\nx", 0, 1, u"", u"x"},
        {"semicolon mode ends after the last ';' and drops the blank",
         Repeat(u"Name0; ", 7) + u"Name7; ", 1, 1, Repeat(u"Name0; ", 6) + u"Name0;", u"Name7; "},
        {"semicolon mode without ';' cuts at the width", width52 + u"bc", 1, 1, width52, u"bc"},
        {"a ';' at the very start is no break", u";" + std::u16string(60, u'a'), 1, 1,
         u";" + std::u16string(51, u'a'), std::u16string(9, u'a')},
    };
    for (const Case& c : cases) {
        CoverString text = c.text, line = u"old";
        EXPECT_EQ(c.cut, FitTextToWidth(kMeasure, &text, &line, kCoverLineWidth, c.semicolon)) << c.what;
        EXPECT_EQ(c.line, line) << c.what;
        EXPECT_EQ(c.rest, text) << c.what;
    }
}

TEST(FitTextToWidth, EmptyTextFailureAndCharactersWiderThanTheLine) {
    CoverString text, line = u"prepared";
    EXPECT_EQ(0, FitTextToWidth(kMeasure, &text, &line, kCoverLineWidth, 0));
    EXPECT_EQ(u"prepared", line);

    text = u"abc";
    EXPECT_EQ(0, FitTextToWidth(kFailing, &text, &line, kCoverLineWidth, 0));
    EXPECT_EQ(u"abc", text);

    // A character wider than the whole line still moves the text on.
    for (int semicolon : {0, 1}) {
        text = u"傳傳";
        EXPECT_EQ(1, FitTextToWidth(kMeasure, &text, &line, 15, semicolon));
        EXPECT_EQ(u"傳", line);
        EXPECT_EQ(u"傳", text);
    }
}

TEST(IsBlankText, OnlyBlanks) {
    EXPECT_EQ(1, IsBlankText(u""));
    EXPECT_EQ(1, IsBlankText(u"   "));
    EXPECT_EQ(0, IsBlankText(u"  x "));
    EXPECT_EQ(0, IsBlankText(u" \t"));
    EXPECT_EQ(0, IsBlankText(u"\r\n"));
}

TEST(WrapCoverLines, DriverTexts) {
    // Short names: one line with the trailing "; ", no LF.
    EXPECT_EQ(u"Ann; Bo; Cy; ", WrapCoverLines(kMeasure, u"Ann; Bo; Cy; ", 1));
    // A longer list breaks after a ';' and the next line starts with a name.
    EXPECT_EQ(Repeat(u"Name0; ", 6) + u"Name0;\nName7; ",
              WrapCoverLines(kMeasure, Repeat(u"Name0; ", 7) + u"Name7; ", 1));
    // Twenty note lines: the first fifteen, each with its LF.
    std::u16string note, first15;
    for (int i = 0; i < 20; ++i) {
        std::u16string line = u"line " + std::u16string(1, char16_t(u'A' + i));
        note += line + (i < 19 ? u"\n" : u"");
        if (i < 15) first15 += line + u"\n";
    }
    EXPECT_EQ(first15, WrapCoverLines(kMeasure, note, 0));
    EXPECT_EQ(u"", WrapCoverLines(kMeasure, u"", 0));
    // Fifty names of 30 characters: 25 lines at most, each ending with ';'.
    std::u16string many;
    for (int i = 0; i < 50; ++i) many += std::u16string(30, char16_t(u'a' + i % 26)) + u"; ";
    std::u16string wrapped = WrapCoverLines(kMeasure, many, 1);
    size_t lines = 0, start = 0;
    for (size_t lf; (lf = wrapped.find(u'\n', start)) != std::u16string::npos; start = lf + 1, ++lines)
        EXPECT_EQ(u';', wrapped[lf - 1]);
    EXPECT_EQ(25u, lines);
    EXPECT_EQ(start, wrapped.size());  // the limit ended the text: LF last
    // A note of one long word and of only line breaks.
    EXPECT_EQ(std::u16string(52, u'w') + u"\n" + std::u16string(48, u'w'),
              WrapCoverLines(kMeasure, std::u16string(100, u'w'), 0));
    EXPECT_EQ(Repeat(u"\n", 15), WrapCoverLines(kMeasure, Repeat(u"\n", 40), 0));
}

TEST(WrapCoverLines, LongestTextsFitTheDriversBlock) {
    const std::u16string longest[] = {
        std::u16string(kCoverNoteChars, u'傳'),
        std::u16string(kCoverNoteChars, u'a'),
        Repeat(u"a\n", kCoverNoteChars / 2),
        Repeat(u"傳傳傳傳傳傳傳傳傳傳傳傳傳傳; ", 50),
    };
    for (const auto& text : longest)
        for (int semicolon : {0, 1})
            EXPECT_LT(WrapCoverLines(kMeasure, text, semicolon).size(), size_t(kCoverBlockUnits));
}

TEST(JoinRecipientNames, NamesFromTheCodePage) {
    RecipientEntry list[3] = {};
    strcpy(list[0].name, "Ann");
    strcpy(list[1].name, "\xA4\xFD");  // 王
    memset(list[2].name, 'x', 30);
    EXPECT_EQ(u"Ann; 王; " + std::u16string(30, u'x') + u"; ", JoinRecipientNames(list, 3, SystemIO()));
    EXPECT_EQ(u"", JoinRecipientNames(list, 0, SystemIO()));
}

CoverPage Page(int paper) {
    CoverPage page;
    page.paper = paper;
    page.pageHeight = CoverPageHeight(paper);
    page.labelFrom = u"由:";
    page.labelTo = u"至:";
    page.labelNote = u"備註:";
    page.labelTel = u"電話: ";
    page.labelFax = u"傳真: ";
    return page;
}

std::vector<PlacedText> Layout(const CoverPage& page) {
    std::vector<PlacedText> placed;
    LayoutCoverPage(page, kMeasure, &placed);
    for (const PlacedText& t : placed) EXPECT_EQ(kCoverLeft, t.x);
    return placed;
}

TEST(LayoutCoverPage, PageSizes) {
    EXPECT_EQ(620, CoverPageWidth(kPaperA4));
    EXPECT_EQ(856, CoverPageHeight(kPaperA4));
    EXPECT_EQ(637, CoverPageWidth(kPaperLetter));
    EXPECT_EQ(826, CoverPageHeight(kPaperLetter));
}

TEST(LayoutCoverPage, BlocksStandWhereThePageSays) {
    CoverPage page = Page(kPaperA4);
    page.showSender = true;
    page.senderFax = u"02-1234";
    page.showRecipients = true;
    page.recipients = u"Ann; Bo; ";
    page.note = u"hello\r\nworld";
    std::vector<PlacedText> placed = Layout(page);
    ASSERT_EQ(7u, placed.size());
    const struct {
        int y;
        const char16_t* text;
    } want[] = {{75, u"由:"}, {90, u"傳真: 02-1234"}, {112, u"至:"}, {127, u"Ann; Bo; "},
                {149, u"備註:"}, {164, u"hello\r"}, {179, u"world"}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(want[i].y, placed[i].y) << i;
        EXPECT_EQ(want[i].text, placed[i].text) << i;
    }

    // All five sender fields, in their order, with the labels of telephone and fax.
    page.senderName = u"Name";
    page.senderCompany = u"Company";
    page.senderEmail = u"mail";
    page.senderTel = u"02-5555";
    placed = Layout(page);
    ASSERT_GE(placed.size(), 7u);
    const char16_t* order[] = {u"由:", u"Name", u"Company", u"mail", u"電話: 02-5555", u"傳真: 02-1234", u"至:"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(order[i], placed[i].text);
        EXPECT_EQ(i == 0 ? 75 : i < 6 ? 75 + 15 * i : 75 + 15 * 5 + 22, placed[i].y);
    }

    // Without the sender block the recipients start the page; with the
    // custom text in place of the names that text is shown, even empty.
    page.showSender = false;
    page.customRecipients = true;
    page.customText = u"";
    page.note = u"";
    placed = Layout(page);
    ASSERT_EQ(2u, placed.size());
    EXPECT_EQ(75, placed[0].y);
    EXPECT_EQ(u"至:", placed[0].text);
    EXPECT_EQ(90, placed[1].y);
    EXPECT_EQ(u"", placed[1].text);
}

TEST(LayoutCoverPage, RecipientsStopAfter25Lines) {
    CoverPage page = Page(kPaperA4);
    page.showRecipients = true;
    for (int i = 0; i < 200; ++i) page.recipients += u"Recipient" + std::u16string(1, char16_t(u'A' + i % 26)) + u"; ";
    page.note = u"note";
    std::vector<PlacedText> placed = Layout(page);
    ASSERT_EQ(1u + 25u + 2u, placed.size());
    for (int i = 1; i <= 25; ++i) {
        EXPECT_EQ(75 + 15 * i, placed[i].y);
        EXPECT_EQ(u';', placed[i].text.back()) << i;
        if (i > 1) EXPECT_EQ(u'R', placed[i].text.front()) << i;
    }
    EXPECT_EQ(75 + 15 * 25 + 22, placed[26].y);  // the note's label
}

TEST(LayoutCoverPage, NoteOnlyWithRoomAndText) {
    // A sender block of L lines ends the recipient block at y = 134 + 15 L;
    // the note needs 60 units below that on A4 and 90 on 8.5 x 11.
    struct Case {
        int paper;
        int senderLines;
        bool noteShown;
    } cases[] = {
        {kPaperA4, 44, true}, {kPaperA4, 45, false}, {kPaperLetter, 40, true}, {kPaperLetter, 41, false},
    };
    for (const Case& c : cases) {
        CoverPage page = Page(c.paper);
        page.showSender = true;
        page.senderName = std::u16string(52 * c.senderLines, u'n');
        page.showRecipients = true;
        page.recipients = u"Ann; ";
        page.note = u"note";
        std::vector<PlacedText> placed = Layout(page);
        EXPECT_EQ(c.noteShown, placed.back().text == u"note") << c.paper << " " << c.senderLines;
        EXPECT_EQ(c.noteShown, placed[placed.size() - 2].text == u"備註:") << c.paper << " " << c.senderLines;
    }

    // The note's own lines stop at 15, and at the page bottom.
    CoverPage page = Page(kPaperLetter);
    page.note = Repeat(u"x\n", 30);
    std::vector<PlacedText> placed = Layout(page);
    ASSERT_EQ(16u, placed.size());
    EXPECT_EQ(75 + 15 * 15, placed.back().y);
    page.showSender = true;
    page.senderName = std::u16string(52 * 36, u'n');  // the note label at 75 + 15 * 36 + 22 = 637
    placed = Layout(page);
    // Lines at 652, 667, ..., stopping after the first with less than 90 below.
    EXPECT_EQ(u"備註:", placed[placed.size() - 1 - ((826 - 90 - 652) / 15 + 2)].text);
    EXPECT_LT(826, placed.back().y + 90);
    EXPECT_GE(826, placed.back().y - 15 + 90);

    // A blank-only note draws nothing, not even its label.
    page = Page(kPaperA4);
    page.note = u"     ";
    EXPECT_TRUE(Layout(page).empty());
}

}  // namespace
