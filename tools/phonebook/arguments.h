// The phonebook tool's command line: positional words, options with
// values, flags; and its usage text.
#ifndef FAX_PHONEBOOK_ARGUMENTS_H
#define FAX_PHONEBOOK_ARGUMENTS_H

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pbtool {

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> options;
    std::set<std::string> flags;

    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
    const std::string* Get(const std::string& name) const {
        auto it = options.find(name);
        return it == options.end() || it->second.empty() ? nullptr : &it->second.back();
    }
};

bool ParseArgs(int argc, char** argv, int from, Args* args, std::string* error);

// The reason, in one line on stderr; kExitUsage.
int Usage(const std::string& reason);
// The usage, the key forms, the CSV columns and the exit statuses on
// stdout; kExitOk.
int Help();

}  // namespace pbtool

#endif
