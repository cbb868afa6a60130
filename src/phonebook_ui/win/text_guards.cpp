/*
 * Keeps an edit field within its limits by rewriting its text in place. Each guard works out a cut
 * or a change, then selects the start of the field and replaces it with the guarded text.
 */
#include "text_guards.h"

#include <wchar.h>

#include "platform/sysio.h"
#include "phonebook_ui/text_guards.h"

int FitAnsiLength(HWND dialog, int editId, const wchar_t* text, int budget) {
    HWND edit = GetDlgItem(dialog, editId);
    size_t length = wcslen(text);
    AnsiBudgetFit fit = FitAnsiBudget(SystemIO(), reinterpret_cast<const FaxWChar*>(text), length,
                                      static_cast<size_t>(budget));
    SendMessageW(edit, EM_LIMITTEXT, fit.charLimit, 0);
    if (fit.fits) return 1;

    wchar_t cut[520];
    // At most 519 characters are copied, so the terminator still fits in cut.
    size_t keep = fit.keptChars < 519 ? fit.keptChars : 519;
    wmemcpy(cut, text, keep);
    cut[keep] = L'\0';
    MessageBeep(0xFFFFFFFF);
    // Ends an input-method composition before the text is replaced.
    if (GetFocus() == edit) {
        SendMessageW(edit, WM_KILLFOCUS, 0, 0);
        SendMessageW(edit, WM_SETFOCUS, 0, 0);
    }
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(cut));
    return 0;
}

int FilterDialChars(HWND dialog, int editId, wchar_t* text) {
    size_t i = 0;
    DialCharFix fix = FindDialCharFix(reinterpret_cast<const FaxWChar*>(text), &i);
    if (fix == kDialTextAdmitted) return 1;
    if (fix == kDialUpperCased) {
        text[i] = static_cast<wchar_t>(text[i] - L'a' + L'A');
        text[i + 1] = L'\0';
    } else {
        MessageBeep(0xFFFFFFFF);
        text[i] = L'\0';
    }
    HWND edit = GetDlgItem(dialog, editId);
    // Selects up to and including the character at i. The new text ends at i when that character
    // is removed, or at i+1 when it is upper-cased, so only that character changes.
    SendMessageW(edit, EM_SETSEL, 0, static_cast<LPARAM>(i + 1));
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
    return fix == kDialUpperCased ? 1 : 0;
}
