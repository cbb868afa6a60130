// Dialog 1078: the sender information in the context and in the registry
// key of the printer, per user.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cover/win/cover_sheet.h"
#include "job_fixture.h"
#include "support/win/test_printer.h"

namespace {

const wchar_t kPrinter[] = L"Fax Test Printer";
const BYTE kPrnId[16] = {0xA0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xFF};
const wchar_t kPrnIdKey[] = L"Software\\Kestrivane\\KV Printer Driver Data\\A00102030405060708090A0B0C0D0EFF\\FaxCover";
const wchar_t kOemId[] = L"KV-PS-SENDER";
const wchar_t kOemKey[] =
    L"Software\\Kestrivane\\KV PostScript Printer Driver\\PrinterDriverData\\KV-PS-SENDER\\FaxCover";

// A context set up for a printer (or none), as StartDocFaxEx sets it up.
struct SenderJob {
    FaxContext* ctx = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
    HANDLE printer = nullptr;
    SenderJob(DWORD flags, bool withPrinter) {
        if (withPrinter) EXPECT_TRUE(OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr));
        InitFaxContext(ctx, nullptr, flags, printer);
    }
    ~SenderJob() {
        if (printer) ClosePrinter(printer);
        free(ctx);
    }
    INT_PTR Run() { return RunDialog(IDD_SENDER, nullptr, SenderInfoDlgProc, ctx); }
};

// The raw value as stored: type and bytes.
bool ReadValue(const wchar_t* keyPath, const wchar_t* name, DWORD* type, std::wstring* text, DWORD* size) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    std::vector<BYTE> data(512);
    *size = static_cast<DWORD>(data.size());
    LONG rc = RegQueryValueExW(key, name, nullptr, type, data.data(), size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return false;
    text->assign(reinterpret_cast<const wchar_t*>(data.data()), *size / sizeof(wchar_t));
    return true;
}

// Wine prefers its own builtin copy of a system DLL; this makes it take a
// file found on the search path first, as Windows does.
const wchar_t kWineOverrides[] = L"Software\\Wine\\DllOverrides";

// Puts a file of the test's own making beside the test program under the
// name of a system DLL, for the length of a test.
class PlantedDll {
public:
    PlantedDll() {
        HKEY key;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kWineOverrides, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr) == ERROR_SUCCESS) {
            const wchar_t order[] = L"native,builtin";
            RegSetValueExW(key, L"ieframe", 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof order);
            RegCloseKey(key);
        }
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring folder(exe);
        folder.erase(folder.find_last_of(L'\\') + 1);
        path_ = folder + L"ieframe.dll";
        planted_ = CopyFileW((folder + L"planted\\ieframe.dll").c_str(), path_.c_str(), FALSE) != FALSE;
    }
    ~PlantedDll() {
        DeleteFileW(path_.c_str());
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kWineOverrides, L"ieframe");
    }
    bool planted() const { return planted_; }
    bool loaded() const { return GetModuleHandleW(path_.c_str()) != nullptr; }

private:
    std::wstring path_;
    bool planted_;
};

TEST(ProtectedMode, OnlyTheSystemsLibraryIsAsked) {
    PlantedDll planted;
    ASSERT_TRUE(planted.planted());
    // A bare name finds the planted copy, which claims protected mode.
    HMODULE byBareName = LoadLibraryExW(L"ieframe.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(nullptr, byBareName);
    typedef HRESULT(WINAPI * IsProtectedFn)(BOOL*);
    auto query = reinterpret_cast<IsProtectedFn>(GetProcAddress(byBareName, "IEIsProtectedModeProcess"));
    BOOL claimed = FALSE;
    if (query) query(&claimed);
    FreeLibrary(byBareName);
    ASSERT_TRUE(claimed);
    ASSERT_FALSE(planted.loaded());

    EXPECT_EQ(1, IsSystemVersionAtLeast6());  // Wine reports Windows 7
    EXPECT_EQ(0, IsProtectedModeProcess());
    EXPECT_FALSE(planted.loaded());
}

TEST(SenderDialog, StoredPerPrinterAndReadBack) {
    ASSERT_TRUE(EnsureTestPrinter(kPrinter));
    ASSERT_TRUE(SetTestPrinterData(kPrinter, L"PRNID", REG_BINARY, kPrnId, sizeof kPrnId));
    ASSERT_TRUE(SetTestPrinterData(kPrinter, L"OEMPrinterID", REG_SZ, kOemId, sizeof kOemId));
    PlantedDll planted;  // must not be taken for the system's library
    ASSERT_TRUE(planted.planted());
    struct Case {
        DWORD flags;
        const wchar_t* key;
        const wchar_t* name;
    } cases[] = {
        {0, kPrnIdKey, L"王小明"},
        {0x10, kOemKey, L"Wang"},  // the PostScript driver's key; single-byte text
    };
    for (const Case& c : cases) {
        RegDeleteKeyW(HKEY_CURRENT_USER, c.key);
        {
            SenderJob job(c.flags, true);
            DialogDriver d;
            d.OnNextDialog([&](HWND dlg) {
                EXPECT_EQ(L"發信方資料", [&] {
                    wchar_t caption[64];
                    GetWindowTextW(dlg, caption, 64);
                    return std::wstring(caption);
                }());
                SetText(dlg, IDC_SENDER_NAME, c.name);
                SetText(dlg, IDC_SENDER_COMPANY, L"");
                SetText(dlg, IDC_SENDER_FAX, L"02-2345-6789");
                SetText(dlg, IDC_SENDER_TEL, L"02-2345-0000");
                SetText(dlg, IDC_SENDER_EMAIL, L"wang@example.com");
                Click(dlg, IDOK);
            });
            EXPECT_EQ(IDOK, job.Run());
            EXPECT_STREQ(c.name, job.ctx->senderName);
        }
        // REG_BINARY, the characters without a terminator; an empty company is a value of length 0.
        const struct {
            const wchar_t* value;
            std::wstring text;
        } stored[] = {{L"Name", c.name},
                      {L"Fax Number", L"02-2345-6789"},
                      {L"Tel Number", L"02-2345-0000"},
                      {L"Company", L""},
                      {L"E-mail", L"wang@example.com"}};
        for (const auto& s : stored) {
            DWORD type = 0, size = 0;
            std::wstring text;
            ASSERT_TRUE(ReadValue(c.key, s.value, &type, &text, &size)) << s.value;
            EXPECT_EQ(DWORD(REG_BINARY), type) << s.value;
            EXPECT_EQ(s.text.size() * sizeof(wchar_t), size) << s.value;
            EXPECT_EQ(s.text, text) << s.value;
        }
        // The next job of this user on this printer starts with them.
        SenderJob next(c.flags, true);
        EXPECT_STREQ(c.name, next.ctx->senderName);
        EXPECT_STREQ(L"", next.ctx->senderCompany);
        EXPECT_STREQ(L"wang@example.com", next.ctx->senderEmail);
    }
    EXPECT_FALSE(planted.loaded());
}

TEST(SenderDialog, WithoutPrinterOnlyTheContextChanges) {
    ASSERT_TRUE(EnsureTestPrinter(kPrinter));
    ASSERT_TRUE(SetTestPrinterData(kPrinter, L"PRNID", REG_BINARY, kPrnId, sizeof kPrnId));
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kPrnIdKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
    RegSetValueExW(key, L"Name", 0, REG_BINARY, reinterpret_cast<const BYTE*>(L"old"), 6);
    RegCloseKey(key);

    SenderJob job(0, false);
    DialogDriver d;
    d.OnNextDialog([](HWND dlg) {
        SetText(dlg, IDC_SENDER_NAME, L"new");
        Click(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, job.Run());
    EXPECT_STREQ(L"new", job.ctx->senderName);
    DWORD type, size;
    std::wstring text;
    ASSERT_TRUE(ReadValue(kPrnIdKey, L"Name", &type, &text, &size));
    EXPECT_EQ(L"old", text);

    // Cancel leaves the context as it was; the fields show it and keep their limits.
    d.OnNextDialog([](HWND dlg) {
        EXPECT_EQ(L"new", GetText(dlg, IDC_SENDER_NAME));
        Paste(dlg, IDC_SENDER_NAME, std::wstring(40, L'n').c_str());
        Paste(dlg, IDC_SENDER_COMPANY, std::wstring(70, L'c').c_str());
        Paste(dlg, IDC_SENDER_TEL, std::wstring(70, L't').c_str());
        EXPECT_EQ(30u, GetText(dlg, IDC_SENDER_NAME).size());
        EXPECT_EQ(59u, GetText(dlg, IDC_SENDER_COMPANY).size());
        EXPECT_EQ(46u, GetText(dlg, IDC_SENDER_TEL).size());
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, job.Run());
    EXPECT_STREQ(L"new", job.ctx->senderName);
    EXPECT_EQ(0, d.timeouts);
}

TEST(SenderDialog, SingleByteTextOnlyWithFlag4) {
    for (DWORD flags : {0x00u, 0x10u}) {
        SenderJob job(flags, false);
        DialogDriver d;
        std::wstring typed;
        d.OnNextDialog([&](HWND dlg) {
            TypeText(dlg, IDC_SENDER_EMAIL, L"a王b");
            typed = GetText(dlg, IDC_SENDER_EMAIL);
            Click(dlg, IDCANCEL);
        });
        job.Run();
        EXPECT_EQ(flags ? L"ab" : L"a王b", typed) << flags;
    }
}

}  // namespace
