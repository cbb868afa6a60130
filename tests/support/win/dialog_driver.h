// Drives the module's real dialogs as a user would, for the tests and for
// faxsim's scripted user: each dialog that opens runs an action from inside
// its own message loop once it is on the screen; message boxes are answered
// and recorded.
//
// Nothing here waits on a clock. A dialog is noticed when it is shown (not
// when it is activated, which may happen earlier, while it is still hidden),
// and its action comes as a message posted to it at that moment, so it runs
// in the dialog's own loop after the dialog is up, however busy the machine
// is. A dialog that its action leaves open is closed as soon as the messages
// the action left behind have run.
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

// Returned by a dialog that had no action, or that its action left open.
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
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // The next dialog that opens (not a message box) runs act once it is
    // up. Dialogs opened inside act (nested) take the next queued action.
    // An action should end its dialog; one left open is closed with
    // kDialogTimedOut and counted in timeouts.
    void OnNextDialog(std::function<void(HWND)> act);
    // The next message box is answered with this button (IDOK, IDYES, ...).
    // Boxes without a queued answer, or whose queued button they do not
    // have, get IDCANCEL, else IDNO, else IDOK.
    void AnswerNextMessageBox(int answer);

    // The action of a dialog for which none is queued. By default it ends
    // the dialog with kDialogTimedOut.
    std::function<void(HWND)> unplanned;
    // Told of each message box as it is answered.
    std::function<void(const SeenMessageBox&)> onMessageBox;
    // Told of a dialog that its action left open, before it is closed.
    std::function<void(HWND)> onLeftOpen;

    // Whether another dialog seen by this driver is on the screen besides
    // this one: the dialog was opened from it.
    bool IsNested(HWND dialog) const;

    std::vector<SeenMessageBox> boxes;
    std::vector<SeenDialog> dialogs;
    int timeouts = 0;  // dialogs that their action left open
    UINT timeoutMs = 15000;  // kept for older tests; nothing is timed any more

    static DialogDriver* Current();

private:
    static LRESULT CALLBACK ShowHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK DrivenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnShown(HWND window);
    void AnswerBox(HWND box);
    void RunAction(HWND window);
    void CloseIfLeftOpen(HWND window);

    HHOOK hook_ = nullptr;
    DialogDriver* previous_ = nullptr;
    std::deque<std::function<void(HWND)>> actions_;
    std::deque<int> answers_;
    std::map<HWND, std::function<void(HWND)>> pending_;
};

// What a user does, by control id.
void SetText(HWND dialog, int id, const wchar_t* text);   // paste a whole text
void TypeText(HWND dialog, int id, const wchar_t* text);  // WM_CHAR per character
std::wstring GetText(HWND dialog, int id);
void Click(HWND dialog, int id);                         // only acts when enabled
void PressKey(HWND window, UINT vk);                     // key down and up
// A key pressed while the dialog is active, handled as the dialog's own
// message loop would (IsDialogMessage): Enter, Escape, Tab and the like go
// to the focused control through the dialog manager. The same as PostKey.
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
// The controls that Tab visits, by pressing Tab from the control `from`
// (0: the first tab stop) until the focus is back there; `from` first.
std::vector<int> TabOrder(HWND dialog, int from = 0);
// The &-letters (upper case) of the visible controls, each with the ids of
// the controls that carry it. Edit fields and lists hold the user's text
// and are left out.
std::map<wchar_t, std::vector<int>> Mnemonics(HWND dialog);
// The width of the control's text on one line in the control's own font
// (0 for a control without text).
LONG CaptionWidth(HWND control);
// List boxes.
std::vector<std::wstring> ListItems(HWND dialog, int id);
std::vector<int> ListSelection(HWND dialog, int id);
void SelectListItems(HWND dialog, int id, const std::vector<int>& items);  // notifies
// Combo boxes (drop-down lists).
std::vector<std::wstring> ComboItems(HWND dialog, int id);
int ComboSelection(HWND dialog, int id);
void SelectComboItem(HWND dialog, int id, int index);  // notifies

#endif
