// Program files (prog000.kv ...: four 70-byte texts, 280 bytes) and the run batch kv.run
// and tmp.run that a program run leaves for the batch file that started kv.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "boot/catalogue.h"

constexpr std::size_t PROGRAM_FIELD_SIZE = 70;
constexpr std::size_t PROGRAM_FILE_SIZE = 4 * PROGRAM_FIELD_SIZE;

// The most characters a text of the program file holds.
constexpr std::size_t PROGRAM_TEXT_LENGTH = PROGRAM_FIELD_SIZE - 1;

using ProgramField = std::array<char, PROGRAM_FIELD_SIZE>;
struct ProgramData {
    ProgramField preCommand{};   // 0
    ProgramField options{};      // 70
    ProgramField postCommand{};  // 140
    ProgramField programPath{};  // 210
};

using ProgramBytes = std::array<std::uint8_t, PROGRAM_FILE_SIZE>;
ProgramBytes EncodeProgramData(const ProgramData& data);
// From the bytes of a program file: a short file leaves the missing bytes zero, bytes beyond
// 280 are ignored, and every field ends with NUL.
ProgramData DecodeProgramData(std::span<const std::uint8_t> bytes);

// The program-wide buffer the program commands share.
extern ProgramData programData;
void ResetProgramData();

// Reads the program file of that name in the home directory (a name with a drive, a
// separator or ".." names none); false when it cannot be opened.
bool ReadProgramFile(std::string_view fileName, ProgramData& data);
// What a program file holds for a run or an edit.
enum class ProgramFileState {
    Missing,  // it cannot be opened
    Damaged,  // shorter than 280 bytes, a text without its NUL or holding a control
              // character (a line end would become a batch line of its own), or no program
    Whole,
};
// Reads and checks the program file of that name in the home directory; `data` is filled
// when it could be opened. Only a whole file may be run or edited.
ProgramFileState LoadProgramFile(std::string_view fileName, ProgramData& data);
// "The program file prog000.kv is damaged".
std::string DamagedProgramText(std::string_view fileName);
// "The program's path is longer than 69 characters" when the path does not fit its field;
// empty when it does.
std::string ProgramPathProblem(std::string_view path);
// Creates or replaces the program file through a new file and a rename; false on failure.
bool WriteProgramFile(std::string_view fileName, const ProgramData& data);

// The lines of tmp.run: the pre-execution command, the program with its options, the
// post-execution command; empty commands are left out.
std::string RunBatchText(const ProgramData& data);

// The part of adding a program that follows its dialogs: a new program file from
// programData, then the record (programRecord) in a free slot. False, with nothing left
// behind, when either cannot be written.
bool AddProgramEntry();
// The end of editing a program: programData back to its file, the record at its position.
bool SaveEditedProgram();
// Deleting the chosen program: its file is removed and its slot freed.
bool DeleteProgramEntry();
