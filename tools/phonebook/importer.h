// The phonebook tool's import: the accounts and groups a source gives are
// collected first (with what keeps a row from being taken reported at
// once), their keys looked up in one pass over the phonebook, and then
// stored, or with --dry-run only checked, each reported as it is taken.
//
// Taken accounts go to stdout, one line each ("匯入 KEY", "取代 KEY", with
// --dry-run "將匯入 KEY", "將取代 KEY"); skipped ones to stderr as
// "phonebook: SOURCE: WHERE: REASON", and a summary line at the end.
#ifndef FAX_PHONEBOOK_IMPORTER_H
#define FAX_PHONEBOOK_IMPORTER_H

#include <set>
#include <string>
#include <vector>

#include "accounts.h"

namespace pbtool {

class Importer {
public:
    Importer(Book& book, const std::string& source, bool replace, bool dryRun);

    // Reports a row or contact that is not taken.
    void Skip(const std::string& where, const std::string& reason);
    // An individual account, checked as the account dialog checks it; note
    // is printed with it when it is taken (a name that was cut).
    void AddAccount(const std::string& where, const AccountInput& in, const std::string& note = "");
    // A group; its members may be accounts of the same source.
    void AddGroup(const std::string& where, const std::string& name, const std::vector<std::string>& members);
    // Stores what was added, individuals before groups; the exit status.
    int Run();

private:
    struct Item {
        std::string where;
        bool group;
        AccountInput in;                   // an individual
        std::string note;
        std::string name;                  // a group's name
        std::vector<std::string> members;  // a group's member keys
    };
    // Prints the taken line (a failed write shows when stdout is flushed).
    void Taken(const WString& key, bool replaced, const std::string& note);

    Book& book_;
    std::string source_;
    bool replace_, dryRun_;
    KeyIndex keys_;
    std::vector<Item> items_;
    std::set<std::string> taken_;  // folded keys taken from this source
    int stored_ = 0, skipped_ = 0;
};

// The tool's own CSV export (UTF-8, the columns of `phonebook export`):
// every field checked, problems reported with their line. Fails (exit
// status) before anything is stored when the file is malformed.
int ReadOwnCsv(Importer& importer, const std::string& source, const std::string& text);
// Whether text is the tool's own export: UTF-8 (or declared so by its BOM)
// with a header that names the columns "name" and "fax".
bool IsOwnCsv(const std::string& text);

}  // namespace pbtool

#endif
