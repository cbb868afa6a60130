/*
 * Drives dialogs from inside their own modal loops. A thread hook sees each top-level dialog
 * become visible. OnShown marks the dialog with a window property and answers message boxes at
 * once; for any other dialog it picks an action, subclasses the window with DrivenProc and posts
 * it a step message. DrivenProc runs that action, and a second posted step ends the dialog with
 * kDialogTimedOut if it is still open and enabled. Drivers stack through g_current and previous_,
 * and only the newest acts; the free functions imitate user input by control id and read control
 * state back.
 */
#include "support/win/dialog_driver.h"

#include <wctype.h>

namespace {
// The newest live driver; the hook and DrivenProc act through it, not through the driver that
// first saw a window.
DialogDriver* g_current;
// Window properties: a window the driver has dealt with, and the window
// procedure of a driven dialog before the driver's was put in front of it.
const wchar_t kSeenProp[] = L"FaxDialogDriver.Seen";
const wchar_t kProcProp[] = L"FaxDialogDriver.Proc";
// The message posted to a driven dialog, with what to do in wParam.
enum : WPARAM { kRunAction = 1, kCheckLeftOpen = 2 };

UINT DriveMessage() {
    static const UINT message = RegisterWindowMessageW(L"FaxDialogDriver.Step");
    return message;
}

std::wstring WindowText(HWND w) {
    wchar_t text[4096];
    text[0] = 0;
    GetWindowTextW(w, text, 4096);
    return text;
}

bool IsTopLevelDialog(HWND w) {
    wchar_t cls[16];
    // "#32770" is the system dialog class; a dialog with WS_CHILD, embedded in another window, is
    // not driven.
    return GetClassNameW(w, cls, 16) && wcscmp(cls, L"#32770") == 0 &&
           !(GetWindowLongW(w, GWL_STYLE) & WS_CHILD);
}

// A message box has its text in a static control with id 0xFFFF and no
// other id the module's dialogs use.
bool IsMessageBox(HWND w) { return GetDlgItem(w, 0xFFFF) != nullptr; }

UINT MessageBoxIcon(HWND box) {
    HWND icon = GetDlgItem(box, 0x0014);  // Windows
    if (!icon) icon = GetDlgItem(box, 0x0440);  // Wine
    if (!icon) return 0;
    // The standard icons loaded with a null instance are shared, so the box's icon is matched by
    // handle against each of them.
    HICON h = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
    struct {
        LPCWSTR id;
        UINT flag;
    } known[] = {{IDI_HAND, MB_ICONERROR}, {IDI_QUESTION, MB_ICONQUESTION},
                 {IDI_EXCLAMATION, MB_ICONWARNING}, {IDI_ASTERISK, MB_ICONINFORMATION}};
    for (auto& k : known)
        if (h == LoadIconW(nullptr, k.id)) return k.flag;
    return 0;
}
}  // namespace

DialogDriver* DialogDriver::Current() { return g_current; }

DialogDriver::DialogDriver() {
    previous_ = g_current;
    g_current = this;
    // WH_CALLWNDPROCRET on this thread only: the hook sees each message after the window procedure
    // has handled it.
    hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, ShowHook, nullptr, GetCurrentThreadId());
}

DialogDriver::~DialogDriver() {
    if (hook_) UnhookWindowsHookEx(hook_);
    g_current = previous_;
}

void DialogDriver::OnNextDialog(std::function<void(HWND)> act) { actions_.push_back(std::move(act)); }
void DialogDriver::AnswerNextMessageBox(int answer) { answers_.push_back(answer); }

bool DialogDriver::IsNested(HWND dialog) const {
    // A seen dialog counts while it still exists and is visible; closed ones left in dialogs are
    // ignored.
    for (const SeenDialog& d : dialogs)
        if (d.window != dialog && IsWindow(d.window) && IsWindowVisible(d.window)) return true;
    return false;
}

// Notices a window as it is shown; every driver alive has this hook, the
// newest one acts.
LRESULT CALLBACK DialogDriver::ShowHook(int code, WPARAM wParam, LPARAM lParam) {
    // SWP_SHOWWINDOW on WM_WINDOWPOSCHANGED marks the moment the window becomes visible.
    const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && g_current && m->message == WM_WINDOWPOSCHANGED &&
        (reinterpret_cast<const WINDOWPOS*>(m->lParam)->flags & SWP_SHOWWINDOW))
        g_current->OnShown(m->hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Put in front of a driven dialog's own procedure: runs the driver's posted
// steps, passes everything else on.
LRESULT CALLBACK DialogDriver::DrivenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC original = reinterpret_cast<WNDPROC>(GetPropW(window, kProcProp));
    if (message == DriveMessage()) {
        // The driver current when the step arrives handles it; a step whose window has no pending
        // action does nothing.
        DialogDriver* self = g_current;
        if (self && wParam == kRunAction) self->RunAction(window);
        if (self && wParam == kCheckLeftOpen) self->CloseIfLeftOpen(window);
        return 0;
    }
    // WM_NCDESTROY is the last message a window gets: the original procedure is put back and both
    // properties are dropped before it sees the message too.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(window, kProcProp);
        RemovePropW(window, kSeenProp);
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}

void DialogDriver::OnShown(HWND window) {
    // The seen property makes a dialog that is shown again, or reported by a second driver's hook,
    // be handled only once.
    if (!IsTopLevelDialog(window) || GetPropW(window, kSeenProp)) return;
    SetPropW(window, kSeenProp, reinterpret_cast<HANDLE>(1));
    if (IsMessageBox(window)) return AnswerBox(window);
    dialogs.push_back({WindowText(window), window});
    // A queued action is used once; unplanned is copied, so it serves every unplanned dialog;
    // without either the dialog is ended right away with kDialogTimedOut.
    std::function<void(HWND)> act;
    if (!actions_.empty()) {
        act = std::move(actions_.front());
        actions_.pop_front();
    } else if (unplanned) {
        act = unplanned;
    } else {
        act = [](HWND w) { EndDialog(w, kDialogTimedOut); };
    }
    pending_[window] = std::move(act);
    // The procedure is swapped before the step is posted, so the step meets DrivenProc; the old
    // procedure is kept in a property for DrivenProc to call.
    SetPropW(window, kProcProp, reinterpret_cast<HANDLE>(GetWindowLongPtrW(window, GWLP_WNDPROC)));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DrivenProc));
    // The dialog's loop takes this in turn with what is already queued.
    PostMessageW(window, DriveMessage(), kRunAction, 0);
}

void DialogDriver::AnswerBox(HWND box) {
    int answer = 0;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    // A queued answer is used up even when the box lacks that button; the fallback then picks one
    // the box has, so a queued IDRETRY on a Yes/No box without Cancel becomes IDNO.
    if (!answer || !GetDlgItem(box, answer))
        answer = GetDlgItem(box, IDCANCEL) ? IDCANCEL : GetDlgItem(box, IDNO) ? IDNO : IDOK;
    boxes.push_back({WindowText(box), WindowText(GetDlgItem(box, 0xFFFF)), MessageBoxIcon(box), answer});
    if (onMessageBox) onMessageBox(boxes.back());
    // The click is posted, so the box handles it in its own loop after the hook returns.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
}

void DialogDriver::RunAction(HWND window) {
    auto it = pending_.find(window);
    if (it == pending_.end()) return;
    // The action is taken out and erased before it runs, so a repeated step or a nested call for
    // the same window finds nothing.
    std::function<void(HWND)> act = std::move(it->second);
    pending_.erase(it);
    act(window);
    // What the action posted runs first; whatever is still open then was
    // left open.
    if (IsWindow(window) && IsWindowVisible(window)) PostMessageW(window, DriveMessage(), kCheckLeftOpen, 0);
}

void DialogDriver::CloseIfLeftOpen(HWND window) {
    if (!IsWindowVisible(window)) return;
    if (!IsWindowEnabled(window)) {
        // A box or dialog that a posted step opened is still up over it.
        PostMessageW(window, DriveMessage(), kCheckLeftOpen, 0);
        return;
    }
    ++timeouts;
    if (onLeftOpen) onLeftOpen(window);
    EndDialog(window, kDialogTimedOut);
}

void SetText(HWND dialog, int id, const wchar_t* text) { SetDlgItemTextW(dialog, id, text); }

void TypeText(HWND dialog, int id, const wchar_t* text) {
    HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    for (const wchar_t* p = text; *p; ++p) SendMessageW(edit, WM_CHAR, *p, 1);
}

std::wstring GetText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

void Click(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (!button || !IsWindowEnabled(button)) return;
    SendMessageW(button, BM_CLICK, 0, 0);
}

void PressKey(HWND window, UINT vk) {
    SetFocus(window);
    // Sent straight to the window, bypassing IsDialogMessage; the key-up lParam sets the
    // previous-state and transition bits with a repeat count of 1.
    SendMessageW(window, WM_KEYDOWN, vk, 1);
    SendMessageW(window, WM_KEYUP, vk, 0xC0000001);
}

void PressDialogKey(HWND dialog, UINT vk) { PostKey(dialog, vk); }

int FocusedId(HWND dialog) {
    HWND focus = GetFocus();
    return focus && IsChild(dialog, focus) ? GetDlgCtrlID(focus) : 0;
}

bool IsEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
bool IsVisible(HWND dialog, int id) {
    // Reads the control's own WS_VISIBLE style, so a control hidden only because its dialog is
    // hidden still counts as visible.
    return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}
bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

std::vector<std::wstring> ListItems(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    std::vector<std::wstring> items;
    int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        int len = static_cast<int>(SendMessageW(list, LB_GETTEXTLEN, i, 0));
        std::wstring text(len + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
        text.resize(len);
        items.push_back(text);
    }
    return items;
}

std::vector<int> ListSelection(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    std::vector<int> selected;
    int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (SendMessageW(list, LB_GETSEL, i, 0) > 0) selected.push_back(i);
    return selected;
}

void SelectListItems(HWND dialog, int id, const std::vector<int>& items) {
    HWND list = GetDlgItem(dialog, id);
    LONG style = GetWindowLongW(list, GWL_STYLE);
    // Index -1 clears every selection first; a single-selection list takes only the first index,
    // and an empty vector clears it.
    if (style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) {
        SendMessageW(list, LB_SETSEL, FALSE, -1);
        for (int i : items) SendMessageW(list, LB_SETSEL, TRUE, i);
    } else {
        SendMessageW(list, LB_SETCURSEL, items.empty() ? -1 : items[0], 0);
    }
    // Setting the selection by message does not notify the dialog, so LBN_SELCHANGE is sent as a
    // user's click would send it.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::vector<std::wstring> ComboItems(HWND dialog, int id) {
    HWND combo = GetDlgItem(dialog, id);
    std::vector<std::wstring> items;
    int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        int len = static_cast<int>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0));
        std::wstring text(len + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
        text.resize(len);
        items.push_back(text);
    }
    return items;
}

int ComboSelection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

void SelectComboItem(HWND dialog, int id, int index) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void Paste(HWND dialog, int id, const wchar_t* text) {
    HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    // Selects the whole text and replaces it through the edit itself, so its length limit applies;
    // TRUE lets the change be undone.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

void FocusControl(HWND dialog, int id) {
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
}

void PumpDialog(HWND dialog) {
    MSG msg;
    // Runs every queued message of the thread until none is left or the dialog is gone;
    // IsDialogMessage sees each one first, as the modal loop would.
    while (IsWindow(dialog) && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void PostKey(HWND dialog, UINT vk) {
    HWND target = GetFocus();
    if (!target) target = dialog;
    PostMessageW(target, WM_KEYDOWN, vk, 1);
    PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
    PumpDialog(dialog);
}

void PostMnemonic(HWND dialog, wchar_t letter) {
    HWND target = GetFocus();
    if (!target) target = dialog;
    PostMessageW(target, WM_SYSCHAR, letter, 0x20000001);  // bit 29: Alt held
    PumpDialog(dialog);
}

void HoldKeys(std::initializer_list<UINT> keys, bool down) {
    BYTE state[256];
    GetKeyboardState(state);
    // Bit 0x80 marks a key as down; only this thread's state changes, which GetKeyState reads.
    for (UINT vk : keys) state[vk] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

LONG CaptionWidth(HWND control) {
    wchar_t text[256];
    if (GetWindowTextW(control, text, 256) <= 0) return 0;
    HDC dc = GetDC(control);
    // The control's font must be selected for the measure to match what the control draws.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT need = {0, 0, 0, 0};
    // DT_CALCRECT only measures; with left at 0, right is the width.
    DrawTextW(dc, text, -1, &need, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return need.right;
}

std::vector<int> TabOrder(HWND dialog, int from) {
    HWND start = from ? GetDlgItem(dialog, from) : GetNextDlgTabItem(dialog, nullptr, FALSE);
    std::vector<int> order;
    if (!start) return order;
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(start), TRUE);
    order.push_back(GetDlgCtrlID(start));
    // A dialog has far fewer controls than this; the bound ends a cycle
    // that never comes back to the start.
    for (int i = 0; i < 100; ++i) {
        PostKey(dialog, VK_TAB);
        HWND focus = GetFocus();
        // Stops when the focus returns to the start, is lost, or leaves the dialog.
        if (focus == start || !focus || !IsChild(dialog, focus)) break;
        order.push_back(GetDlgCtrlID(focus));
    }
    return order;
}

std::map<wchar_t, std::vector<int>> Mnemonics(HWND dialog) {
    std::map<wchar_t, std::vector<int>> letters;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[32] = L"";
        GetClassNameW(c, cls, 32);
        if (_wcsicmp(cls, L"Edit") == 0 || _wcsicmp(cls, L"ListBox") == 0 || _wcsicmp(cls, L"ComboBox") == 0) continue;
        if (!(GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE)) continue;
        std::wstring text = WindowText(c);
        // "&&" is a literal ampersand and is skipped: in "Save && &Close" the search jumps past
        // the pair and finds the & before C, giving 'C'.
        for (size_t at = text.find(L'&'); at != std::wstring::npos && at + 1 < text.size();
             at = text.find(L'&', at + 2))
            if (text[at + 1] != L'&') letters[static_cast<wchar_t>(towupper(text[at + 1]))].push_back(GetDlgCtrlID(c));
    }
    return letters;
}
