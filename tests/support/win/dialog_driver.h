// Drives the module's real dialogs from a test, as a user would: each
// dialog that opens runs a scripted action from inside its own message
// loop; message boxes are answered and recorded.
#ifndef FAX_DIALOG_DRIVER_H
#define FAX_DIALOG_DRIVER_H

#include <windows.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

// Returned by a dialog that the watchdog had to close.
enum { kDialogTimedOut = -99 };

struct SeenMessageBox {
    std::wstring caption;
    std::wstring text;
    UINT icon;      // MB_ICONWARNING, MB_ICONERROR, ... as seen (0 when unknown)
    int answer;     // the button pressed
};

struct SeenDialog {
    std::wstring caption;
    HWND window;
};

class DialogDriver {
public:
    DialogDriver();
    ~DialogDriver();

    // The next dialog that opens (not a message box) runs act once it is
    // up. Dialogs opened inside act (nested) take the next queued action.
    // An action should end its dialog; one left open is closed by the
    // watchdog after timeoutMs with kDialogTimedOut.
    void OnNextDialog(std::function<void(HWND)> act);
    // The next message box is answered with this button (IDOK, IDYES, ...).
    // Boxes without a queued answer get IDCANCEL, else IDNO, else IDOK.
    void AnswerNextMessageBox(int answer);

    std::vector<SeenMessageBox> boxes;
    std::vector<SeenDialog> dialogs;
    int timeouts = 0;
    UINT timeoutMs = 15000;

    static DialogDriver* Current();

private:
    static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK ActTimer(HWND window, UINT, UINT_PTR id, DWORD);
    static void CALLBACK WatchdogTimer(HWND window, UINT, UINT_PTR id, DWORD);
    static void CALLBACK AnswerTimer(HWND box, UINT, UINT_PTR id, DWORD);
    void OnActivate(HWND window);

    HHOOK hook_ = nullptr;
    DialogDriver* previous_ = nullptr;
    std::deque<std::function<void(HWND)>> actions_;
    std::deque<int> answers_;
    std::map<HWND, int> boxAnswers_;
    std::set<HWND> handled_;
    std::vector<std::pair<HWND, std::function<void(HWND)>>> pending_;
};

// What a user does, by control id.
void SetText(HWND dialog, int id, const wchar_t* text);   // paste a whole text
void TypeText(HWND dialog, int id, const wchar_t* text);  // WM_CHAR per character
std::wstring GetText(HWND dialog, int id);
void Click(HWND dialog, int id);                         // only acts when enabled
void PressKey(HWND window, UINT vk);                     // key down and up
// A key pressed while the dialog is active, handled as the dialog's own
// message loop would (IsDialogMessage): Enter, Escape, Tab and the like go
// to the focused control through the dialog manager.
void PressDialogKey(HWND dialog, UINT vk);
// The id of the control that has the focus (0 when none of the dialog's).
int FocusedId(HWND dialog);
bool IsEnabled(HWND dialog, int id);
bool IsVisible(HWND dialog, int id);
bool IsChecked(HWND dialog, int id);
// Paste: replaces the whole text of an edit field as Ctrl+V over a
// selection would (the field's character limit applies).
void Paste(HWND dialog, int id, const wchar_t* text);
// Moves the focus as Tab does (an edit gets its whole text selected).
void FocusControl(HWND dialog, int id);
// Keys through the dialog's own message loop (Enter, Escape, Tab, arrows):
// posted to the focused control, then the queue is run as the modal loop
// would run it.
void PostKey(HWND dialog, UINT vk);
void PostMnemonic(HWND dialog, wchar_t letter);  // Alt+letter
void PumpDialog(HWND dialog);
// Holds keys down (or releases them) in the thread's keyboard state.
void HoldKeys(std::initializer_list<UINT> keys, bool down);
// List boxes.
std::vector<std::wstring> ListItems(HWND dialog, int id);
std::vector<int> ListSelection(HWND dialog, int id);
void SelectListItems(HWND dialog, int id, const std::vector<int>& items);  // notifies
// Combo boxes (drop-down lists).
std::vector<std::wstring> ComboItems(HWND dialog, int id);
int ComboSelection(HWND dialog, int id);
void SelectComboItem(HWND dialog, int id, int index);  // notifies

#endif
