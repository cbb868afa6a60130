// Speed-dial numbers as the recipient dialog takes them: one to three
// characters of digits and '*', stored as exactly three characters.
#ifndef FAX_SPEED_DIAL_H
#define FAX_SPEED_DIAL_H

#include <stdint.h>
#include "fax_records.h"

struct FaxContext;

enum SpeedDialResult {
    kSpeedDialValid = 0,
    kSpeedDialBadWildcard = 1,  // '*' other than in dd* or ***
    kSpeedDialOutOfRange = 2,   // below 1 or above the maximum
};

// Checks a typed number (1 to 3 UTF-16 characters, terminated, room for 4
// units) against ctx->speedDialMax; a valid one- or two-digit number is
// padded in place with leading zeros (5 becomes 005).
int CheckSpeedDialNumber(FaxWChar* number, const FaxContext* ctx);
int CheckSpeedDialCode(FaxWChar* number, int32_t maximum);

#endif
