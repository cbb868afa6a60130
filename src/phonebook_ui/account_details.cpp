/*
 * Clears and copies AccountDetails records byte for byte; copying a record onto itself does
 * nothing.
 */
#include "account_details.h"

#include <string.h>

AccountDetails* ClearAccountDetails(AccountDetails* details) {
    memset(details, 0, sizeof *details);
    return details;
}

void CopyAccountDetails(AccountDetails* destination, const AccountDetails* source) {
    if (destination != source) memcpy(destination, source, sizeof *destination);
}
