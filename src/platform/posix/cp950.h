// Code page 950 as the system converts it, from a table generated on the
// system, for the POSIX SysIO. Same contract as SysIO::ToAnsi and ToWide.
#ifndef FAX_CP950_H
#define FAX_CP950_H

#include <stddef.h>

#include "fax_records.h"

int Cp950ToAnsi(const FaxWChar* text, size_t length, char* out, size_t outSize);
int Cp950ToWide(const char* text, size_t length, FaxWChar* out, size_t outUnits);

#endif
