// Help file choice and the loading of the HTML Help control.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

#include "faxui.h"
#include "job/win/help.h"
#include "job/win/module.h"

namespace {

// Checks how the help path is chosen and how the HTML Help control is found and loaded. This
// helper returns the test program's folder with a trailing backslash, which the tests treat as the
// module's folder. SetHelpFax queues a help file name that only the next InitFaxContext takes, and
// ShowHelpTopic fills an empty path with the default file beside the module. The control tests
// rewrite a registry value under HKEY_CLASSES_ROOT and restore the old value afterwards.
std::wstring ExeFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *(wcsrchr(path, L'\\') + 1) = L'\0';
    return path;
}

// Creates the file or empties it; a failed create fails the test.
void Touch(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    CloseHandle(f);
}

struct Ctx {
    // calloc gives a zeroed context, so helpPath is empty until InitFaxContext changes it.
    FaxContext* p = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
    ~Ctx() { free(p); }
};

TEST(Help, DefaultPathIsTheHelpFileBesideTheModule) {
    wchar_t path[kHelpPathCap];
    DefaultHelpPath(path, kHelpPathCap);
    EXPECT_EQ(ExeFolder() + L"KVFAXH.CHM", path);
}

TEST(Help, SetHelpFaxServesExactlyTheNextCall) {
    std::wstring custom = ExeFolder() + L"custom-help.chm";
    Touch(custom);
    // Null queues nothing and returns 0; a name whose file exists beside the module returns 1.
    EXPECT_EQ(0, SetHelpFax(nullptr));
    ASSERT_EQ(1, SetHelpFax(L"custom-help.chm"));

    Ctx first, second;
    InitFaxContext(first.p, nullptr, 0, nullptr);
    InitFaxContext(second.p, nullptr, 0, nullptr);
    // Only the first context takes the queued path; the second starts with an empty one.
    EXPECT_EQ(custom, first.p->helpPath);
    EXPECT_STREQ(L"", second.p->helpPath);

    // A help request fills the empty path with the default and keeps it.
    ShowHelpTopic(nullptr, second.p, kHelpRecipients);
    EXPECT_EQ(ExeFolder() + L"KVFAXH.CHM", second.p->helpPath);
    CloseHelp(nullptr, second.p);
    DeleteFileW(custom.c_str());
}

TEST(Help, MissingOrOverlongFileFallsBackToTheDefault) {
    // A file that does not exist is refused with 0, and the next context's path stays empty.
    EXPECT_EQ(0, SetHelpFax(L"no-such-help.chm"));
    Ctx ctx;
    InitFaxContext(ctx.p, nullptr, 0, nullptr);
    EXPECT_STREQ(L"", ctx.p->helpPath);

    std::wstring longName(300, L'h');
    // A 300-character name is refused in the same way.
    EXPECT_EQ(0, SetHelpFax(longName.c_str()));
    Ctx after;
    InitFaxContext(after.p, nullptr, 0, nullptr);
    EXPECT_STREQ(L"", after.p->helpPath);
}

TEST(Help, FileInUseCountsAsExisting) {
    std::wstring locked = ExeFolder() + L"locked-help.chm";
    Touch(locked);
    // Held open with no sharing, the file still counts as existing for SetHelpFax.
    HANDLE f = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(1, SetHelpFax(L"locked-help.chm"));
    CloseHandle(f);
    Ctx ctx;
    InitFaxContext(ctx.p, nullptr, 0, nullptr);  // takes the pending path
    DeleteFileW(locked.c_str());
}

// The help file that the build puts beside the module: each Help button's
// topic opens a help window, a number that is no topic opens nothing.
TEST(Help, EveryTopicOfTheBuiltFileOpens) {
    std::wstring file = ExeFolder() + L"KVFAXH.CHM";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str())) << "the build makes KVFAXH.CHM";
    HtmlHelpFn htmlHelp = LoadHtmlHelp();
    ASSERT_NE(nullptr, htmlHelp);
    const HelpTopic topics[] = {kHelpSender,  kHelpCoverSetup,   kHelpPhonebook, kHelpAccount,
                                kHelpGroup,   kHelpCommSettings, kHelpRecipients, kHelpConfirm};
    for (HelpTopic topic : topics) {
        // Every topic must open a window; the numbers in the next loop must return null.
        HWND window = htmlHelp(nullptr, file.c_str(), 15 /* HH_HELP_CONTEXT */, topic);
        EXPECT_NE(nullptr, window) << topic;
        EXPECT_TRUE(window == nullptr || IsWindow(window)) << topic;
    }
    for (DWORD unknown : {16000u, 16810u, 16900u}) {
        EXPECT_EQ(nullptr, htmlHelp(nullptr, file.c_str(), 15, unknown)) << unknown;
    }
    // Closes the windows the loop opened, so none outlive the test.
    htmlHelp(nullptr, nullptr, 18 /* HH_CLOSE_ALL */, 0);
}

// The registry key whose default value gives the control's file location; the tests rewrite that
// value.
const wchar_t kClsidKey[] = L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

// Sets the registered location; returns the old one to restore.
std::wstring RegisterControlAt(const wchar_t* location) {
    HKEY key;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, kClsidKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    wchar_t old[MAX_PATH] = L"";
    // One character is held back, so the value read stays terminated even when it fills the
    // buffer.
    DWORD size = sizeof old - sizeof(wchar_t);
    RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(location),
                   static_cast<DWORD>((wcslen(location) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return old;
}

TEST(Help, ControlIsNeverLoadedByBareName) {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring systemControl = std::wstring(system) + L"\\hhctrl.ocx";

    // A file planted beside the host program under the control's name.
    std::wstring planted = ExeFolder() + L"hhctrl.ocx";
    Touch(planted);
    // A bare name and a relative name both resolve to the copy in the system folder, not to the
    // file beside the program; a full path is used as it stands.
    struct {
        const wchar_t* registered;
        std::wstring expected;
    } cases[] = {
        {L"hhctrl.ocx", systemControl},
        {L".\\hhctrl.ocx", systemControl},
        {L"C:\\Program Files\\Help\\hhctrl.ocx", L"C:\\Program Files\\Help\\hhctrl.ocx"},
    };
    // The first call also returns the value found before any case, which is restored at the end.
    std::wstring old = RegisterControlAt(cases[0].registered);
    for (auto& c : cases) {
        RegisterControlAt(c.registered);
        wchar_t path[MAX_PATH];
        ASSERT_TRUE(HtmlHelpControlPath(path, MAX_PATH));
        EXPECT_EQ(c.expected, path) << c.registered;
    }
    RegisterControlAt(L"hhctrl.ocx");
    ASSERT_NE(nullptr, LoadHtmlHelp());
    // The loaded control must be the system copy; the paths are compared without regard to case.
    EXPECT_EQ(0, _wcsicmp(systemControl.c_str(), HtmlHelpLoadedFrom()));
    RegisterControlAt(old.c_str());
    DeleteFileW(planted.c_str());
}

}  // namespace
