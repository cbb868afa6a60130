// The CSV reader on arbitrary bytes: decoding, parsing, the header layouts
// and a fixed column choice.
#include <stdint.h>

#include "import_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CsvTable table = ParseCsv(DecodeImportText(data, size));
    CsvColumns columns;
    if (!table.rows.empty() && MapCsvHeader(table.rows[0], &columns)) CheckImportRows(ReadCsvContacts(table, columns));
    columns = CsvColumns();
    columns.name = 0;
    columns.company = 2;
    columns.fax = {1, 7};
    CheckImportRows(ReadCsvContacts(table, columns));
    return 0;
}
