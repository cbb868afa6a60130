// The vCard reader on arbitrary bytes.
#include <stdint.h>

#include "import_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckImportRows(ReadVCardContacts(data, size));
    return 0;
}
