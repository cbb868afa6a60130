// The phonebook tool's commands; each returns the exit status.
#ifndef FAX_PHONEBOOK_COMMANDS_H
#define FAX_PHONEBOOK_COMMANDS_H

#include "arguments.h"

namespace pbtool {

int CmdNew(const Args& a);
int CmdList(const Args& a);
int CmdShow(const Args& a);
int CmdAdd(const Args& a);
int CmdRename(const Args& a);
int CmdGroup(const Args& a);
int CmdDelete(const Args& a);
int CmdConvert(const Args& a);
int CmdCheck(const Args& a);
// CSV
int CmdExport(const Args& a);
int CmdImport(const Args& a);

}  // namespace pbtool

#endif
