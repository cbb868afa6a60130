// Resource numbers: dialogs, strings, bitmaps and control ids, grouped by
// dialog. The numbers are fixed: the driver and the import program know them.
// Plain #defines, so that the resource compiler reads this file too.
#ifndef FAX_RESOURCE_IDS_H
#define FAX_RESOURCE_IDS_H

// ---- Dialog templates ----------------------------------------------------
#define IDD_RECIPIENTS 101
// A resource number only has to be unique within its type, so dialog 101 and bitmap IDB_SEPARATOR
// 101 do not clash.
#define IDD_ACCOUNT 103
#define IDD_COMM_SETTINGS 104
#define IDD_NEW_ACCOUNT 105
#define IDD_PHONEBOOK 106
#define IDD_GROUP 107
#define IDD_CONFIRM 108
// Per the section headers, 600 shares the control numbers of dialog 106, and 700 those of 107,
// including 601, 603 and 606.
#define IDD_PHONEBOOK_CHOOSER 600
#define IDD_GROUP_VIEW 700
#define IDD_SENDER 1078
#define IDD_COVER_SETUP 1080
#define IDD_UNUSED 2000

// ---- String table --------------------------------------------------------
#define IDS_OFD_FILTER 1040
// The mode strings take the consecutive numbers 1050 to 1053, and the first three follow the
// commMode order 0 G3, 1 international, 2 G4.
#define IDS_MODE_G3 1050
#define IDS_MODE_INTERNATIONAL 1051
#define IDS_MODE_G4 1052
#define IDS_MODE_OVERSEAS 1053
#define IDS_LABEL_FROM 1065
#define IDS_LABEL_TO 1066
#define IDS_LABEL_NOTE 1067
#define IDS_LABEL_TEL 1068
#define IDS_LABEL_FAX 1069
// The paper strings follow paperSize order, 0 A4 and 1 8.5 x 11 inch, as do the cover bitmaps 102
// and 103 below.
#define IDS_PAPER_A4 1070
#define IDS_PAPER_LETTER 1071
#define IDS_IMPORT_PROGRAM 3059
#define IDS_HELP_FILE 3060

// ---- Bitmaps -------------------------------------------------------------
#define IDB_SEPARATOR 101
#define IDB_COVER_A4 102
#define IDB_COVER_LETTER 103

// ---- 101 recipients ------------------------------------------------------
#define IDC_RECIPIENT_NAME 1001
#define IDC_RECIPIENT_NAME_LABEL 1002
#define IDC_RECIPIENT_NUMBER_LABEL 1003
#define IDC_RECIPIENT_NUMBER 1004
#define IDC_RECIPIENT_COMM 1005
#define IDC_RECIPIENT_ADD 1006
#define IDC_RECIPIENT_LIST_LABEL 1007
#define IDC_RECIPIENT_LIST 1008
#define IDC_RECIPIENT_DATA 1009
#define IDC_RECIPIENT_PHONEBOOK 1010
#define IDC_RECIPIENT_TO_PHONEBOOK 1011
#define IDC_RECIPIENT_PHONEBOOK_LABEL 1015
#define IDC_RECIPIENT_PHONEBOOK_PATH 1016
#define IDC_RECIPIENT_HELP 1017
// 1018, 1022, 1023, 1024 and 1028 come back in the phonebook section under matching names, and
// 1024 also as IDC_GROUP_DELETE, so each number names the same kind of control in every dialog
// that uses it.
#define IDC_RECIPIENT_IMPORT 1018
#define IDC_RECIPIENT_IMPORT_DONE 1022
#define IDC_RECIPIENT_SCRATCH_LIST 1023
#define IDC_RECIPIENT_DELETE 1024
// The three speed-dial labels are not contiguous: 200 and 999 take 1025 and 1026, and 500 takes
// 1029, after 1028.
#define IDC_RECIPIENT_SPEED_LABEL_200 1025
#define IDC_RECIPIENT_SPEED_LABEL_999 1026
#define IDC_RECIPIENT_SPEED_DIAL 1027
#define IDC_RECIPIENT_IMPORT_DONE_FULL 1028
#define IDC_RECIPIENT_SPEED_LABEL_500 1029
// The cover controls 1090 to 1093 are control numbers in dialog 101, a separate space from dialog
// number 1080.
#define IDC_COVER_NO 1090
#define IDC_COVER_YES 1091
#define IDC_COVER_SETTINGS 1092
#define IDC_COVER_GROUP 1093
// ---- 103 account / 105 new account ---------------------------------------
#define IDC_ACCOUNT_NAME 301
#define IDC_ACCOUNT_COMPANY 303
#define IDC_ACCOUNT_FAX 305
#define IDC_ACCOUNT_TELEPHONE 307
#define IDC_ACCOUNT_EMAIL 309
#define IDC_ACCOUNT_MEMO 311
#define IDC_ACCOUNT_HELP 312
#define IDC_ACCOUNT_FAX_VIEW 313
// This repeats IDC_RECIPIENT_COMM's 1005, which is allowed because a control id only has to be
// unique within its own dialog.
#define IDC_ACCOUNT_COMM 1005
#define IDC_NEW_INDIVIDUAL 500
#define IDC_NEW_GROUP 501
// ---- 104 transmission settings -------------------------------------------
#define IDC_COMM_MODE_LABEL 401
#define IDC_COMM_MODE 402
#define IDC_COMM_MAILBOX_SEND 403
#define IDC_COMM_RELAY_SEND 404
#define IDC_COMM_MAILBOX_ID_LABEL 405
#define IDC_COMM_MAILBOX_ID 406
#define IDC_COMM_MAILBOX_PASSWORD_LABEL 407
#define IDC_COMM_MAILBOX_PASSWORD 408
#define IDC_COMM_RELAY_STATION_LABEL 409
#define IDC_COMM_RELAY_STATION 410
#define IDC_COMM_RELAY_PRINT 411
#define IDC_COMM_DEST 412
#define IDC_COMM_DEST_LIST_LABEL 413
#define IDC_COMM_DEST_LIST 414
#define IDC_COMM_DEST_ADD 415
#define IDC_COMM_DEST_REMOVE 416
#define IDC_COMM_GROUP_SEND 417
#define IDC_COMM_DEST_LABEL 418
#define IDC_COMM_GROUP_DEST_LABEL 419
#define IDC_COMM_FCODE_LABEL 420
#define IDC_COMM_FCODE 421
#define IDC_COMM_FCODE_PASSWORD_LABEL 422
#define IDC_COMM_FCODE_PASSWORD 423
#define IDC_COMM_HELP 424
// ---- 106 / 600 phonebook -------------------------------------------------
#define IDC_PHONEBOOK_ACCOUNTS 601
#define IDC_PHONEBOOK_NEW 602
#define IDC_PHONEBOOK_PROPERTIES 603
#define IDC_PHONEBOOK_CHOSEN_LABEL 604
#define IDC_PHONEBOOK_CHOSEN 605
#define IDC_PHONEBOOK_FIND 606
#define IDC_PHONEBOOK_HELP 607
#define IDC_PHONEBOOK_ADD_CHOSEN 608
#define IDC_PHONEBOOK_DELETE 609
// The file buttons, 1012 to 1014, fill the gap that the recipient section leaves between 1011 and
// 1015.
#define IDC_PHONEBOOK_NEW_FILE 1012
#define IDC_PHONEBOOK_OPEN_FILE 1013
#define IDC_PHONEBOOK_SAVE_AS 1014
#define IDC_PHONEBOOK_IMPORT 1018
#define IDC_PHONEBOOK_IMPORT_DONE 1022
#define IDC_PHONEBOOK_SCRATCH_LIST 1023
#define IDC_PHONEBOOK_REMOVE_CHOSEN 1024
#define IDC_PHONEBOOK_IMPORT_DONE_FULL 1028
// ---- 107 group / 700 group view ------------------------------------------
// 700 has 601, 603 and 606 as well, and an invisible 701 that marks it as
// a group dialog.
#define IDC_GROUP_ACCOUNTS 601
#define IDC_GROUP_PROPERTIES 603
#define IDC_GROUP_MEMBERS_LABEL 604
#define IDC_GROUP_MEMBERS 605
#define IDC_GROUP_TYPE_AHEAD 606
#define IDC_GROUP_ADD 608
#define IDC_GROUP_NAME 701
#define IDC_GROUP_HELP 702
#define IDC_GROUP_DELETE 1024
// ---- 108 job confirmation ------------------------------------------------
#define IDC_CONFIRM_LIST 800
#define IDC_CONFIRM_SEND 801
#define IDC_CONFIRM_ABORT 802
#define IDC_CONFIRM_DELAYED 803
#define IDC_CONFIRM_HOUR 804
#define IDC_CONFIRM_MINUTE 805
#define IDC_CONFIRM_HELP 806
#define IDC_CONFIRM_SPIN 807
#define IDC_CONFIRM_TIME_FRAME 808
#define IDC_CONFIRM_SEPARATOR 809
#define IDC_CONFIRM_TIME_LABEL 810
// ---- 1078 sender information ---------------------------------------------
// ---- 1080 cover sheet settings -------------------------------------------

#endif
