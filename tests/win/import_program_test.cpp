// The import program's dialog, run in this process and driven as a user
// drives it: a file read, rows checked and refused, the exchange file
// written and the starting dialog told.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "fax_records.h"
#include "import/win/import_dialog.h"
#include "import/win/import_ids.h"
#include "support/win/dialog_driver.h"

namespace {

// Collects the wParam of every WM_COMMAND that a target window receives. Each Target clears it on
// construction, so a test sees only the commands sent to its own target.
std::vector<WPARAM> g_commands;

// Records WM_COMMAND before default handling, so a test can check which control notification the
// import dialog delivered to the target.
LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) g_commands.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// A stand-in for the module's dialog: a window with the control 1022 (and
// the recipient list 1008 when it plays the recipient dialog).
struct Target {
    // Registers the class on every construction. After the first registration RegisterClassW
    // fails, but the class already registered stays in place, so later Targets in the same process
    // are still created.
    explicit Target(bool recipientDialog) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = TargetProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ImportTargetTest";
        RegisterClassW(&wc);
        window = CreateWindowW(L"ImportTargetTest", L"target", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               wc.hInstance, nullptr);
        // The import dialog looks for child 1022 on this window. The recipient-list test expects
        // FindImportTarget to report a recipient list only when child 1008 also exists.
        CreateWindowW(L"STATIC", L"", WS_CHILD, 0, 0, 0, 0, window, reinterpret_cast<HMENU>(1022), wc.hInstance,
                      nullptr);
        if (recipientDialog)
            CreateWindowW(L"LISTBOX", L"", WS_CHILD, 0, 0, 0, 0, window, reinterpret_cast<HMENU>(1008), wc.hInstance,
                          nullptr);
        // Clears after the windows exist, dropping commands left over from an earlier test so
        // Commands compares against this target alone.
        g_commands.clear();
    }
    ~Target() { DestroyWindow(window); }
    // Dispatches messages still queued for the window before returning, so notifications posted
    // rather than sent reach TargetProc first.
    std::vector<WPARAM> Commands() {
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        return g_commands;
    }
    HWND window;
};

class ImportProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The import dialog holds a list view, whose class must be registered before the dialog is
        // created.
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id in the folder name keeps test processes that run at the same time from
        // sharing files.
        folder = std::wstring(temp) + L"kvimport" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        exchange = folder + L"\\DB120000.TMP";
    }
    // Files are deleted before the folder because RemoveDirectoryW only removes an empty
    // directory.
    void TearDown() override {
        for (const std::wstring& f : written) DeleteFileW(f.c_str());
        DeleteFileW(exchange.c_str());
        RemoveDirectoryW(folder.c_str());
    }
    // Writes in binary mode so CRLF pairs and non-ASCII bytes reach the file unchanged. The path
    // is kept so TearDown can delete it.
    std::wstring Write(const wchar_t* name, const std::string& bytes) {
        std::wstring path = folder + L"\\" + name;
        FILE* f = _wfopen(path.c_str(), L"wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        written.push_back(path);
        return path;
    }
    std::string Exchange() {
        std::string bytes;
        FILE* f = _wfopen(exchange.c_str(), L"rb");
        // A missing exchange file yields "(none)", which fails every comparison below with a
        // readable value instead of looking like an empty file.
        if (!f) return "(none)";
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        fclose(f);
        return bytes;
    }
    // Fills the launch block the way a parsed command line would. wcscpy relies on the temp path
    // fitting exchangePath.
    ImportLaunch Launch(HWND target, bool recipientList) {
        ImportLaunch launch = {};
        wcscpy(launch.exchangePath, exchange.c_str());
        wcscpy(launch.helpName, L"KVFAXH.CHM");
        launch.target = target;
        launch.recipientList = recipientList;
        return launch;
    }
    // Runs the dialog modally in this process with no owner. It returns the button that closed it,
    // IDOK or IDCANCEL in these tests.
    static INT_PTR Run(ImportLaunch* launch) { return RunImportDialog(GetModuleHandleW(nullptr), nullptr, launch); }

    std::wstring folder, exchange;
    std::vector<std::wstring> written;
};

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_IMPORT_LIST); }

// Reads one list-view cell into a 128-character buffer. LVM_GETITEMTEXTW takes the row in wParam
// and the column in iSubItem.
std::wstring Cell(HWND dialog, int row, int column) {
    wchar_t text[128] = L"";
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(List(dialog), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// One entry per row, true where that row's checkbox is set.
std::vector<bool> Checks(HWND dialog) {
    std::vector<bool> checks;
    for (int i = 0; i < ListView_GetItemCount(List(dialog)); ++i) checks.push_back(ListView_GetCheckState(List(dialog), i) != 0);
    return checks;
}

// Hands the dialog a path the way another window would, through WM_COPYDATA tagged
// kImportLoadFileData. The byte count includes the terminating null, so a 20-character path sends
// 42 bytes.
void Load(HWND dialog, const std::wstring& path) {
    COPYDATASTRUCT data = {kImportLoadFileData, static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)),
                           const_cast<wchar_t*>(path.c_str())};
    SendMessageW(dialog, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

// Reads the first four bytes of the exchange file as a native int32 record count. A file shorter
// than four bytes gives -1.
int32_t CountOf(const std::string& bytes) {
    int32_t n = -1;
    if (bytes.size() >= 4) memcpy(&n, bytes.data(), 4);
    return n;
}

// Three cards produce four rows because the first card's two fax numbers each get their own row.
// The card with only a plain TEL shows up unchecked, with its reason in column 3.
TEST_F(ImportProgram, ChosenRowsAreWrittenAndTheStarterIsTold) {
    std::wstring vcf = Write(L"people.vcf",
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:王小明\r\nORG:甲公司\r\nTEL;TYPE=WORK,FAX:+886 (2) 2345-6789\r\n"
                             "TEL;TYPE=HOME,FAX:02-1111\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No Fax\r\nTEL:1\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL;TYPE=FAX:03-3333\r\nEND:VCARD\r\n");
    Target target(false);
    ImportLaunch launch = Launch(target.window, false);
    DialogDriver driver;
    driver.OnNextDialog([&](HWND d) {
        Load(d, vcf);
        EXPECT_EQ(vcf, GetText(d, IDC_IMPORT_FILE));
        ASSERT_EQ(4, ListView_GetItemCount(List(d)));
        EXPECT_EQ(L"王小明", Cell(d, 0, 0));
        // Spaces are removed from the number, so "+886 (2) 2345-6789" is shown as
        // "+886(2)2345-6789".
        EXPECT_EQ(L"+886(2)2345-6789", Cell(d, 0, 1));
        EXPECT_EQ(L"甲公司", Cell(d, 0, 2));
        EXPECT_EQ(L"02-1111", Cell(d, 1, 1));
        EXPECT_EQ(L"沒有傳真號碼", Cell(d, 2, 3));
        EXPECT_EQ((std::vector<bool>{true, true, false, true}), Checks(d));
        ListView_SetCheckState(List(d), 2, TRUE);  // refused: no number
        // Unchecking row 1 leaves rows 0 and 3, so two records are written.
        ListView_SetCheckState(List(d), 1, FALSE);
        EXPECT_EQ((std::vector<bool>{true, false, false, true}), Checks(d));
        EXPECT_EQ(L"已勾選 2 列，共 4 列。", GetText(d, IDC_IMPORT_COUNT));
        Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, Run(&launch));
    std::string bytes = Exchange();
    // The file holds the four-byte count followed by one 62-byte record per checked row: 4 + 2 *
    // 62 = 128 bytes.
    ASSERT_EQ(4u + 2 * 62, bytes.size());
    EXPECT_EQ(2, CountOf(bytes));
    EXPECT_STREQ("\xA4\xFD\xA4\x70\xA9\xFA", bytes.c_str() + 4);  // 王小明 in code page 950
    // Inside a record the fax number starts at offset 31, after the name field.
    EXPECT_STREQ("+886(2)2345-6789", bytes.c_str() + 4 + 31);
    // The second record starts 62 bytes after the first and is Ann, because row 1 was unchecked.
    EXPECT_STREQ("Ann", bytes.c_str() + 4 + 62);
    // After OK, exactly one BN_CLICKED for control 1022 reaches the target.
    EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(1022, BN_CLICKED)}), target.Commands());
}

TEST_F(ImportProgram, CancelStillTellsTheStarterWithNoRecords) {
    std::wstring csv = Write(L"a.csv", "Name,Fax\nA,1\n");
    Target target(false);
    ImportLaunch launch = Launch(target.window, false);
    DialogDriver driver;
    driver.OnNextDialog([&](HWND d) {
        Load(d, csv);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, Run(&launch));
    // A cancelled dialog still writes the exchange file, holding only a count of zero.
    EXPECT_EQ(std::string(4, '\0'), Exchange());
    EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(1022, BN_CLICKED)}), target.Commands());
}

// Fifty-five rows are loaded for a recipient-list target. Only the first 50 start checked, and
// checking more is refused. After clearing every row and checking row 54, the single record
// written is R54.
TEST_F(ImportProgram, TheRecipientListTakesAtMostFifty) {
    std::string csv = "Name,Fax\n";
    for (int i = 0; i < 55; ++i) csv += "R" + std::to_string(i) + "," + std::to_string(1000 + i) + "\n";
    std::wstring path = Write(L"many.csv", csv);
    Target target(true);
    bool recipientList = false;
    // FindImportTarget looks through this process's windows and reports, through recipientList,
    // whether the window it finds carries the list.
    EXPECT_EQ(target.window, FindImportTarget(GetCurrentProcessId(), &recipientList));
    EXPECT_TRUE(recipientList);
    ImportLaunch launch = Launch(target.window, recipientList);
    DialogDriver driver;
    driver.OnNextDialog([&](HWND d) {
        // The note states the limit before any file is loaded.
        EXPECT_NE(std::wstring::npos, GetText(d, IDC_IMPORT_NOTE).find(L"50"));
        Load(d, path);
        std::vector<bool> checks = Checks(d);
        ASSERT_EQ(55u, checks.size());
        EXPECT_EQ(std::vector<bool>(50, true), std::vector<bool>(checks.begin(), checks.begin() + 50));
        EXPECT_FALSE(checks[50]);
        ListView_SetCheckState(List(d), 52, TRUE);  // the 51st: refused with a message
        EXPECT_FALSE(ListView_GetCheckState(List(d), 52));
        // Unchecks every row, which makes room under the limit again.
        Click(d, IDC_IMPORT_NONE);
        EXPECT_EQ(std::vector<bool>(55, false), Checks(d));
        ListView_SetCheckState(List(d), 54, TRUE);
        Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, Run(&launch));
    // The first box comes from the load checking only 50 rows, the second from the refused check
    // of row 52.
    ASSERT_EQ(2u, driver.boxes.size());
    EXPECT_EQ(L"受信方清單最多只能有50位受信方，只勾選了前50位。", driver.boxes[0].text);
    EXPECT_EQ(L"受信方清單最多只能有50位受信方。", driver.boxes[1].text);
    EXPECT_EQ(L"匯入傳真受信方", driver.boxes[1].caption);
    std::string bytes = Exchange();
    EXPECT_EQ(1, CountOf(bytes));
    EXPECT_STREQ("R54", bytes.c_str() + 4);
}

// A phonebook file yields one row for its person record. The group record that follows adds no
// row.
TEST_F(ImportProgram, PhonebookFilesBringTheirSettings) {
    std::wstring book = Write(L"other.ofd", std::string("KESTRIVANE_OSKA_FAX_DATA_FILE_2000\n") +
                                                "\x01" "Bob\x03" "03\x03\x03\x03\x03\x03" "4\x03" "0\x03\x03" "0\x03"
                                                "2\x03" "12\x03" "1234\x03\x04" +
                                                "\x02" "Team\x03" "Bob\x03" "03\x03\x04");
    Target target(false);
    ImportLaunch launch = Launch(target.window, false);
    DialogDriver driver;
    driver.OnNextDialog([&](HWND d) {
        Load(d, book);
        EXPECT_EQ(1, ListView_GetItemCount(List(d)));
        Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, Run(&launch));
    std::string bytes = Exchange();
    // A single 236-byte record follows the count and is read back as a RecipientEntry.
    ASSERT_EQ(4u + 236, bytes.size());
    RecipientEntry e;
    memcpy(&e, bytes.data() + 4, sizeof e);
    EXPECT_STREQ("Bob", e.name);
    // The person's special mode, mailbox id and communication mode are carried over from the file
    // rather than set to defaults.
    EXPECT_EQ('4', e.specialMode);
    EXPECT_STREQ("12", e.mailboxId);
    EXPECT_EQ(2, e.commMode);
    // For a phonebook file the target is told with control 1028 instead of 1022.
    EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(1028, BN_CLICKED)}), target.Commands());
}

TEST_F(ImportProgram, UnknownHeaderAsksForTheColumnsAndUnknownFilesAreRefused) {
    std::wstring odd = Write(L"odd.csv", "Who,Where,Number\nAmy,Co,02-1\n");
    std::wstring binary = Write(L"x.bin", std::string("\0\0\x01\x02", 4));
    // No target window is passed, so only the dialog and the exchange file are checked.
    ImportLaunch launch = Launch(nullptr, false);
    DialogDriver driver;
    driver.OnNextDialog([&](HWND d) {
        // An unrecognised binary file loads no rows and shows one message box.
        Load(d, binary);
        EXPECT_EQ(0, ListView_GetItemCount(List(d)));
        // SendMessageW does not return until the column dialog closes, so the second handler below
        // runs inside this call and the rows checked next already reflect its choices.
        Load(d, odd);  // opens the column choice
        ASSERT_EQ(1, ListView_GetItemCount(List(d)));
        EXPECT_EQ(L"Amy", Cell(d, 0, 0));
        EXPECT_EQ(L"02-1", Cell(d, 0, 1));
        EXPECT_EQ(L"Co", Cell(d, 0, 2));
        Click(d, IDOK);
    });
    driver.OnNextDialog([&](HWND d) {
        EXPECT_EQ((std::vector<std::wstring>{L"Who", L"Where", L"Number"}), ComboItems(d, IDC_COLUMNS_NAME));
        // The company list starts with the "(無)" entry, so index 2 there selects "Where", while
        // index 2 in the fax list selects "Number".
        EXPECT_EQ(L"(無)", ComboItems(d, IDC_COLUMNS_COMPANY).at(0));
        SelectComboItem(d, IDC_COLUMNS_FAX, 2);
        SelectComboItem(d, IDC_COLUMNS_COMPANY, 2);
        Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, Run(&launch));
    ASSERT_EQ(1u, driver.boxes.size());
    // The only box is the refusal of the binary file.
    EXPECT_NE(std::wstring::npos, driver.boxes[0].text.find(L"無法辨識這個檔案的格式"));
    EXPECT_EQ(1, CountOf(Exchange()));
}

// The program's own path, whether quoted or not and even with spaces, is skipped. The rest is
// split at '|' into the exchange path and the help name. A missing help name gives an empty
// string, and a missing exchange path fails.
TEST(ImportCommandLine, ExchangePathAndHelpName) {
    const wchar_t* own = L"C:\\Program Files\\KV Fax\\KVPBUI01.EXE";
    struct Case {
        const wchar_t* line;
        bool ok;
        const wchar_t* exchange;
        const wchar_t* help;
    } cases[] = {
        {L"\"C:\\Program Files\\KV Fax\\KVPBUI01.EXE\" C:\\Book s\\DB101010.TMP|KVFAXH.CHM", true,
         L"C:\\Book s\\DB101010.TMP", L"KVFAXH.CHM"},
        {L"C:\\Program Files\\KV Fax\\KVPBUI01.EXE C:\\T\\DB000000.TMP|KVFAXH.CHM", true, L"C:\\T\\DB000000.TMP",
         L"KVFAXH.CHM"},
        {L"KVPBUI01.EXE C:\\T\\DB000000.TMP|", true, L"C:\\T\\DB000000.TMP", L""},
        {L"KVPBUI01.EXE C:\\T\\DB000000.TMP", true, L"C:\\T\\DB000000.TMP", L""},
        {L"KVPBUI01.EXE", false, L"", L""},
        {L"KVPBUI01.EXE |KVFAXH.CHM", false, L"", L""},
    };
    for (const Case& c : cases) {
        // Left uninitialised because its fields are only read when parsing succeeds.
        ImportLaunch launch;
        EXPECT_EQ(c.ok, ParseImportCommandLine(c.line, own, &launch)) << c.line;
        if (!c.ok) continue;
        EXPECT_STREQ(c.exchange, launch.exchangePath) << c.line;
        EXPECT_STREQ(c.help, launch.helpName) << c.line;
    }
}

}  // namespace
