#include "arguments.h"

#include <stdio.h>
#include <string.h>

#include "tool_text.h"

namespace pbtool {

// Options that take a value; --relay-dest takes every following word that
// is not an option.
const std::set<std::string> kValueOptions = {
    "--name", "--fax", "--company", "--telephone", "--email", "--memo", "--comm-mode", "--f-code",
    "--f-code-password", "--mailbox", "--mailbox-password", "--relay",
};
const std::set<std::string> kFlags = {"--force", "--replace", "--show-passwords", "--relay-print"};

bool ParseArgs(int argc, char** argv, int from, Args* args, std::string* error) {
    for (int i = from; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--relay-dest") {
            auto& list = args->options[a];
            while (i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0) list.push_back(argv[++i]);
            if (list.empty()) {
                *error = "--relay-dest 需要至少一個目的地ID。";
                return false;
            }
        } else if (kValueOptions.count(a)) {
            if (i + 1 >= argc) {
                *error = a + " 需要一個值。";
                return false;
            }
            args->options[a].push_back(argv[++i]);
        } else if (kFlags.count(a)) {
            args->flags.insert(a);
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            *error = "不明的選項 " + a + "。";
            return false;
        } else {
            args->positional.push_back(a);
        }
    }
    return true;
}

int Usage(const std::string& reason) {
    fprintf(stderr, "%s: %s\n", g_program.c_str(), reason.c_str());
    fprintf(stderr,
            "用法:\n"
            "  phonebook new FILE [--force]\n"
            "  phonebook list FILE\n"
            "  phonebook show FILE KEY [--show-passwords]\n"
            "  phonebook add FILE --name N --fax F [--company C] [--telephone T] [--email E] [--memo M]\n"
            "                [--comm-mode 0|1|2] [--f-code X] [--f-code-password P]\n"
            "                [--mailbox ID [--mailbox-password P]]\n"
            "                [--relay STATION [--relay-print] --relay-dest D...] [--replace]\n"
            "  phonebook rename FILE KEY --name N --fax F\n"
            "  phonebook group FILE NAME [MEMBER-KEY...]\n"
            "  phonebook delete FILE KEY\n"
            "  phonebook export FILE [OUT]\n"
            "  phonebook import FILE IN [--replace]\n"
            "  phonebook convert OLD NEW [--force]\n"
            "  phonebook check FILE\n");
    return kExitUsage;
}

}  // namespace pbtool
