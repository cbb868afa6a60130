// The scripted user: the tests' dialog driver notices each dialog and
// message box of the thread as it is shown; a dialog gets the next block of
// the script, run inside its own message loop, and a message box the next
// queued answer.
#include "script.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "import/win/import_dialog.h"
#include "support/win/dialog_driver.h"

namespace {

// One script line: the verb, the control id (0 picks whichever control has the focus), the text
// after it, and the line number that failure messages quote.
struct Step {
    std::wstring verb;
    int id = 0;
    std::wstring arg;
    int line = 0;
};
// The steps between one "dialog" line and the next, run in order against a single dialog.
struct Block : std::vector<Step> {
    bool nestedOnly = false;  // "dialog nested": only for a dialog opened from another one
};

// Each dialog that appears takes the front block, so the blocks must be listed in the order the
// dialogs open.
std::deque<Block> g_blocks;
// Exists only between StartUserScript and StopUserScript; the "answer" step reaches it from
// RunStep.
std::unique_ptr<DialogDriver> g_driver;
std::wstring g_shotDir = L".";
std::wstring g_scriptDir = L".";  // relative paths of the script's steps start here
// Counts failed steps, dialogs without a block, dialogs left open and unused blocks; as
// namespace-scope storage it starts at zero.
int g_failures;

// n counts the terminator, so the string gets n - 1 bytes; an empty text gives n = 1, and nothing
// is converted or written.
void Print(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], n, nullptr, nullptr);
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

// Text longer than 2047 characters is cut short; a failed call leaves the empty initial text.
std::wstring WindowText(HWND w) {
    wchar_t text[2048] = L"";
    GetWindowTextW(w, text, 2048);
    return text;
}

// Flattens message-box text so each box takes one output line; carriage returns are left as they
// are.
std::wstring OneLine(std::wstring text) {
    for (wchar_t& c : text)
        if (c == L'\n') c = L' ';
    return text;
}

// The match ignores case; a name not in the table gives 0.
int AnswerByName(const std::wstring& name) {
    const struct {
        const wchar_t* name;
        int id;
    } answers[] = {{L"OK", IDOK}, {L"CANCEL", IDCANCEL}, {L"YES", IDYES}, {L"NO", IDNO}};
    for (auto& a : answers)
        if (_wcsicmp(a.name, name.c_str()) == 0) return a.id;
    return 0;
}

// The match ignores case, and ENTER and RETURN are the same key. An unknown name gives 0, which
// RunStep reports as a failure.
UINT KeyByName(const std::wstring& name) {
    const struct {
        const wchar_t* name;
        UINT vk;
    } keys[] = {{L"DELETE", VK_DELETE}, {L"RETURN", VK_RETURN}, {L"ENTER", VK_RETURN}, {L"ESCAPE", VK_ESCAPE},
                {L"TAB", VK_TAB},       {L"UP", VK_UP},         {L"DOWN", VK_DOWN},    {L"HOME", VK_HOME},
                {L"END", VK_END},       {L"SPACE", VK_SPACE}};
    for (auto& k : keys)
        if (_wcsicmp(k.name, name.c_str()) == 0) return k.vk;
    return 0;
}

// The dialog as it is on the screen, frame included, as a 24-bit BMP file.
bool SaveShot(HWND window, const std::wstring& name) {
    // Forces the window and its children, frame included, to repaint, then pumps and sleeps five
    // times 80 ms, about 0.4 s, before the screen is read.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    // The frame is drawn by the desktop process: give it a moment.
    for (int i = 0; i < 5; ++i) {
        PumpDialog(window);
        Sleep(80);
    }
    RECT r;
    GetWindowRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    // The pixels come from the screen, not the window, so anything covering the dialog appears in
    // the picture too.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // The bitmap is deselected first because GetDIBits needs a bitmap that is not selected into a
    // device context.
    SelectObject(memory, old);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = w;
    // A positive height means bottom-up rows, the order in which GetDIBits writes them and a BMP
    // file stores them.
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // Each row is padded to a multiple of 4 bytes: width 101 gives 303 bytes, rounded up to 304.
    DWORD stride = ((w * 3) + 3) & ~3u;
    std::vector<unsigned char> pixels(stride * h);
    GetDIBits(memory, bitmap, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    // A file of the same name is overwritten.
    std::wstring path = g_shotDir + L"\\" + name + L".bmp";
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    // The pixel data follows the two headers directly; a 24-bit BI_RGB bitmap has no color table.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    fwrite(&file, sizeof file, 1, f);
    fwrite(&info, sizeof info, 1, f);
    fwrite(pixels.data(), 1, pixels.size(), f);
    fclose(f);
    Print(L"  shot: " + name + L".bmp\n");
    return true;
}

// Records the failure and returns; the block's later steps still run.
void Fail(const Step& s, const std::wstring& why) {
    ++g_failures;
    Print(L"  script line " + std::to_wstring(s.line) + L": " + why + L"\n");
}

// The import program runs as a process of its own: its window is a shown
// top-level dialog of another process with the program's caption.
struct ProgramWindow {
    HWND window = nullptr;
    DWORD processId = 0;
};

// Returns FALSE at the first match, which stops EnumWindows. Windows of this process, hidden
// windows, classes other than #32770 (the standard dialog class) and other captions are passed
// over. The caption is the text import_dialog.cpp holds in kCaption.
BOOL CALLBACK FindProgramWindow(HWND w, LPARAM lParam) {
    ProgramWindow* found = reinterpret_cast<ProgramWindow*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t className[16] = L"";
    GetClassNameW(w, className, 16);
    if (pid == GetCurrentProcessId() || !IsWindowVisible(w) || wcscmp(className, L"#32770") != 0 ||
        WindowText(w) != L"匯入傳真受信方")
        return TRUE;
    found->window = w;
    found->processId = pid;
    return FALSE;
}

// Waits, keeping the dialog alive, until ready() holds; false after three
// minutes (a program that never came up or never ended).
template <typename F>
bool WaitWhileServing(HWND dialog, F ready) {
    for (int i = 0; i < 3600; ++i) {
        PumpDialog(dialog);
        if (ready()) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return false;
}

// "import FILE": the import program that the last click started reads
// FILE (relative to the script's folder), is pictured, and takes every row
// it offers with OK; the dialog then gets the program's completion command.
void RunImport(HWND dialog, const Step& s) {
    ProgramWindow program;
    if (!WaitWhileServing(dialog, [&] {
            EnumWindows(FindProgramWindow, reinterpret_cast<LPARAM>(&program));
            return program.window != nullptr;
        }))
        return Fail(s, L"the import program did not appear");
    std::wstring path = s.arg;
    // A drive letter or a leading backslash counts as absolute. data\a.csv, with the script in
    // tests, becomes tests\data\a.csv.
    bool absolute = path.size() > 1 && (path[1] == L':' || path[0] == L'\\');
    if (!absolute) path = g_scriptDir + L"\\" + path;
    // cbData includes the terminator, so a 10-character path sends 22 bytes.
    COPYDATASTRUCT data = {kImportLoadFileData, static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)),
                           const_cast<wchar_t*>(path.c_str())};
    DWORD_PTR result = 0;
    // The process handle is opened before the file is sent, so the program's exit can be waited
    // for afterwards.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, program.processId);
    // wParam names the dialog as the sender. SMTO_ABORTIFHUNG and the 30 s limit keep a hung
    // program from holding up the script.
    if (!SendMessageTimeoutW(program.window, WM_COPYDATA, reinterpret_cast<WPARAM>(dialog),
                             reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 30000, &result)) {
        if (process) CloseHandle(process);
        return Fail(s, L"the import program did not take the file");
    }
    // The picture is taken after the file has loaded and before OK ends the program.
    SaveShot(program.window, L"import-program");
    // Posted, not sent, so this thread goes on serving the dialog while the program handles OK.
    PostMessageW(program.window, WM_COMMAND, IDOK, 0);
    // Without a process handle the end cannot be observed and is reported as a failure.
    bool ended = process && WaitWhileServing(dialog, [&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; });
    if (process) CloseHandle(process);
    if (!ended) return Fail(s, L"the import program did not end");
    PumpDialog(dialog);  // the completion command it posted before it ended
}

void RunStep(HWND dialog, const Step& s) {
    // With id 0 the focused control is used; every verb except answer, shot, key, sleep and import
    // needs a control and fails without one.
    HWND item = s.id ? GetDlgItem(dialog, s.id) : GetFocus();
    const std::wstring& v = s.verb;
    bool needsItem = v != L"answer" && v != L"shot" && v != L"key" && v != L"sleep" && v != L"import";
    if (needsItem && !item) return Fail(s, L"no control " + std::to_wstring(s.id));
    int id = item ? GetDlgCtrlID(item) : 0;  // id 0: the control with the focus
    if (v == L"type") {
        TypeText(dialog, id, s.arg.c_str());
    } else if (v == L"paste") {
        Paste(dialog, id, s.arg.c_str());
    } else if (v == L"set") {
        SetText(dialog, id, s.arg.c_str());
    } else if (v == L"click") {
        // A disabled control counts as a failure rather than an ignored click. Pumping afterwards
        // lets what the click started run before the next step.
        if (!IsWindowEnabled(item)) return Fail(s, L"control " + std::to_wstring(s.id) + L" is disabled");
        Click(dialog, id);
        PumpDialog(dialog);
    } else if (v == L"focus") {
        FocusControl(dialog, id);
    } else if (v == L"select") {
        // select ID i j ...: those lines alone, as a click (and Ctrl+clicks) would.
        std::vector<int> lines;
        const wchar_t* p = s.arg.c_str();
        wchar_t* end;
        for (long i = wcstol(p, &end, 10); end != p; p = end, i = wcstol(p, &end, 10)) lines.push_back(static_cast<int>(i));
        SelectListItems(dialog, id, lines);
    } else if (v == L"key") {
        UINT vk = KeyByName(s.arg);
        if (!vk) return Fail(s, L"unknown key " + s.arg);
        // With an id the key goes to that control; with id 0 it goes wherever the focus already
        // is.
        if (s.id && item) SetFocus(item);
        PostKey(dialog, vk);
    } else if (v == L"answer") {
        g_driver->AnswerNextMessageBox(AnswerByName(s.arg));
    } else if (v == L"expect") {
        std::wstring now = WindowText(item);
        // The comparison is exact, case and blanks included.
        if (now != s.arg) Fail(s, L"control " + std::to_wstring(s.id) + L" shows \"" + now + L"\", not \"" + s.arg + L"\"");
    } else if (v == L"shot") {
        if (!SaveShot(dialog, s.arg)) Fail(s, L"cannot save the picture");
    } else if (v == L"import") {
        RunImport(dialog, s);
    } else if (v == L"sleep") {
        // The argument is in milliseconds; text that is not a number gives 0.
        Sleep(static_cast<DWORD>(_wtoi(s.arg.c_str())));
        PumpDialog(dialog);
    }
}

// The action of every dialog: the next block of the script.
void RunNextBlock(HWND window) {
    Print(L"dialog: " + WindowText(window) + L"\n");
    bool nested = g_driver->IsNested(window);
    // Blocks marked nested are dropped when the dialog that appeared is not nested: with blocks
    // [nested, plain], a top-level dialog discards the first and runs the second.
    while (!nested && !g_blocks.empty() && g_blocks.front().nestedOnly) {
        Print(L"  (a block for a dialog opened from another one is skipped: none opened)\n");
        g_blocks.pop_front();
    }
    // With no block left, this counts as a failure and the dialog is cancelled so the run can go
    // on.
    if (g_blocks.empty()) {
        ++g_failures;
        Print(L"  no script for this dialog: closed\n");
        Click(window, IDCANCEL);
        return;
    }
    // The block is moved out and popped before any step runs. A nested dialog that a step opens
    // therefore takes the next block, and its popping of the deque cannot touch the steps being
    // run here.
    Block block = std::move(g_blocks.front());
    g_blocks.pop_front();
    for (const Step& s : block) {
        if (!IsWindow(window) || !IsWindowVisible(window)) break;  // the dialog has ended
        RunStep(window, s);
    }
}

// names is indexed by the answer's id (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7). Other ids from 0 to 7
// print empty, and anything outside that range prints ?.
void OnMessageBox(const SeenMessageBox& box) {
    const wchar_t* names[] = {L"", L"OK", L"CANCEL", L"", L"", L"", L"YES", L"NO"};
    Print(L"message box: " + box.caption + L" | " + OneLine(box.text) + L" -> " +
          (box.answer >= 0 && box.answer < 8 ? names[box.answer] : L"?") + L"\n");
}

// Each dialog the driver reports as left open adds one failure.
void OnLeftOpen(HWND) {
    ++g_failures;
    Print(L"  dialog left open by the script: closed\n");
}

// Strips blanks, tabs and carriage returns at both ends, so CRLF scripts parse like LF ones; an
// all-blank line becomes empty.
std::wstring Trim(const std::wstring& s) {
    size_t a = s.find_first_not_of(L" \t\r"), b = s.find_last_not_of(L" \t\r");
    return a == std::wstring::npos ? L"" : s.substr(a, b - a + 1);
}

}  // namespace

// The script folder is the path up to its last slash or backslash: tests\a.txt gives tests, and a
// bare a.txt gives ".".
bool LoadUserScript(const wchar_t* path, const wchar_t* shotDir) {
    if (shotDir) g_shotDir = shotDir;
    g_scriptDir = path;
    size_t slash = g_scriptDir.find_last_of(L"\\/");
    g_scriptDir = slash == std::wstring::npos ? L"." : g_scriptDir.substr(0, slash);
    FILE* f = _wfopen(path, L"rb");
    if (!f) {
        fwprintf(stderr, L"faxsim: cannot read the script %ls\n", path);
        return false;
    }
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    fclose(f);
    // A UTF-8 byte order mark is dropped before conversion, so it cannot become part of the first
    // verb.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], units);

    const wchar_t* verbsWithId[] = {L"type", L"paste", L"set", L"click", L"focus", L"select", L"key", L"expect"};
    int lineNo = 0;
    size_t at = 0;
    Block* current = nullptr;
    // The <= lets the last line be read even without a final newline. Line numbers count from 1
    // and include blank lines and # comment lines.
    while (at <= text.size()) {
        size_t nl = text.find(L'\n', at);
        if (nl == std::wstring::npos) nl = text.size();
        std::wstring line = Trim(text.substr(at, nl - at));
        at = nl + 1;
        ++lineNo;
        if (line.empty() || line[0] == L'#') continue;
        size_t sp = line.find_first_of(L" \t");
        Step s;
        s.line = lineNo;
        s.verb = line.substr(0, sp);
        std::wstring rest = sp == std::wstring::npos ? L"" : Trim(line.substr(sp));
        // Each "dialog" line opens a new block, even one that stays empty; a rest starting with
        // "nested" marks it for nested dialogs only.
        if (s.verb == L"dialog") {
            g_blocks.emplace_back();
            current = &g_blocks.back();
            current->nestedOnly = rest.compare(0, 6, L"nested") == 0;
            continue;
        }
        // Verbs without an id take the rest of the line, already trimmed, as their argument.
        bool known = s.verb == L"answer" || s.verb == L"shot" || s.verb == L"sleep" || s.verb == L"import";
        bool withId = false;
        for (const wchar_t* v : verbsWithId) withId = withId || s.verb == v;
        // An unknown verb stops the load with false, so none of the script runs.
        if (!known && !withId) {
            fwprintf(stderr, L"faxsim: script line %d: unknown step\n", lineNo);
            return false;
        }
        if (withId) {
            size_t sp2 = rest.find_first_of(L" \t");
            // _wtoi gives 0 for a missing or non-numeric id, which then means the focused control.
            s.id = _wtoi(rest.substr(0, sp2).c_str());
            // One blank separates the id from the text; the text keeps the rest as written.
            s.arg = sp2 == std::wstring::npos ? L"" : rest.substr(sp2 + 1);
            // The text verbs keep everything after the single separating blank: "type 1001  hi"
            // gives " hi". Trailing blanks are already gone because the whole line was trimmed.
            if (s.verb != L"type" && s.verb != L"paste" && s.verb != L"set" && s.verb != L"expect") s.arg = Trim(s.arg);
        } else {
            s.arg = rest;
        }
        // Every step must follow a "dialog" line; a step before the first one stops the load.
        if (!current) {
            fwprintf(stderr, L"faxsim: script line %d: a step before the first \"dialog\" line\n", lineNo);
            return false;
        }
        current->push_back(s);
    }
    return true;
}

// Creates the driver and connects its three callbacks: a dialog with no planned action runs the
// next block, each message box is logged, and a dialog left open counts as a failure.
void StartUserScript() {
    g_driver.reset(new DialogDriver);
    g_driver->unplanned = RunNextBlock;
    g_driver->onMessageBox = OnMessageBox;
    g_driver->onLeftOpen = OnLeftOpen;
}

// Destroying the driver ends the watching. Each block still queued then adds one failure, so two
// unused blocks add 2.
void StopUserScript() {
    g_driver.reset();
    if (!g_blocks.empty()) {
        g_failures += static_cast<int>(g_blocks.size());
        Print(L"script: " + std::to_wstring(g_blocks.size()) + L" dialog block(s) not used\n");
    }
}

// The total from every source counted above; faxsim reads it after StopUserScript.
int UserScriptFailures() { return g_failures; }
