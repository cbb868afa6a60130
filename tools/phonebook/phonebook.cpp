// phonebook: list, show and change fax phonebook files (.OFD) from the
// command line, through the same store as the driver's dialogs.
// Console text is UTF-8; the files are code page 950.
// Exit status: 0 success, 1 usage error, 2 the operation failed (for an
// import also: some contacts were skipped, each named with its reason).
#include <stdio.h>

#include <map>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "phonebook_store/db_format.h"
#include "phonebook_store/db_store.h"
#include "platform/utf8.h"
#include "tool_text.h"
#include "waiting_io.h"

int PhonebookMain(int argc, char** argv) {
    using namespace pbtool;
    if (argc < 2) return Usage("需要一個指令。");
    std::string command = argv[1];
    if (command == "help" || command == "--help" || command == "-h") return Help();
    Args args;
    std::string error;
    if (!ParseArgs(argc, argv, 2, &args, &error)) return Usage(error);
    static const std::map<std::string, int (*)(const Args&)> commands = {
        {"new", CmdNew},       {"list", CmdList},     {"show", CmdShow},     {"add", CmdAdd},
        {"rename", CmdRename}, {"group", CmdGroup},   {"delete", CmdDelete}, {"export", CmdExport},
        {"import", CmdImport}, {"convert", CmdConvert}, {"check", CmdCheck},
    };
    auto it = commands.find(command);
    if (it == commands.end()) return Usage("不明的指令 " + command + "。");
    // Import's own options are refused elsewhere: a change made while the
    // user asked for a dry run would be made for real.
    if (command != "import") {
        if (args.Has("--dry-run")) return Usage("--dry-run 只用於 import。");
        for (const char* option : {"--name-column", "--fax-column", "--company-column"})
            if (args.Get(option)) return Usage(std::string(option) + " 只用於 import。");
    }
    // Texts and names are taken only as they are written: malformed UTF-8
    // would turn into other names.
    for (int i = 2; i < argc; ++i)
        if (!IsUtf8(argv[i])) return Usage("第 " + std::to_string(i - 1) + " 個參數不是有效的 UTF-8。");
    // A phonebook's path must fit where the driver keeps it; it is never cut.
    const size_t books = command == "convert" ? 2 : 1;
    for (size_t i = 0; i < books && i < args.positional.size(); ++i) {
        if (FromUtf8(args.positional[i]).size() > kPhonebookPathChars) {
            fprintf(stderr, "%s: %s: 路徑太長：傳真電話簿的路徑最多 %d 個字元。\n", g_program.c_str(),
                    args.positional[i].c_str(), static_cast<int>(kPhonebookPathChars));
            return kExitUsage;
        }
    }
    // A phonebook that another program holds is waited for, a little.
    WaitingIO io(DBStoreIO(), 3000, 1000);
    SysIO* previous = SetDBStoreIO(&io);
    int status = it->second(args);
    SetDBStoreIO(previous);
    return status;
}

#ifndef _WIN32
int main(int argc, char** argv) { return PhonebookMain(argc, argv); }
#endif

