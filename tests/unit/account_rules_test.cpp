/*
 * Tests the account field rules and the UTF-8 helpers they use. CheckTextField measures text
 * against a byte budget in the system code page, and NormalizeDialText upper-cases or refuses dial
 * strings in place. The UTF-8 tests show how malformed bytes are replaced or measured. Cases are
 * written as UTF-8 literals and converted with U.
 */
#include <gtest/gtest.h>

#include <string>

#include "account_fields/text_rules.h"
#include "platform/sysio.h"
#include "platform/utf8.h"

namespace {

typedef std::basic_string<FaxWChar> W;
// Converts a UTF-8 literal into the UTF-16 string that the rules take.
W U(const char* utf8) { return Utf8ToUtf16(utf8); }

// The budget counts encoded bytes, not characters: fifteen CJK characters take 30 bytes and
// sixteen take 32, over the limit, while thirty ASCII letters fit and thirty-one do not. Brackets
// are refused only in names, and CR LF only outside memos.
TEST(AccountRules, TextFieldsByTheirByteBudget) {
    struct Case {
        const char* text;
        size_t budget;
        TextFieldKind kind;
        int result;
    } cases[] = {
        {"王小明", 30, kFieldName, kAccountOk},
        {"一二三四五六七八九十一二三四五", 30, kFieldName, kAccountOk},          // 30 bytes
        {"一二三四五六七八九十一二三四五六", 30, kFieldName, kAccountTooLong},    // 32 bytes
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 30, kFieldName, kAccountOk},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ12345", 30, kFieldName, kAccountTooLong},
        {"A[1]", 30, kFieldName, kAccountBracket},
        {"A[1]", 59, kFieldPlain, kAccountOk},
        {"line\r\nnext", 254, kFieldMemo, kAccountOk},
        {"line\r\nnext", 59, kFieldPlain, kAccountControlChar},
        {"\xe0\xb8\x81", 59, kFieldPlain, kAccountNotInCodePage},  // Thai: no Big5 form
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, CheckTextField(SystemIO(), U(c.text).c_str(), c.budget, c.kind)) << c.text;
}

// Letters are upper-cased in place, and digits, +, -, parentheses, * and # pass. Comma, blank,
// square brackets, braces and CJK text are refused with kAccountDialChar.
TEST(AccountRules, DialTextIsUpperCasedOrRefused) {
    struct Case {
        const char* in;
        const char* out;  // null: refused
    } cases[] = {
        {"02-goodfax", "02-GOODFAX"}, {"+886(2)1234*#", "+886(2)1234*#"},
        {"1,2", nullptr}, {"1 2", nullptr}, {"[1]", nullptr}, {"{1}", nullptr}, {"電話", nullptr},
    };
    for (const Case& c : cases) {
        W text = U(c.in);
        int rc = NormalizeDialText(&text[0], 30);
        if (c.out) {
            EXPECT_EQ(kAccountOk, rc) << c.in;
            EXPECT_EQ(U(c.out), text) << c.in;
        } else {
            EXPECT_EQ(kAccountDialChar, rc) << c.in;
        }
    }
    // Thirty-one digits against a limit of 30 give kAccountTooLong.
    W tooLong = U("0123456789012345678901234567890");
    EXPECT_EQ(kAccountTooLong, NormalizeDialText(&tooLong[0], 30));
}

// Each text must survive UTF-8 to UTF-16 and back unchanged, the empty string and a four-byte
// character included. A lone 0xFF becomes U+FFFD, and the 'a' after it is kept.
TEST(Utf8, RoundTripAndMalformedInput) {
    const char* texts[] = {"", "abc", "傳真受信方", "\xF0\x9F\x98\x80 emoji"};
    for (const char* t : texts) {
        W w = Utf8ToUtf16(t);
        EXPECT_EQ(std::string(t), Utf16ToUtf8(w.data(), w.size())) << t;
    }
    EXPECT_EQ(2u, Utf8ToUtf16("\xF0\x9F\x98\x80").size());  // a surrogate pair
    EXPECT_EQ(U("\xEF\xBF\xBD" "a"), Utf8ToUtf16("\xFF" "a"));
}

// IsUtf8 accepts only fully well-formed text, and Utf8WellFormedLength counts the valid prefix in
// bytes. Three CJK characters of three bytes, a blank and 'A' give 11. Overlong forms, surrogates,
// values past U+10FFFF, stray continuations and cut sequences each end the prefix.
TEST(Utf8, MalformedInputIsNeverTakenForACharacter) {
    struct Case {
        const char* text;
        bool wellFormed;
        size_t prefix;  // well-formed bytes at the start
    } cases[] = {
        {"王小明 A", true, 11},
        {"\xF0\x9F\x98\x80", true, 4},
        {"\xe4x@", false, 0},           // a lead byte without its continuation
        {"x\xe9" "ab", false, 1},
        {"\xC0\xAF", false, 0},        // overlong '/'
        {"\xED\xA0\x80", false, 0},    // a surrogate
        {"\xF4\x90\x80\x80", false, 0},  // beyond U+10FFFF
        {"a\x80", false, 1},            // a stray continuation byte
        {"\xE4\xB8", false, 0},         // cut at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.wellFormed, IsUtf8(c.text)) << c.text;
        EXPECT_EQ(c.prefix, Utf8WellFormedLength(c.text)) << c.text;
    }
    // A lead byte without its continuation becomes one U+FFFD, and the ASCII bytes after it
    // survive.
    EXPECT_EQ(U("\xEF\xBF\xBD" "x@"), Utf8ToUtf16("\xe4x@"));
}

}  // namespace
