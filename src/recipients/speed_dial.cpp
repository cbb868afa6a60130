/*
 * Checks a typed speed-dial number and pads it in place to three characters. CheckSpeedDialNumber
 * only passes on the context's maximum. The one- to three-character forms are accepted as digits,
 * "dd*" or "***", and compared with that maximum.
 */
#include "speed_dial.h"

#include "job/fax_context.h"

static bool IsDigit(FaxWChar c) { return c >= '0' && c <= '9'; }

int CheckSpeedDialNumber(FaxWChar* number, const FaxContext* ctx) {
    return CheckSpeedDialCode(number, ctx->speedDialMax);
}

int CheckSpeedDialCode(FaxWChar* number, int32_t maximum) {
    int length = 0;
    while (length < 4 && number[length] != 0) ++length;
    if (length < 1 || length > 3) return kSpeedDialOutOfRange;
    for (int i = 0; i < length; ++i)
        if (!IsDigit(number[i]) && number[i] != '*') return kSpeedDialBadWildcard;

    if (length == 3) {
        if (number[0] == '*') {
            // A leading '*' is valid only as "***", which skips the range check entirely.
            if (number[1] != '*' || number[2] != '*') return kSpeedDialBadWildcard;
            return kSpeedDialValid;  // *** : every code, no range
        }
        // A '*' in the middle, as in "1*2", is refused; only the last place may hold one.
        if (number[1] == '*') return kSpeedDialBadWildcard;
    } else {
        for (int i = 0; i < length; ++i)
            if (number[i] == '*') return kSpeedDialBadWildcard;
        int pad = 3 - length;
        // The shift runs from the terminator down, so nothing is overwritten before it moves. For
        // "5": number[3] = NUL, number[2] = '5', then the pad writes "00", giving "005".
        for (int i = length; i >= 0; --i) number[i + pad] = number[i];  // terminator too
        for (int i = 0; i < pad; ++i) number[i] = '0';
    }

    bool wildcard = number[2] == '*';
    // A trailing '*' counts as 0 in the units place: "12*" is 120 and is compared with maximum.
    // Because the below-1 check is skipped for it, "00*" is valid, while "000" is out of range.
    int value = (number[0] - '0') * 100 + (number[1] - '0') * 10 + (wildcard ? 0 : number[2] - '0');
    if (!wildcard && value < 1) return kSpeedDialOutOfRange;
    if (value > maximum) return kSpeedDialOutOfRange;
    return kSpeedDialValid;
}
