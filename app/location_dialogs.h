// The Boot Drive and Home Directory dialogs: the two settings from which every path of the
// boot files and the home directory is built. Both save the settings on OK.
#pragma once

// ID_BOOTDRIVE: the letter is taken as typed (a lower-case letter stays lower case); an
// answer that is not a letter (a colon may follow it) is refused and the dialog stays open.
// Returns the dialog's result, 1 for OK.
int ChangeBootDrive();
// ID_HOMEDIR: the path without drive, at most 255 characters.
// Either change moves every file of kv to the new home, which must be an existing
// directory ("This directory does not exist:\nD:\X" otherwise, and nothing changes). A
// new home without a catalogue asks "No catalogue in D:\X\nCopy the entries and programs
// there?": Yes copies the catalogue with the entry and program files, No starts there with
// an empty catalogue.
// The settings are then saved, a failure reported.
int ChangeHomeDirectory();
