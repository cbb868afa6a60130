// phonebook: list, show and change fax phonebook files (.OFD) from the
// command line, through the same store as the driver's dialogs.
// Console text is UTF-8; the files are code page 950.
// Exit status: 0 success, 1 usage error, 2 the operation failed, 3 an
// import that skipped or refused rows.
#include <map>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "tool_text.h"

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
    return it->second(args);
}

#ifndef _WIN32
int main(int argc, char** argv) { return PhonebookMain(argc, argv); }
#endif

