/*
 * Checks and normalizes account text before it is kept as 8-bit code-page text, covering blanks,
 * forbidden characters, dial characters and byte budgets. FitAnsiBudget and CheckTextField convert
 * through the SysIO they are given, so their byte counts follow that object's ToAnsi and ToWide.
 * NormalizeDialText applies FindDialCharFix again and again, upper-casing letters in place until
 * it meets a refused character or the end. Results are kAccount codes that AccountRuleMessage
 * turns into display text, or DialCharFix kinds.
 */
#include "account_fields/text_rules.h"

#include "platform/sysio.h"

// Counts UTF-16 units up to the terminating 0, so a surrogate pair counts as two.
size_t WideLength(const FaxWChar* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// Only the space character counts as a blank. For example, "  ab " becomes "ab", ended at index 2,
// and a text of all spaces becomes empty.
void TrimBlanks(FaxWChar* text) {
    size_t start = 0;
    while (text[start] == ' ') ++start;
    size_t end = WideLength(text);
    while (end > start && text[end - 1] == ' ') --end;
    size_t n = end - start;
    for (size_t i = 0; i < n; ++i) text[i] = text[start + i];
    text[n] = 0;
}

// Walks one character at a time, treating a valid surrogate pair as one character, and stops
// before the first character whose bytes would go past budget.
AnsiBudgetFit FitAnsiBudget(SysIO& io, const FaxWChar* text, size_t length, size_t budget) {
    AnsiBudgetFit fit = {true, 0, 0, 0};
    size_t bytes = 0;
    size_t i = 0;
    while (i < length) {
        size_t units = 1;
        if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            units = 2;
        char one[16];
        int n = io.ToAnsi(text + i, units, one, sizeof one);
        size_t charBytes = n > 0 ? static_cast<size_t>(n) : 1;  // unmappable: the default '?'
        if (bytes + charBytes > budget) {
            fit.fits = false;
            break;
        }
        bytes += charBytes;
        i += units;
    }
    fit.keptChars = i;
    fit.keptBytes = bytes;
    // bytes never exceeds budget here, so this cannot wrap. With budget 10 and three two-byte
    // characters kept, charLimit is 3 + 4 = 7.
    fit.charLimit = i + (budget - bytes);
    return fit;
}

// *index is written only when a character needs action, and lowercase letters are tested before
// the refusal rule.
DialCharFix FindDialCharFix(const FaxWChar* text, size_t* index) {
    for (size_t i = 0; text[i] != 0; ++i) {
        FaxWChar c = text[i];
        if (c >= 'a' && c <= 'z') {
            *index = i;
            return kDialUpperCased;
        }
        // Refused characters are anything outside '!'..'z', plus comma and brackets. For example,
        // '^' and '_' pass, while ' ' and '{' are refused.
        if (c < '!' || c > 'z' || c == ',' || c == '[' || c == ']') {
            *index = i;
            return kDialRefused;
        }
    }
    return kDialTextAdmitted;
}

const char* AccountRuleMessage(int error) {
    switch (error) {
    case kAccountTooLong: return "內容太長（以 Big5 計算的位元組數超過欄位上限）。";
    case kAccountBracket: return "名稱不可以含有 '[' 或 ']'。";
    case kAccountControlChar: return "不可以含有控制字元。";
    case kAccountNotInCodePage: return "含有無法以 Big5 (字碼頁 950) 儲存的字元。";
    case kAccountDialChar: return "只可以輸入英數字和符號（不含空格、','、'['、']'）。";
    case kAccountFaxMissing: return "請輸入一個傳真號碼。";
    default: return "";
    }
}

// The character rules run before the length check, so a bracket or control character is reported
// even in text that is also too long. After that come the unit count and then a round trip through
// the code page.
int CheckTextField(SysIO& io, const FaxWChar* text, size_t budget, TextFieldKind kind) {
    size_t n = 0;
    for (; text[n]; ++n) {
        FaxWChar c = text[n];
        if (kind == kFieldName && (c == '[' || c == ']')) return kAccountBracket;
        if (c < 0x20 && !(kind == kFieldMemo && (c == '\r' || c == '\n' || c == '\t')))
            return kAccountControlChar;
        if (c == 0x7F) return kAccountControlChar;
    }
    if (n > budget) return kAccountTooLong;
    char out[512];
    int bytes = io.ToAnsi(text, n, out, sizeof out);
    if (bytes < 0) return kAccountNotInCodePage;
    // A character the code page lacks may come back as '?'.
    FaxWChar back[512];
    // The text converted back must match the original in both unit count and every unit value.
    if (io.ToWide(out, static_cast<size_t>(bytes), back, 512) != static_cast<int>(n)) return kAccountNotInCodePage;
    for (size_t i = 0; i < n; ++i)
        if (back[i] != text[i]) return kAccountNotInCodePage;
    // The final limit is in bytes: fifteen two-byte characters take 30 bytes and pass a budget of
    // 30, but sixteen do not.
    return static_cast<size_t>(bytes) <= budget ? kAccountOk : kAccountTooLong;
}

int NormalizeDialText(FaxWChar* text, size_t maxChars) {
    // The dialogs' dial-character guard, applied to the whole text at once.
    size_t at = 0;
    for (;;) {
        size_t index = 0;
        DialCharFix fix = FindDialCharFix(text + at, &index);
        if (fix == kDialTextAdmitted) break;
        if (fix == kDialRefused) return kAccountDialChar;
        // index is relative to text + at. The search then resumes at the letter just upper-cased,
        // which now passes; for example, "ab1" becomes "Ab1" and then "AB1".
        at += index;
        text[at] = static_cast<FaxWChar>(text[at] - 'a' + 'A');
    }
    size_t n = 0;
    while (text[n]) ++n;
    // The length is checked only after the letters are fixed. A too-long text, or one refused
    // partway through, still keeps the letters already upper-cased in place.
    return n <= maxChars ? kAccountOk : kAccountTooLong;
}
