// Resource ids of the import program KVPBUI01.EXE. They stay clear of the
// module's ids, because the tests link both sets of resources.
#ifndef KVPBUI_IMPORT_IDS_H
#define KVPBUI_IMPORT_IDS_H

// Dialog 4000: choosing the contacts to import
#define IDD_IMPORT 4000
#define IDC_IMPORT_FILE_LABEL 4001
#define IDC_IMPORT_FILE 4002
#define IDC_IMPORT_BROWSE 4003
#define IDC_IMPORT_NOTE 4004
#define IDC_IMPORT_LIST 4005
#define IDC_IMPORT_ALL 4006
#define IDC_IMPORT_NONE 4007
#define IDC_IMPORT_COUNT 4008
#define IDC_IMPORT_HELP 4009

// Dialog 4020: the columns of a CSV file whose header is not known
#define IDD_IMPORT_COLUMNS 4020
#define IDC_COLUMNS_TEXT 4021
#define IDC_COLUMNS_NAME 4022
#define IDC_COLUMNS_FAX 4023
#define IDC_COLUMNS_COMPANY 4024

#endif
