#include "dialog_driver.h"

namespace {
DialogDriver* g_current;
const UINT_PTR kActTimer = 0xFA01;
const UINT_PTR kWatchdogTimer = 0xFA02;
const UINT_PTR kAnswerTimer = 0xFA03;

std::wstring WindowText(HWND w) {
    wchar_t text[4096];
    text[0] = 0;
    GetWindowTextW(w, text, 4096);
    return text;
}

bool IsDialogClass(HWND w) {
    wchar_t cls[16];
    return GetClassNameW(w, cls, 16) && wcscmp(cls, L"#32770") == 0;
}

// A message box has its text in a static control with id 0xFFFF and no
// other id the module's dialogs use.
bool IsMessageBox(HWND w) { return GetDlgItem(w, 0xFFFF) != nullptr; }

UINT MessageBoxIcon(HWND box) {
    HWND icon = GetDlgItem(box, 0x0014);  // Windows
    if (!icon) icon = GetDlgItem(box, 0x0440);  // Wine
    if (!icon) return 0;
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
    hook_ = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
}

DialogDriver::~DialogDriver() {
    if (hook_) UnhookWindowsHookEx(hook_);
    g_current = previous_;
}

void DialogDriver::OnNextDialog(std::function<void(HWND)> act) { actions_.push_back(std::move(act)); }
void DialogDriver::AnswerNextMessageBox(int answer) { answers_.push_back(answer); }

LRESULT CALLBACK DialogDriver::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    DialogDriver* self = g_current;
    if (self && code == HCBT_ACTIVATE) self->OnActivate(reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void DialogDriver::OnActivate(HWND window) {
    if (!IsDialogClass(window) || handled_.count(window)) return;
    handled_.insert(window);
    if (IsMessageBox(window)) {
        int answer;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        } else {
            answer = GetDlgItem(window, IDCANCEL) ? IDCANCEL : GetDlgItem(window, IDNO) ? IDNO : IDOK;
        }
        HWND text = GetDlgItem(window, 0xFFFF);
        if (GetWindowTextLengthW(text) == 0) {
            // Wine activates a system-modal box before it has its text and
            // icon: read and answer it from its own loop.
            boxAnswers_[window] = answer;
            SetTimer(window, kAnswerTimer, 1, AnswerTimer);
            return;
        }
        boxes.push_back({WindowText(window), WindowText(text), MessageBoxIcon(window), answer});
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        return;
    }
    dialogs.push_back({WindowText(window), window});
    std::function<void(HWND)> act;
    if (!actions_.empty()) {
        act = std::move(actions_.front());
        actions_.pop_front();
    } else {
        act = [](HWND w) { EndDialog(w, kDialogTimedOut); };  // unexpected dialog
    }
    pending_.push_back({window, std::move(act)});
    SetTimer(window, kActTimer, 1, ActTimer);
    SetTimer(window, kWatchdogTimer, timeoutMs, WatchdogTimer);
}

void CALLBACK DialogDriver::ActTimer(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    DialogDriver* self = g_current;
    if (!self) return;
    for (auto it = self->pending_.begin(); it != self->pending_.end(); ++it) {
        if (it->first == window) {
            auto act = std::move(it->second);
            self->pending_.erase(it);
            act(window);
            return;
        }
    }
}

void CALLBACK DialogDriver::AnswerTimer(HWND box, UINT, UINT_PTR id, DWORD) {
    KillTimer(box, id);
    DialogDriver* self = g_current;
    if (!self) return;
    auto it = self->boxAnswers_.find(box);
    if (it == self->boxAnswers_.end()) return;
    int answer = it->second;
    self->boxAnswers_.erase(it);
    self->boxes.push_back({WindowText(box), WindowText(GetDlgItem(box, 0xFFFF)), MessageBoxIcon(box), answer});
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
}

void CALLBACK DialogDriver::WatchdogTimer(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    if (g_current) ++g_current->timeouts;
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
    SendMessageW(window, WM_KEYDOWN, vk, 1);
    SendMessageW(window, WM_KEYUP, vk, 0xC0000001);
}

void PressDialogKey(HWND dialog, UINT vk) {
    HWND target = GetFocus();
    if (!target) target = dialog;
    PostMessageW(target, WM_KEYDOWN, vk, 1);
    PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

int FocusedId(HWND dialog) {
    HWND focus = GetFocus();
    return focus && IsChild(dialog, focus) ? GetDlgCtrlID(focus) : 0;
}

bool IsEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
bool IsVisible(HWND dialog, int id) {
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
    if (style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) {
        SendMessageW(list, LB_SETSEL, FALSE, -1);
        for (int i : items) SendMessageW(list, LB_SETSEL, TRUE, i);
    } else {
        SendMessageW(list, LB_SETCURSEL, items.empty() ? -1 : items[0], 0);
    }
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
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

void FocusControl(HWND dialog, int id) {
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
}

void PumpDialog(HWND dialog) {
    MSG msg;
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
    for (UINT vk : keys) state[vk] = down ? 0x80 : 0;
    SetKeyboardState(state);
}
