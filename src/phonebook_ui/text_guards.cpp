/*
 * Implements the shared typed-text rules: FitAnsiBudget measures how much of a wide text fits a
 * byte budget once converted to the ANSI code page, and FindDialCharFix finds the first character
 * of a dial number that must be upper-cased or refused.
 */
#include "text_guards.h"

#include "platform/sysio.h"

AnsiBudgetFit FitAnsiBudget(SysIO& io, const FaxWChar* text, size_t length, size_t budget) {
    AnsiBudgetFit fit = {true, 0, 0, 0};
    size_t bytes = 0;
    size_t i = 0;
    while (i < length) {
        size_t units = 1;
        // A surrogate pair is converted as one character so its bytes are counted together.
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
    // charLimit is the characters kept plus the bytes left over. Example: budget 30 with ten
    // two-byte characters that all fit gives 10 + 10 = 20.
    fit.charLimit = i + (budget - bytes);
    return fit;
}

DialCharFix FindDialCharFix(const FaxWChar* text, size_t* index) {
    for (size_t i = 0; text[i] != 0; ++i) {
        FaxWChar c = text[i];
        if (c >= 'a' && c <= 'z') {
            *index = i;
            return kDialUpperCased;
        }
        // Lower case is handled first, so only space, control characters, anything above 'z', and
        // ',', '[' and ']' are refused.
        if (c < '!' || c > 'z' || c == ',' || c == '[' || c == ']') {
            *index = i;
            return kDialRefused;
        }
    }
    return kDialTextAdmitted;
}
