// faxui.dll as the driver loads it: exports, ordinals and the entry points
// that need no dialog.
#include <windows.h>

#include <gtest/gtest.h>
#include <string.h>

#include "faxui.h"

namespace {

// Loads the DLL by name for the scope of one test; h stays null if loading fails, and only a
// non-null handle is freed.
struct Module {
    HMODULE h = LoadLibraryW(L"faxui.dll");
    ~Module() {
        if (h) FreeLibrary(h);
    }
    template <typename Fn>
    Fn Get(const char* name) {
        // The cast goes through void* to turn FARPROC into the typed function pointer; an export
        // that is absent gives null.
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(h, name)));
    }
};

// Each export must resolve both by name and by ordinal to the same address, which pins the ordinal
// table as well as the names.
TEST(Exports, NamesAndOrdinals) {
    Module m;
    ASSERT_NE(nullptr, m.h);
    const struct {
        const char* name;
        int ordinal;
    } exports[] = {
        {"uiPhonebook", 1},        {"StartDocFax", 2},       {"SetHelpFax", 3},
        {"StartDocFaxEx", 4},      {"FreeAllocatedMemory_Fax", 5}, {"CommDlgProc", 6},
        {"CoverSetupDlgProc", 7},  {"DllMain", 8},           {"EditDBGrpDlgProc", 9},
        {"EditDBInfoDlgProc", 10}, {"FaxPromptDlgProc", 11}, {"NewEntryDlgProc", 12},
        {"PhonebookDlgProc", 13},  {"RecipientDlgProc", 14}, {"SenderInfoDlgProc", 15},
        {"ShowDBGrpDlgProc", 16},  {"ShowDBInfoDlgProc", 17}, {"uiCoverDrawProc", 18},
    };
    for (const auto& e : exports) {
        FARPROC byName = GetProcAddress(m.h, e.name);
        // MAKEINTRESOURCEA turns the ordinal into the low-word pointer form that GetProcAddress
        // takes for ordinal lookups.
        FARPROC byOrdinal = GetProcAddress(m.h, MAKEINTRESOURCEA(e.ordinal));
        EXPECT_NE(nullptr, byName) << e.name;
        EXPECT_EQ(byName, byOrdinal) << e.name;
    }
}

typedef int(WINAPI* FreeFn)(FaxCoverText*);
typedef int(WINAPI* StartExFn)(LPVOID, HWND, LPWSTR, DWORD, HANDLE, FaxCoverText*);
typedef int(WINAPI* PhonebookFn)(HWND, LPWSTR);

TEST(FreeAllocatedMemory, ReleasesEveryBlockAndClearsThePointers) {
    Module m;
    auto release = m.Get<FreeFn>("FreeAllocatedMemory_Fax");
    // A null structure returns 0; a structure whose pointers are all null returns 1.
    EXPECT_EQ(0, release(nullptr));
    FaxCoverText cover = {};
    EXPECT_EQ(1, release(&cover));  // all null counts as released
    // Two zeroed global blocks; the call must free them and null both fields, and it returns 1
    // again.
    cover.noteText = static_cast<FaxWChar*>(GlobalAlloc(GMEM_ZEROINIT, kCoverTextBlockSize));
    cover.senderEmailText = static_cast<FaxWChar*>(GlobalAlloc(GMEM_ZEROINIT, kCoverTextBlockSize));
    EXPECT_EQ(1, release(&cover));
    EXPECT_EQ(nullptr, cover.noteText);
    EXPECT_EQ(nullptr, cover.senderEmailText);
}

TEST(StartDocFaxEx, CoverFlagWithoutRecordReturnsAtOnce) {
    Module m;
    auto start = m.Get<StartExFn>("StartDocFaxEx");
    wchar_t buffer[64] = L"Software\\FaxUiTest\\";
    // The flag value 4 with no cover record returns 0 at once, and the key path in the buffer is
    // not modified.
    EXPECT_EQ(0, start(nullptr, nullptr, buffer, 4, nullptr, nullptr));
    EXPECT_STREQ(L"Software\\FaxUiTest\\", buffer);  // untouched: nothing ran
}

TEST(UiPhonebook, NoFolderReturnsZero) {
    Module m;
    auto phonebook = m.Get<PhonebookFn>("uiPhonebook");
    wchar_t single[] = L"\\";
    // "\\" and "" both give 0 without a folder.
    EXPECT_EQ(0, phonebook(nullptr, single));
    wchar_t empty[] = L"";
    EXPECT_EQ(0, phonebook(nullptr, empty));
    wchar_t missing[] = L"Software\\FaxUiTestNoSuchKey\\";
    // A key that does not exist also gives 0, but the buffer is edited in place, as the next line
    // shows.
    EXPECT_EQ(0, phonebook(nullptr, missing));
    EXPECT_STREQ(L"Software\\FaxUiTestNoSuchKey", missing);  // trailing backslash removed
}

}  // namespace

TEST(Platform, AnsiCodePageIs950) {
    // The module's 8-bit text is Big5; a prefix without the zh_TW locale
    // would silently run every test in code page 1252.
    EXPECT_EQ(950u, GetACP());
}
