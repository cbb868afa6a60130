// Wide-text contact details of one account.
#ifndef FAX_ACCOUNT_DETAILS_H
#define FAX_ACCOUNT_DETAILS_H

#include "job/fax_context.h"

// Empties the six texts and sets the flag to 0; returns the record.
AccountDetails* ClearAccountDetails(AccountDetails* details);
// Copies the six texts and the flag.
void CopyAccountDetails(AccountDetails* destination, const AccountDetails* source);

#endif
