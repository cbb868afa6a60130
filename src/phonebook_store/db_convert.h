// Conversion of the two older phonebook formats into the current one.
#ifndef FAX_DB_CONVERT_H
#define FAX_DB_CONVERT_H

#include "fax_records.h"

// Converts oldPath (CheckDBFile result 6 or 7 in checkResult) into a new
// phonebook at newPath, through newPath's ".TMP" file. Members with the
// same name and fax number (letter case aside) become one individual
// account. 0 done, 2 out of memory or a block longer than the buffer,
// 3 the old file cannot be read, the temporary file cannot be written, or
// the new file cannot be put in place. The old file is never written; its
// attributes are set to normal first unless clearOldAttributes is false
// (a file that is only read from, such as an import source, keeps them).
int ConvertDBFile(const FaxWChar* oldPath, const FaxWChar* newPath, int checkResult,
                  bool clearOldAttributes = true);

#endif
