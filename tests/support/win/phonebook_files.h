// Phonebook files for the dialog tests: a throwaway folder with one
// phonebook, its bytes written and read back, records built by hand in
// code page 950, and a context pointing at it.
#ifndef FAX_TESTS_PHONEBOOK_FILES_H
#define FAX_TESTS_PHONEBOOK_FILES_H

#include <windows.h>

#include <string>
#include <vector>

#include "job/fax_context.h"

// The text in the ANSI code page (950) and back.
std::string Ansi(const std::wstring& text);
std::wstring Wide(const std::string& ansi);

extern const std::string kPhonebookHeader;  // magic and line feed
// The settings fields of an account with default transmission settings.
extern const std::string kDefaultSettings;

// An individual record; texts in code page 950. settings: the fields after
// the memo, each with its field end.
std::string IndividualBytes(const std::string& name, const std::string& fax, const std::string& company = "",
                            const std::string& telephone = "", const std::string& email = "",
                            const std::string& memo = "", const std::string& settings = kDefaultSettings);
std::string GroupBytes(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members);

class TestPhonebook {
public:
    explicit TestPhonebook(const std::string& bytes = kPhonebookHeader);
    ~TestPhonebook();
    const std::wstring& path() const { return path_; }
    const std::wstring& tempPath() const { return tempPath_; }
    void Write(const std::string& bytes) const;
    std::string Read() const;
    bool TempExists() const;
    // A context as uiPhonebook sets it up, on this phonebook (calloc'd; free it).
    FaxContext* NewContext() const;

private:
    std::wstring folder_, path_, tempPath_;
};

// A window standing for the dialog that opens an account dialog: an account
// list with the given id (sorted, extended selection, like 601) holding
// keys with their item data, and, for a group dialog, a control 701.
class OwnerWindow {
public:
    OwnerWindow(int listId, const std::vector<std::pair<std::wstring, int>>& items, bool groupDialog = false);
    ~OwnerWindow();
    HWND window() const { return window_; }
    std::vector<std::wstring> Items() const;
    std::vector<std::wstring> Selected() const;
    void Select(const std::wstring& key) const;

private:
    HWND window_ = nullptr;
    int listId_;
};

#endif
