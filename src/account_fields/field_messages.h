// The messages about account and transmission fields that the dialogs show
// and the phonebook tool repeats, kept in one place. UTF-16.
#ifndef FAX_FIELD_MESSAGES_H
#define FAX_FIELD_MESSAGES_H

#include "fax_records.h"

// A UTF-16 literal of the build: L"" for Win32, u"" for the portable build.
#ifdef _WIN32
#define FAX_TEXT(s) L##s
#else
#define FAX_TEXT(s) u##s
#endif

extern const FaxWChar kTextFaxMissing[];           // an account without a fax number
extern const FaxWChar kTextAccountExists[];        // first line of the duplicate-key message
extern const FaxWChar kTextEnterGroupName[];       // a group without a name
extern const FaxWChar kTextBadMailboxId[];         // transmission settings, on OK
extern const FaxWChar kTextBadMailboxPassword[];
extern const FaxWChar kTextBadRelayStation[];
extern const FaxWChar kTextNoRelayDests[];
extern const FaxWChar kTextBadGroupDest[];         // a relay destination being added
extern const FaxWChar kTextBadSpeedDialDest[];
extern const FaxWChar kTextBadDest[];

#endif
