// Resource numbers: dialogs, strings, bitmaps and control ids, grouped by
// dialog. The numbers are fixed: the driver and the import program know them.
// Plain #defines, so that the resource compiler reads this file too.
#ifndef FAX_RESOURCE_IDS_H
#define FAX_RESOURCE_IDS_H

// ---- Dialog templates ----------------------------------------------------
#define IDD_RECIPIENTS 101
#define IDD_ACCOUNT 103
#define IDD_COMM_SETTINGS 104
#define IDD_NEW_ACCOUNT 105
#define IDD_PHONEBOOK 106
#define IDD_GROUP 107
#define IDD_CONFIRM 108
#define IDD_PHONEBOOK_CHOOSER 600
#define IDD_GROUP_VIEW 700
#define IDD_SENDER 1078
#define IDD_COVER_SETUP 1080
#define IDD_UNUSED 2000

// ---- String table --------------------------------------------------------
#define IDS_OFD_FILTER 1040
#define IDS_MODE_G3 1050
#define IDS_MODE_INTERNATIONAL 1051
#define IDS_MODE_G4 1052
#define IDS_MODE_OVERSEAS 1053
#define IDS_LABEL_FROM 1065
#define IDS_LABEL_TO 1066
#define IDS_LABEL_NOTE 1067
#define IDS_LABEL_TEL 1068
#define IDS_LABEL_FAX 1069
#define IDS_PAPER_A4 1070
#define IDS_PAPER_LETTER 1071
#define IDS_IMPORT_PROGRAM 3059
#define IDS_HELP_FILE 3060

// ---- Bitmaps -------------------------------------------------------------
#define IDB_SEPARATOR 101
#define IDB_COVER_A4 102
#define IDB_COVER_LETTER 103

// ---- 101 recipients ------------------------------------------------------
// ---- 103 account / 105 new account ---------------------------------------
// ---- 104 transmission settings -------------------------------------------
// ---- 106 / 600 phonebook -------------------------------------------------
// ---- 107 group / 700 group view ------------------------------------------
// ---- 108 job confirmation ------------------------------------------------
// ---- 1078 sender information ---------------------------------------------
// ---- 1080 cover sheet settings -------------------------------------------

#endif
