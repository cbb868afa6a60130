// The phonebook tool's accounts: the phonebook named on the command line,
// its keys, and accounts built from the command line or a CSV row as the
// account and transmission dialogs check them.
#ifndef FAX_PHONEBOOK_ACCOUNTS_H
#define FAX_PHONEBOOK_ACCOUNTS_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "phonebook_store/db_store.h"
#include "tool_text.h"

namespace pbtool {

struct Book {
    std::string file;  // as given, for messages
    WString path;
    WString temp;  // the rewrites' temporary file: the name with ".TMP"

    explicit Book(const std::string& f);
};

// A key as the file holds it, folded for comparison: "\x01name\x03fax" or
// "\x02name", in the code page, ASCII letters in lower case and the
// double-byte characters whole (their capitals folded as the list boxes
// fold them). Empty when the key does not convert or is not of its form.
std::string FoldedKey(const WString& key, DBAccountType type);
// The same of the record whose type byte is at record (the name and the fax
// number cut at 30 bytes, as its key text shows them).
std::string FoldedRecordKey(const unsigned char* record, size_t length);

// The stored spelling of some keys, found in one scan of the phonebook:
// the keys asked for are collected first, then Scan reads the file once
// and keeps only the records that match. Changes made afterwards are told
// with Stored so that later look-ups see them.
class KeyIndex {
public:
    // False when the key cannot be in a phonebook (does not convert).
    bool Want(const WString& key, DBAccountType type);
    // One pass over the file; stops early when every key is found.
    int Scan(const Book& book);
    // The stored key of that key (compared without regard to letter case),
    // or null.
    const WString* Find(const WString& key, DBAccountType type) const;
    void Stored(const WString& oldKey, const WString& newKey, DBAccountType type);

private:
    std::map<std::string, WString> found_;
    std::set<std::string> wanted_;
    // [group][name bytes][fax bytes] of the keys wanted.
    bool lengths_[2][kNameBytes + 1][kNameBytes + 1] = {};
};

DBAccountType KeyType(const WString& key);
// The store's check: kExitOk for a phonebook of the current format, else
// the failure reported.
int OpenBook(const Book& book);
// The failure of a scan or a read: for a file that is not of the current
// format, the reason the check gives (an older format says to convert it).
int ReadFailure(const Book& book, int result);
// A hint for a key written without its form: "同事" for "[同事]".
std::string KeyHint(const std::string& key);
// Why a file could not be created at path: a missing folder, a folder of
// that name; else otherwise.
std::string TargetProblem(const WString& path, const std::string& otherwise);

struct AccountInput {
    std::string name, fax, company, telephone, email, memo, commMode = "0", fCode, fCodePassword;
    std::string mailbox, mailboxPassword, relayStation;
    bool relayPrint = false;
    bool hasMailbox = false, hasRelay = false;
    std::vector<std::string> relayDests;
};

bool BuildAccount(const AccountInput& in, RecipientEntry* entry, AccountDetails* details, std::string* error);
WString EntryKey(const RecipientEntry& e);
// Stores an account under its key: new (mode 0), or with replace over an
// existing key (mode 1, or 2 when only the letter case differs).
int StoreAccount(Book& book, KeyIndex& keys, const RecipientEntry& entry,
                 const AccountDetails& details, bool replace, bool* skipped, std::string* error);
// Builds and stores a group: new, or in place of the group of that name.
// The keys it looks up: the group's and its members'. -1 with *error when
// the name or a member is refused, -2 when the group exists and replace is
// not given. Without write the group is only checked, and keys told as if
// it had been stored.
int StoreGroup(Book& book, KeyIndex& keys, const std::string& groupName,
               const std::vector<std::string>& memberKeys, bool replace, std::string* error, bool write = true);
// A group's key: "[name]" with the name's outer blanks taken off.
WString GroupKey(const std::string& groupName);
void WantGroup(KeyIndex& keys, const std::string& groupName, const std::vector<std::string>& memberKeys);

}  // namespace pbtool

#endif
