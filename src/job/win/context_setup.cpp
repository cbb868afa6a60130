/*
 * Sets up a context on Windows and finds its per-printer registry keys. InitFaxContext first takes
 * any help path left by SetHelpFax and applies the portable defaults. It then replaces the
 * password key from the machine-wide key and reads the sender fields from the user's per-printer
 * key. The defaults must come first because they set the printer handle that BuildSenderKeyPath
 * needs; the sender dialog uses the same builder to store the fields.
 */
#include <windows.h>
#include <winspool.h>

#include <stdio.h>
#include <string.h>


#include "job/password.h"
#include "help.h"
#include "module.h"
#include "registry.h"

const wchar_t kPasswordKeyRegPath[] = L"Software\\Kestrivane\\KV Fax";
const wchar_t kPasswordKeyValue[] = L"PasswordKey";

static const wchar_t kSenderKeyRoot[] = L"Software\\Kestrivane\\KV Printer Driver Data";
static const wchar_t kPostScriptSenderKeyRoot[] =
    L"Software\\Kestrivane\\KV PostScript Printer Driver\\PrinterDriverData";

static void ReadSenderInfo(FaxContext* ctx) {
    wchar_t path[kSenderKeyPathCap];
    if (!BuildSenderKeyPath(ctx, path)) return;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    // Each pair gives the capacity in units and in bytes, e.g. 31 units and 62 bytes. A missing
    // key leaves the fields as they were.
    ReadRegText(key, L"Name", kRegBinaryText, ctx->senderName, 31, 62);
    ReadRegText(key, L"Fax Number", kRegBinaryText, ctx->senderFax, 31, 62);
    ReadRegText(key, L"Tel Number", kRegBinaryText, ctx->senderTel, 47, 94);
    ReadRegText(key, L"Company", kRegBinaryText, ctx->senderCompany, 60, 120);
    ReadRegText(key, L"E-mail", kRegBinaryText, ctx->senderEmail, 60, 120);
    RegCloseKey(key);
}

void LoadPasswordKey(FaxContext* ctx) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPasswordKeyRegPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    uint8_t value[kPasswordKeySize];
    // Without a readable value, the default key set by ApplyContextDefaults stays.
    if (ReadRegBinary(key, kPasswordKeyValue, value, sizeof value))
        memcpy(ctx->passwordKey, value, sizeof value);
    RegCloseKey(key);
}

int InitFaxContext(FaxContext* ctx, FaxCoverText* cover, DWORD flags, HANDLE printer) {
    TakePendingHelpPath(ctx->helpPath, kHelpPathCap);
    ApplyContextDefaults(ctx, cover, flags, printer);
    LoadPasswordKey(ctx);
    ReadSenderInfo(ctx);
    return 1;
}

int BuildSenderKeyPath(const FaxContext* ctx, wchar_t* out) {
    if (!ctx || !out || !ctx->printerHandle) return 0;
    out[0] = L'\0';
    HANDLE printer = static_cast<HANDLE>(ctx->printerHandle);
    DWORD type = 0, needed = 0;
    // With caller flag 0x10 the key is named after the OEMPrinterID string; otherwise it is named
    // after the 16-byte PRNID in hex. out must hold kSenderKeyPathCap characters.
    if (ctx->callerFlags & 0x10) {
        wchar_t id[261] = {};  // 520 bytes of data and a terminator
        if (GetPrinterDataW(printer, const_cast<wchar_t*>(L"OEMPrinterID"), &type,
                            reinterpret_cast<BYTE*>(id), 520, &needed) != ERROR_SUCCESS)
            return 0;
        if (id[0] == L'\0') return 0;
        if (_snwprintf(out, kSenderKeyPathCap, L"%ls\\%ls\\FaxCover", kPostScriptSenderKeyRoot, id) < 0)
            return 0;
        // _snwprintf leaves no terminator when it truncates, so one is set here.
        out[kSenderKeyPathCap - 1] = L'\0';
        return 1;
    }
    BYTE id[16] = {};
    // Fewer than 16 bytes of data also fail the call.
    if (GetPrinterDataW(printer, const_cast<wchar_t*>(L"PRNID"), &type, id, sizeof id, &needed) !=
            ERROR_SUCCESS ||
        needed < sizeof id)
        return 0;
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    wchar_t hex[33];
    for (int i = 0; i < 16; ++i) {
        // High nibble first: byte 0x3A gives "3A", and 16 bytes make 32 characters.
        hex[2 * i] = kHex[id[i] >> 4];
        hex[2 * i + 1] = kHex[id[i] & 15];
    }
    hex[32] = L'\0';
    _snwprintf(out, kSenderKeyPathCap, L"%ls\\%ls\\FaxCover", kSenderKeyRoot, hex);
    out[kSenderKeyPathCap - 1] = L'\0';
    return 1;
}

int LoadPhonebookFolder(wchar_t* buffer, FaxContext* ctx) {
    size_t len = wcslen(buffer);
    // The caller's buffer is trimmed in place: "\Foo\Bar\" gives the key name "Foo\Bar".
    if (len > 0 && buffer[len - 1] == L'\\') buffer[--len] = L'\0';
    const wchar_t* rest = buffer[0] == L'\\' ? buffer + 1 : buffer;
    if (rest[0] != L'\0') {
        CopyWide(ctx->phonebookRegKey, kFolderCap, rest);
        // Opened to be read only: on a managed machine the user may read the
        // key without being allowed to change it.
        HKEY key;
        // The length check rejects a name too long for phonebookRegKey. The key's default value is
        // read as a string of up to 546 bytes, which is 273 characters.
        if (wcslen(rest) < kFolderCap &&
            RegOpenKeyExW(HKEY_CURRENT_USER, ctx->phonebookRegKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
            bool read = ReadRegText(key, nullptr, kRegString, ctx->phonebookFolder, kFolderCap, 546);
            RegCloseKey(key);
            if (read) {
                size_t n = wcslen(ctx->phonebookFolder);
                if (n > 0 && ctx->phonebookFolder[n - 1] == L'\\') ctx->phonebookFolder[n - 1] = L'\0';
                if (ctx->phonebookFolder[0] != L'\0') return 1;
            }
        }
    }
    // Any failure clears both the folder and the key name and returns 0.
    ctx->phonebookFolder[0] = L'\0';
    ctx->phonebookRegKey[0] = L'\0';
    return 0;
}
