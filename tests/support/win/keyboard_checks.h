// Keyboard checks of the dialog tests: the Tab order and the mnemonics of
// a dialog as it stands.
#ifndef FAX_TESTS_KEYBOARD_CHECKS_H
#define FAX_TESTS_KEYBOARD_CHECKS_H

#include <windows.h>

#include <wctype.h>

#include <map>
#include <vector>

// The controls Tab visits from the first one, in order.
inline std::vector<int> TabOrder(HWND dlg) {
    std::vector<int> order;
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    for (HWND w = first; w; ) {
        order.push_back(GetDlgCtrlID(w));
        w = GetNextDlgTabItem(dlg, w, FALSE);
        if (w == first) break;
    }
    return order;
}

// Mnemonic letter -> control ids of the visible controls that carry it.
inline std::map<wchar_t, std::vector<int>> Mnemonics(HWND dlg) {
    std::map<wchar_t, std::vector<int>> found;
    for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        wchar_t cls[32];
        GetClassNameW(w, cls, 32);
        if (_wcsicmp(cls, L"Edit") == 0 || _wcsicmp(cls, L"ListBox") == 0 || !IsWindowVisible(w)) continue;
        wchar_t text[128] = L"";
        GetWindowTextW(w, text, 128);
        for (const wchar_t* p = text; (p = wcschr(p, L'&')) && p[1]; p += 2)
            if (p[1] != L'&') found[static_cast<wchar_t>(towupper(p[1]))].push_back(GetDlgCtrlID(w));
    }
    return found;
}

#endif
