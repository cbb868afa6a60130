// The exchange file reader on arbitrary bytes, both record layouts.
#include <stdint.h>
#include <string.h>

#include <initializer_list>

#include "phonebook_store/exchange_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecipientEntry def, out[kMaxRecipients];
    memset(&def, 0, sizeof def);
    // Each layout constant also serves as a record length in bytes, as the size check below uses
    // it.
    for (int layout : {kExchangeNameRecord, kExchangeEntryRecord}) {
        int n = DecodeExchangeFile(data, size, layout, &def, out);
        // This traps if the count falls outside 0..kMaxRecipients, or if n records of layout bytes
        // would not fit after the first 4 bytes; with 10 input bytes, 6 remain.
        if (n < 0 || n > kMaxRecipients || (size >= 4 && static_cast<size_t>(n) * layout > size - 4)) __builtin_trap();
        for (int i = 0; i < n; ++i)
            if (strlen(out[i].name) > 30 || out[i].relayDestCount < 0 || out[i].relayDestCount > 20) __builtin_trap();
    }
    return 0;
}
