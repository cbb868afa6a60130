// What every reader's rows must hold whatever the input: names and numbers
// within their fields, no frame bytes, and only whole settings.
#ifndef FAX_FUZZ_IMPORT_CHECK_H
#define FAX_FUZZ_IMPORT_CHECK_H

#include <string.h>

#include "phonebook_store/import_contacts.h"

inline void CheckImportRows(const std::vector<ImportContact>& contacts) {
    RecipientEntry def;
    memset(&def, 0, sizeof def);
    def.specialMode = '0';
    def.relayPrint = '0';
    for (const ImportRow& row : MakeImportRows(contacts, def)) {
        size_t name = strnlen(row.entry.name, sizeof row.entry.name);
        size_t fax = strnlen(row.entry.faxNumber, sizeof row.entry.faxNumber);
        if (name > 30 || fax > 30) __builtin_trap();
        for (size_t i = 0; i < name; ++i)
            if (row.entry.name[i] >= 1 && row.entry.name[i] <= 4) __builtin_trap();
        for (size_t i = 0; i < fax; ++i)
            if (row.entry.faxNumber[i] < '!' || row.entry.faxNumber[i] > 'Z' + 32) __builtin_trap();
        if (IsImportRowChoosable(row) && fax == 0) __builtin_trap();
        if (row.entry.relayDestCount < 0 || row.entry.relayDestCount > 20) __builtin_trap();
    }
}

#endif
