/*
 * Builds phonebook fixtures for the dialog tests. Ansi and Wide convert text through the ANSI code
 * page, and IndividualBytes and GroupBytes frame records with control bytes. TestPhonebook owns a
 * fresh temporary folder holding the phonebook file and the path of its temp file, and OwnerWindow
 * stands in for a dialog's owner with a sorted list. A test writes header and record bytes through
 * TestPhonebook, hands NewContext's context to the code under test, then reads the file back or
 * checks whether the temp file was left behind.
 */
#include "support/win/phonebook_files.h"

#include <stdlib.h>
#include <string.h>

#include "support/win/dialog_driver.h"

// Calls WideCharToMultiByte twice: first with a null buffer to get the byte count n, then to fill
// a string of exactly that size. The early return keeps a zero length from reaching either call.
std::string Ansi(const std::wstring& text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Uses the same two-pass sizing in the other direction, counting UTF-16 units. The returned string
// holds no terminating NUL of its own.
std::wstring Wide(const std::string& ansi) {
    if (ansi.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &out[0], n);
    return out;
}

const std::string kPhonebookHeader = std::string("KESTRIVANE_OSKA_FAX_DATA_FILE_2000") + "\n";
// special mode, relay print, station, destination count, mode, mailbox,
// mailbox password, F-code, F-code password.
const std::string kDefaultSettings = "0\x03" "0\x03" "\x03" "0\x03" "0\x03" "\x03\x03\x03\x03";

// Lays out 0x01, then name, fax, company, telephone, email and memo, each followed by 0x03, then
// the settings exactly as given, then 0x04. Name "A" and fax "1" give 0x01 A 0x03 1 and five 0x03
// before the settings.
std::string IndividualBytes(const std::string& name, const std::string& fax, const std::string& company,
                            const std::string& telephone, const std::string& email, const std::string& memo,
                            const std::string& settings) {
    return "\x01" + name + "\x03" + fax + "\x03" + company + "\x03" + telephone + "\x03" + email + "\x03" + memo +
           "\x03" + settings + "\x04";
}

// Writes 0x02, the name and 0x03, then both strings of each member, each followed by 0x03, and
// 0x04 to close the record. An empty member list gives 0x02, name, 0x03, 0x04.
std::string GroupBytes(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members) {
    std::string r = "\x02" + name + "\x03";
    for (const auto& m : members) r += m.first + "\x03" + m.second + "\x03";
    return r + "\x04";
}

// The counter is static, so it is shared across instances, and the process id is part of the name,
// which keeps folders apart between tests and between processes. The loop moves to the next number
// until CreateDirectoryW succeeds, so a folder left over from an earlier run is skipped.
TestPhonebook::TestPhonebook(const std::string& bytes) {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static unsigned serial = 0;
    for (;;) {
        folder_ = std::wstring(base) + L"faxpb" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                  std::to_wstring(++serial);
        if (CreateDirectoryW(folder_.c_str(), nullptr)) break;
    }
    // The phonebook and its temp file share the folder. Only the phonebook is written here; the
    // temp path is just named.
    path_ = folder_ + L"\\電話簿.OFD";
    tempPath_ = folder_ + L"\\電話簿.TMP";
    Write(bytes);
}

// Attributes are reset first because DeleteFileW fails on a read-only file. The folder can be
// removed only after both files are gone.
TestPhonebook::~TestPhonebook() {
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path_.c_str());
    DeleteFileW(tempPath_.c_str());
    RemoveDirectoryW(folder_.c_str());
}

void TestPhonebook::Write(const std::string& bytes) const {
    // CREATE_ALWAYS truncates an existing file, so each Write replaces the whole content rather
    // than appending.
    HANDLE f = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

// Returns an empty string when the file cannot be opened. Otherwise the buffer is sized from
// GetFileSize and trimmed to the bytes actually read.
std::string TestPhonebook::Read() const {
    HANDLE f = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes(GetFileSize(f, nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty()) ReadFile(f, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(f);
    bytes.resize(read);
    return bytes;
}

// True while anything exists at the temp path.
bool TestPhonebook::TempExists() const { return GetFileAttributesW(tempPath_.c_str()) != INVALID_FILE_ATTRIBUTES; }

// calloc zero-fills the context, and at most cap minus one characters are copied, so both path
// fields keep a terminating NUL. The caller releases the context with free.
FaxContext* TestPhonebook::NewContext() const {
    FaxContext* ctx = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
    ApplyContextDefaults(ctx, nullptr, 0, nullptr);
    ctx->recipientMode = 0;
    wcsncpy(ctx->phonebookPath, path_.c_str(), kPhonebookPathCap - 1);
    wcsncpy(ctx->phonebookTempPath, tempPath_.c_str(), kPhonebookPathCap - 1);
    return ctx;
}

// The parent is a top-level STATIC window without WS_VISIBLE. The list gets the given control id
// so that GetDlgItem and the list helpers can reach it. The extra child with id 701 exists only
// when groupDialog is set.
OwnerWindow::OwnerWindow(int listId, const std::vector<std::pair<std::wstring, int>>& items, bool groupDialog)
    : listId_(listId) {
    window_ = CreateWindowW(L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    HWND list = CreateWindowW(L"LISTBOX", L"", WS_CHILD | LBS_SORT | LBS_EXTENDEDSEL, 0, 0, 200, 200, window_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(listId)), GetModuleHandleW(nullptr),
                              nullptr);
    for (const auto& item : items) {
        // LBS_SORT places each item by its text, so the item data goes to the index LB_ADDSTRING
        // returns, not to the loop position.
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.first.c_str()));
        SendMessageW(list, LB_SETITEMDATA, at, item.second);
    }
    if (groupDialog)
        CreateWindowW(L"STATIC", L"", WS_CHILD, 0, 0, 0, 0, window_, reinterpret_cast<HMENU>(701),
                      GetModuleHandleW(nullptr), nullptr);
}

// Destroying the parent also destroys the list and the 701 child.
OwnerWindow::~OwnerWindow() { DestroyWindow(window_); }

std::vector<std::wstring> OwnerWindow::Items() const { return ListItems(window_, listId_); }

// Maps the indices from ListSelection onto the item texts, in list order.
std::vector<std::wstring> OwnerWindow::Selected() const {
    std::vector<std::wstring> items = Items(), out;
    for (int i : ListSelection(window_, listId_)) out.push_back(items[static_cast<size_t>(i)]);
    return out;
}

void OwnerWindow::Select(const std::wstring& key) const {
    HWND list = GetDlgItem(window_, listId_);
    LRESULT at = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(key.c_str()));
    // Index -1 applies LB_SETSEL to every item, which clears the whole selection before the found
    // item is selected.
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    SendMessageW(list, LB_SETSEL, TRUE, at);
}
