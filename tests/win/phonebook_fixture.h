// A phonebook folder of its own for a dialog test: the caller's registry
// subkey whose default value names the folder, phonebook files written and
// read back byte for byte, and the context an entry point would set up.
#ifndef FAX_PHONEBOOK_FIXTURE_H
#define FAX_PHONEBOOK_FIXTURE_H

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "job_fixture.h"

// Every phonebook file these tests write or expect starts with this header line and its newline;
// an empty phonebook is this header alone.
const std::string kPhonebookHeader = std::string("KESTRIVANE_OSKA_FAX_DATA_FILE_2000") + "\n";

// An individual record with empty texts and default settings (Big5 text).
inline std::string Individual(const std::string& name, const std::string& fax, const std::string& company = "") {
    // The record opens with 0x01, each field ends with 0x03 and the record closes with 0x04: name,
    // fax number and company, then empty texts, and the digit fields "0" between them as defaults.
    return "\x01" + name + "\x03" + fax + "\x03" + company + "\x03\x03\x03\x03" +
           "0\x03" "0\x03" "\x03" "0\x03" "0\x03" "\x03\x03\x03\x03\x04";
}

// A group record opens with 0x02 and the group name, then one name/fax pair per member, each field
// ending in 0x03; with no members it is 0x02, the name, 0x03 and 0x04.
inline std::string Group(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members) {
    std::string r = "\x02" + name + "\x03";
    for (const auto& m : members) r += m.first + "\x03" + m.second + "\x03";
    return r + "\x04";
}

class PhonebookFolder {
public:
    PhonebookFolder() {
        // Counts folders made in this process; with the process id in the name, two fixtures in
        // one test, as in "faxpb-1234-1" and "faxpb-1234-2", or in two processes at once, never
        // share a folder or subkey.
        static int serial;
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        wchar_t name[64];
        _snwprintf(name, 64, L"faxpb-%lu-%d", GetCurrentProcessId(), ++serial);
        folder = std::wstring(temp) + name;
        CreateDirectoryW(folder.c_str(), nullptr);
        // The subkey carries the same name as the folder, so each fixture's registry data and
        // files are paired.
        subkey = std::wstring(L"Software\\FaxUiTests\\") + name;
        HKEY key;
        RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        // The subkey's default value (null name) holds the folder path; the size is in bytes and
        // counts the terminating character.
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    ~PhonebookFolder() {
        // The registry tree goes first, then every file of the folder, so that the folder is empty
        // for RemoveDirectoryW.
        RegDeleteTreeW(HKEY_CURRENT_USER, subkey.c_str());
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::wstring path = folder + L"\\" + found.cFileName;
                // Clearing the attributes lets DeleteFileW remove files that were left read-only.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            } while (FindNextFileW(find, &found));
            FindClose(find);
        }
        RemoveDirectoryW(folder.c_str());
    }
    // The destructor deletes the subkey and folder, so a copy would remove them a second time.
    PhonebookFolder(const PhonebookFolder&) = delete;
    PhonebookFolder& operator=(const PhonebookFolder&) = delete;

    std::wstring File(const std::wstring& name) const { return folder + L"\\" + name; }
    std::wstring DefaultBook() const { return File(L"DEFAULT.OFD"); }

    // CREATE_ALWAYS replaces any earlier file, so the file holds exactly bytes afterwards.
    static void Write(const std::wstring& path, const std::string& bytes) {
        HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
        CloseHandle(f);
    }
    static std::string Read(const std::wstring& path) {
        HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // A file that cannot be opened reads as "<missing>", so a byte comparison against expected
        // contents fails with a visible value.
        if (f == INVALID_HANDLE_VALUE) return "<missing>";
        std::string bytes(GetFileSize(f, nullptr), '\0');
        DWORD done = 0;
        // An empty file yields an empty string without calling ReadFile.
        if (!bytes.empty()) ReadFile(f, &bytes[0], static_cast<DWORD>(bytes.size()), &done, nullptr);
        CloseHandle(f);
        return bytes;
    }
    static bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    // The remembered phonebook ("OFD.INI"), "<none>" without one.
    std::wstring Remembered() const {
        wchar_t value[1024] = L"";
        DWORD size = sizeof value - sizeof(wchar_t);
        if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), L"OFD.INI", RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS)
            return L"<none>";
        return value;
    }
    // Writes the "OFD.INI" value under the fixture's subkey, which Remembered reads back.
    void Remember(const std::wstring& path) const {
        HKEY key;
        RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_SET_VALUE, &key);
        RegSetValueExW(key, L"OFD.INI", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    // A context as uiPhonebook (recipientMode 0) or a job (1) sets it up.
    void Prepare(FaxContext* ctx, uint32_t recipientMode) const {
        // LoadPhonebookFolder takes a writable pointer, so a local copy of subkey is passed.
        std::wstring buffer = subkey;
        LoadPhonebookFolder(&buffer[0], ctx);
        // These two fields are set after the load, so the values the test relies on are these.
        ctx->noPhonebook = 0;
        ctx->recipientMode = recipientMode;
    }

    std::wstring folder;
    std::wstring subkey;
};

// Answers a file dialog: the name typed into its file name box, then OK.
inline void AnswerFileDialog(HWND dialog, const std::wstring& name) {
    SetDlgItemTextW(dialog, 0x47C /* cmb13 */, name.c_str());
    // Posted rather than sent, so the dialog handles OK from its own message loop after the name
    // is in the box.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// The window caption expected while the phonebook at path is open: a fixed prefix followed by the
// whole path.
inline std::wstring PhonebookTitle(const std::wstring& path) { return L"傳真電話簿 - " + path; }

#endif
