// Context set-up against the real registry and a real printer of the prefix.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

#include "job/password.h"
#include "job/win/module.h"
#include "support/win/test_printer.h"

namespace {

// The default value of this HKEY_CURRENT_USER key holds the phonebook folder that the BufferForms
// cases look up.
const wchar_t kTestKey[] = L"Software\\FaxUiTest";
const wchar_t kPrinter[] = L"Fax Test Printer";
// The sender key the module is expected to build from kPrnId; SenderInfo writes its values under
// it.
const wchar_t kSenderKey[] =
    L"Software\\Kestrivane\\KV Printer Driver Data\\000102030405060708090A0B0C0D0E0F\\FaxCover";

// Holds a FaxContext zero-filled by calloc and freed when the test scope ends, so each context
// starts with all fields zero.
struct Ctx {
    FaxContext* p = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
    ~Ctx() { free(p); }
    FaxContext* operator->() { return p; }
};

// Writes the unnamed default value of an HKEY_CURRENT_USER subkey, creating the key if needed. On
// failure the ASSERT returns from this void helper, and the calling test is already marked failed.
void SetDefaultValue(const wchar_t* subkey, const void* data, DWORD size, DWORD type = REG_SZ) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, nullptr, 0, type, static_cast<const BYTE*>(data), size));
    RegCloseKey(key);
}

void SetDefaultText(const wchar_t* subkey, const wchar_t* text) {
    SetDefaultValue(subkey, text, static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}

HANDLE OpenTestPrinter() {
    HANDLE printer = nullptr;
    // EXPECT rather than ASSERT: on failure the handle stays nullptr and the test goes on with it.
    EXPECT_TRUE(OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr));
    return printer;
}

void SetPrnId(const void* bytes, DWORD size) {
    // The printer is created if it is absent, before its PRNID data is set.
    ASSERT_TRUE(EnsureTestPrinter(kPrinter));
    ASSERT_TRUE(SetTestPrinterData(kPrinter, L"PRNID", REG_BINARY, bytes, size));
}

const BYTE kPrnId[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

TEST(ContextDefaults, FlagsZero) {
    Ctx ctx;
    // With no cover record, no flags and no printer, only the built-in defaults are filled in.
    InitFaxContext(ctx.p, nullptr, 0, nullptr);
    EXPECT_EQ(0u, ctx->allowedOptions);
    EXPECT_EQ(3u, ctx->optionMask);
    EXPECT_EQ(0u, ctx->printCoverSheet);
    EXPECT_EQ(0u, ctx->coverPaperSize);
    EXPECT_EQ(1u, ctx->coverShowRecipients);
    EXPECT_EQ('0', ctx->defaultEntry.specialMode);
    EXPECT_EQ('0', ctx->defaultEntry.relayPrint);
    // Each id list ends with -1, and the two communication-mode lists differ only in their second
    // id.
    const int32_t recipientModes[4] = {1050, 1051, 1052, -1};
    const int32_t phonebookModes[4] = {1050, 1053, 1052, -1};
    const int32_t paper[3] = {1070, 1071, -1};
    EXPECT_EQ(0, memcmp(recipientModes, ctx->commModeIdsRecipient, sizeof recipientModes));
    EXPECT_EQ(0, memcmp(phonebookModes, ctx->commModeIdsPhonebook, sizeof phonebookModes));
    EXPECT_EQ(0, memcmp(paper, ctx->paperSizeIds, sizeof paper));
    EXPECT_EQ(nullptr, ctx->coverText);
    EXPECT_EQ(L'\0', ctx->senderName[0]);
}

TEST(ContextDefaults, CoverRecordAndFlags) {
    Ctx ctx;
    FaxCoverText cover;
    // 0xCD fills the record, so any field the module leaves alone is seen to keep that pattern.
    memset(&cover, 0xCD, sizeof cover);
    // Flags 0x1F give allowedOptions 3, a printed cover sheet and cover paper size 1, and are kept
    // unchanged as callerFlags.
    InitFaxContext(ctx.p, &cover, 0x1F, nullptr);
    EXPECT_EQ(3u, ctx->allowedOptions);
    EXPECT_EQ(1u, ctx->printCoverSheet);
    EXPECT_EQ(1u, ctx->coverPaperSize);
    EXPECT_EQ(0x1Fu, ctx->callerFlags);
    EXPECT_EQ(&cover, ctx->coverText);
    EXPECT_EQ(0u, cover.printCover);
    EXPECT_EQ(1, cover.paperSize);
    EXPECT_EQ(1, cover.recipientDisplay);
    EXPECT_EQ(0, cover.showSender);
    EXPECT_EQ(0xCD, cover.reserved);  // not the module's to write
    // Walks recipientsText and the seven pointer fields laid out after it as one array of eight.
    FaxWChar* const* texts = &cover.recipientsText;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(nullptr, texts[i]) << i;
}

TEST(PhonebookFolder, BufferForms) {
    // The trailing backslash of the stored folder is dropped when it is read, so both successful
    // cases expect C:\Fax\DB.
    SetDefaultText(kTestKey, L"C:\\Fax\\DB\\");
    struct Case {
        const wchar_t* buffer;
        int result;
        const wchar_t* regKey;
        const wchar_t* folder;
        const wchar_t* bufferAfter;
    } cases[] = {
        {L"\\Software\\FaxUiTest\\", 1, L"Software\\FaxUiTest", L"C:\\Fax\\DB", L"\\Software\\FaxUiTest"},
        {L"Software\\FaxUiTest", 1, L"Software\\FaxUiTest", L"C:\\Fax\\DB", L"Software\\FaxUiTest"},
        {L"\\", 0, L"", L"", L""},
        {L"", 0, L"", L"", L""},
        {L"Software\\FaxUiTestMissing", 0, L"", L"", L"Software\\FaxUiTestMissing"},
    };
    // Leading and trailing backslashes are stripped for phonebookRegKey, but in the caller's
    // buffer only the trailing one is removed, in place. A lone backslash, an empty buffer or a
    // missing key return 0 and leave both fields empty.
    for (const Case& c : cases) {
        Ctx ctx;
        wchar_t buffer[64];
        wcscpy(buffer, c.buffer);
        EXPECT_EQ(c.result, LoadPhonebookFolder(buffer, ctx.p)) << c.buffer;
        EXPECT_STREQ(c.regKey, ctx->phonebookRegKey) << c.buffer;
        EXPECT_STREQ(c.folder, ctx->phonebookFolder) << c.buffer;
        EXPECT_STREQ(c.bufferAfter, buffer) << c.buffer;
    }
}

TEST(PhonebookFolder, SubkeyLongerThanTheFieldIsRefused) {
    Ctx ctx;
    // A subkey of 409 characters is refused, and both fields stay empty.
    std::wstring buffer = L"Software\\" + std::wstring(400, L'k');
    EXPECT_EQ(0, LoadPhonebookFolder(&buffer[0], ctx.p));
    EXPECT_EQ(L'\0', ctx->phonebookRegKey[0]);
    EXPECT_EQ(L'\0', ctx->phonebookFolder[0]);
}

TEST(PhonebookFolder, OddValuesStayInsideTheField) {
    const wchar_t* key = L"Software\\FaxUiTestOdd";
    Ctx ctx;
    wchar_t buffer[64];

    // Not a string: no folder.
    DWORD number = 7;
    // A REG_DWORD default value is not read as a folder, so the result is 0.
    SetDefaultValue(key, &number, sizeof number, REG_DWORD);
    wcscpy(buffer, key);
    EXPECT_EQ(0, LoadPhonebookFolder(buffer, ctx.p));

    // No terminator and an odd byte length: the whole characters are taken.
    SetDefaultValue(key, L"D:\\Book", 7 * sizeof(wchar_t) + 1);
    wcscpy(buffer, key);
    // 15 bytes hold seven whole characters and half of an eighth; the half is dropped and the
    // folder is terminated after D:\Book.
    EXPECT_EQ(1, LoadPhonebookFolder(buffer, ctx.p));
    EXPECT_STREQ(L"D:\\Book", ctx->phonebookFolder);

    // Longer than the field: cut and terminated.
    std::wstring longFolder = L"D:\\" + std::wstring(600, L'x');
    SetDefaultText(key, longFolder.c_str());
    wcscpy(buffer, key);
    EXPECT_EQ(1, LoadPhonebookFolder(buffer, ctx.p));
    // 603 characters come back as kFolderCap - 1 characters plus the terminator.
    EXPECT_EQ(size_t(kFolderCap - 1), wcslen(ctx->phonebookFolder));

    // Empty value: no phonebook.
    SetDefaultText(key, L"");
    wcscpy(buffer, key);
    EXPECT_EQ(0, LoadPhonebookFolder(buffer, ctx.p));
    // The key is removed so that later runs start without it.
    RegDeleteKeyW(HKEY_CURRENT_USER, key);
}

// A managed machine: the user may read the folder key but not change it.
TEST(PhonebookFolder, ReadFromAKeyTheUserMayNotChange) {
    const wchar_t* subkey = L"Software\\FaxUiTestReadOnly";
    // Any key left by an earlier run is removed first, because once restricted it refuses the
    // KEY_ALL_ACCESS create that SetDefaultText makes.
    RegDeleteKeyW(HKEY_CURRENT_USER, subkey);
    SetDefaultText(subkey, L"C:\\Fax\\DB");
    BYTE sidBytes[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sidBytes;
    ASSERT_TRUE(CreateWellKnownSid(WinWorldSid, nullptr, sidBytes, &sidSize));
    BYTE aclBytes[256];
    PACL acl = reinterpret_cast<PACL>(aclBytes);
    ASSERT_TRUE(InitializeAcl(acl, sizeof aclBytes, ACL_REVISION));
    // Read, and enough to put the key away afterwards; no writing.
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ | WRITE_DAC | DELETE, sidBytes));
    SECURITY_DESCRIPTOR sd;
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
    HKEY key;
    // The ACL is applied through a handle that holds only WRITE_DAC. After that, everyone's access
    // is limited to reading, WRITE_DAC and DELETE.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, WRITE_DAC, &key));
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd));
    RegCloseKey(key);
    // The key now refuses KEY_SET_VALUE, so the 1 below shows LoadPhonebookFolder opens it without
    // asking for write access.
    ASSERT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, KEY_SET_VALUE, &key));

    Ctx ctx;
    wchar_t buffer[64];
    wcscpy(buffer, subkey);
    EXPECT_EQ(1, LoadPhonebookFolder(buffer, ctx.p));
    EXPECT_STREQ(L"C:\\Fax\\DB", ctx->phonebookFolder);
    // DELETE in the ACE lets the test remove the key it locked.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CURRENT_USER, subkey));
}

TEST(SenderKey, PrnIdAsHex) {
    SetPrnId(kPrnId, sizeof kPrnId);
    HANDLE printer = OpenTestPrinter();
    Ctx ctx;
    InitFaxContext(ctx.p, nullptr, 0, printer);
    wchar_t path[kSenderKeyPathCap];
    // With a 16-byte PRNID and no flags, the path built is kSenderKey.
    ASSERT_EQ(1, BuildSenderKeyPath(ctx.p, path));
    EXPECT_STREQ(kSenderKey, path);
    ClosePrinter(printer);
}

TEST(SenderKey, ShortOrMissingPrnIdMeansNoKey) {
    // One byte short of the 16 bytes the id needs, so no path is built and the result is 0.
    SetPrnId(kPrnId, 15);
    HANDLE printer = OpenTestPrinter();
    Ctx ctx;
    InitFaxContext(ctx.p, nullptr, 0, printer);
    wchar_t path[kSenderKeyPathCap] = L"unchanged";
    EXPECT_EQ(0, BuildSenderKeyPath(ctx.p, path));
    ClosePrinter(printer);

    // A printer with no PRNID at all and a context without a printer both give 0 as well.
    const wchar_t bare[] = L"Fax Test Printer Without Id";
    ASSERT_TRUE(EnsureTestPrinter(bare));
    ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(bare), &printer, nullptr));
    Ctx missing;
    InitFaxContext(missing.p, nullptr, 0, printer);
    EXPECT_EQ(0, BuildSenderKeyPath(missing.p, path));
    ClosePrinter(printer);

    Ctx noPrinter;
    InitFaxContext(noPrinter.p, nullptr, 0, nullptr);
    EXPECT_EQ(0, BuildSenderKeyPath(noPrinter.p, path));
}

TEST(SenderKey, PostScriptPathFromOemPrinterId) {
    ASSERT_TRUE(EnsureTestPrinter(kPrinter));
    const wchar_t id[] = L"KV-PS-42";
    // The id is written with its terminator, since sizeof id counts it.
    ASSERT_TRUE(SetTestPrinterData(kPrinter, L"OEMPrinterID", REG_SZ, id, sizeof id));
    HANDLE printer = OpenTestPrinter();
    Ctx ctx;
    // With flag 0x10, the path is built from the printer's OEMPrinterID string.
    InitFaxContext(ctx.p, nullptr, 0x10, printer);
    wchar_t path[kSenderKeyPathCap];
    ASSERT_EQ(1, BuildSenderKeyPath(ctx.p, path));
    EXPECT_STREQ(L"Software\\Kestrivane\\KV PostScript Printer Driver\\PrinterDriverData\\KV-PS-42\\FaxCover",
                 path);
    ClosePrinter(printer);
}

// Stores raw bytes, so the tests can write values with no terminator or with an odd length.
void SetBinary(HKEY key, const wchar_t* name, const void* data, DWORD size) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size));
}

TEST(SenderInfo, ReadFromThePrinterKey) {
    SetPrnId(kPrnId, sizeof kPrnId);
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kSenderKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    const wchar_t name[] = L"王小明";
    SetBinary(key, L"Name", name, 3 * sizeof(wchar_t));                 // no terminator
    SetBinary(key, L"Fax Number", L"02-1234", 7 * sizeof(wchar_t) + 1);  // odd length
    std::wstring longCompany(100, L'C');
    SetBinary(key, L"Company", longCompany.c_str(), 200);                // longer than the field
    DWORD wrongType = 5;
    // A DWORD where a string is expected is not taken, so senderTel stays empty.
    RegSetValueExW(key, L"Tel Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&wrongType), 4);
    // Deleting the value first means senderEmail is read from a missing value, whatever earlier
    // runs left behind.
    RegDeleteValueW(key, L"E-mail");
    RegCloseKey(key);

    HANDLE printer = OpenTestPrinter();
    Ctx ctx;
    InitFaxContext(ctx.p, nullptr, 0, printer);
    // Each odd value is read in whole characters and terminated: the 3 characters, 7 characters
    // from the 15 bytes, and only the first 59 of the 100 C's.
    EXPECT_STREQ(name, ctx->senderName);
    EXPECT_STREQ(L"02-1234", ctx->senderFax);
    EXPECT_EQ(std::wstring(59, L'C'), std::wstring(ctx->senderCompany));
    EXPECT_STREQ(L"", ctx->senderTel);
    EXPECT_STREQ(L"", ctx->senderEmail);
    ClosePrinter(printer);

    // Without a printer handle nothing is read.
    Ctx noPrinter;
    InitFaxContext(noPrinter.p, nullptr, 0, nullptr);
    EXPECT_STREQ(L"", noPrinter->senderName);
}

TEST(PasswordKey, SettingOverridesTheDefault) {
    Ctx ctx;
    InitFaxContext(ctx.p, nullptr, 0, nullptr);
    // With no setting present, the context carries the 4-byte kDefaultPasswordKey.
    EXPECT_EQ(0, memcmp(kDefaultPasswordKey, ctx->passwordKey, 4));

    HKEY key;
    // Writes under HKEY_LOCAL_MACHINE, so the test needs write access there.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPasswordKeyRegPath, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    const BYTE custom[4] = {1, 2, 3, 4};
    SetBinary(key, kPasswordKeyValue, custom, 4);
    Ctx configured;
    InitFaxContext(configured.p, nullptr, 0, nullptr);
    // A 4-byte binary value replaces the default.
    EXPECT_EQ(0, memcmp(custom, configured->passwordKey, 4));

    SetBinary(key, kPasswordKeyValue, custom, 3);  // wrong size: ignored
    Ctx wrongSize;
    InitFaxContext(wrongSize.p, nullptr, 0, nullptr);
    EXPECT_EQ(0, memcmp(kDefaultPasswordKey, wrongSize->passwordKey, 4));
    // The value is removed so that later contexts fall back to the default.
    RegDeleteValueW(key, kPasswordKeyValue);
    RegCloseKey(key);
}

}  // namespace
