// The phonebook tool's accounts: the phonebook named on the command line,
// its keys, and accounts built from the command line or a CSV row as the
// account and transmission dialogs check them.
#ifndef FAX_PHONEBOOK_ACCOUNTS_H
#define FAX_PHONEBOOK_ACCOUNTS_H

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

struct KeyInfo {
    WString key;  // "name <fax>" or "[name]"
    DBAccountType type;
};

// Every account key of the file, in file order.
int ListKeys(const Book& book, std::vector<KeyInfo>* keys);
const KeyInfo* FindKey(const std::vector<KeyInfo>& keys, const WString& key, DBAccountType type);
DBAccountType KeyType(const WString& key);
// The store's check: kExitOk for a phonebook of the current format, else
// the failure reported.
int OpenBook(const Book& book);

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
int StoreAccount(Book& book, std::vector<KeyInfo>& keys, const RecipientEntry& entry,
                 const AccountDetails& details, bool replace, bool* skipped, std::string* error);
// Builds and stores a group: new, or in place of the group of that name.
// -1 with *error when the name or a member is refused.
int StoreGroup(Book& book, std::vector<KeyInfo>& keys, const std::string& groupName,
               const std::vector<std::string>& memberKeys, std::string* error);

}  // namespace pbtool

#endif
