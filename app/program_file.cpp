#include "app/program_file.h"

#include <algorithm>
#include <iterator>

#include "app/boot_transaction.h"
#include "app/entry_files.h"
#include "app/error_report.h"
#include "app/fixed_text.h"
#include "app/settings.h"
#include "platform/dos_files.h"

ProgramData programData;

namespace {

// The order here is the file layout: index times 70 is the offset, so programPath at index 3
// starts at byte 210. Reordering the list would misread existing files.
constexpr ProgramField ProgramData::* const fields[] = {
    &ProgramData::preCommand, &ProgramData::options, &ProgramData::postCommand, &ProgramData::programPath};

}  // namespace

ProgramBytes EncodeProgramData(const ProgramData& data) {
    ProgramBytes bytes{};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        stored::PutField(bytes, i * PROGRAM_FIELD_SIZE, data.*fields[i]);
    return bytes;
}

ProgramData DecodeProgramData(std::span<const std::uint8_t> bytes) {
    ProgramBytes whole{};
    // The copy stops at the shorter of input and buffer, so the field loop can read 280 bytes
    // whatever the input length.
    std::copy_n(bytes.begin(), std::min(bytes.size(), PROGRAM_FILE_SIZE), whole.begin());
    ProgramData data;
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        stored::GetField(whole, i * PROGRAM_FIELD_SIZE, data.*fields[i]);
        (data.*fields[i]).back() = '\0';
    }
    return data;
}

void ResetProgramData() { programData = ProgramData{}; }

bool ReadProgramFile(std::string_view fileName, ProgramData& data) {
    auto path = HomeEntryPath(fileName);
    if (!path) return false;
    // Only the first 280 bytes count, so a huge file is not read whole.
    auto file = platform::DosFile::Open(*path, platform::FileMode::Read, platform::FileType::Binary);
    if (!file) return false;
    ProgramBytes bytes{};
    std::size_t count = file->Read(std::span<char>(reinterpret_cast<char*>(bytes.data()), bytes.size()));
    data = DecodeProgramData(std::span<const std::uint8_t>(bytes.data(), count));
    return true;
}

bool WriteProgramFile(std::string_view fileName, const ProgramData& data) {
    auto path = HomeEntryPath(fileName);
    if (!path) return false;
    ProgramBytes bytes = EncodeProgramData(data);
    return platform::ReplaceFile(*path, stored::AsText(bytes), platform::FileType::Binary);
}

// With "cd \games", "-nosound", "cd \" and "DOOM.EXE" this gives three lines, the middle one
// "DOOM.EXE -nosound". The space is added only with options, so a program without them has no
// trailing blank.
std::string RunBatchText(const ProgramData& data) {
    std::string text;
    std::string pre = FieldText(data.preCommand);
    std::string options = FieldText(data.options);
    std::string post = FieldText(data.postCommand);
    if (!pre.empty()) text += pre + "\n";
    text += FieldText(data.programPath);
    if (!options.empty()) text += " " + options;
    text += "\n";
    if (!post.empty()) text += post + "\n";
    return text;
}

bool AddProgramEntry() {
    CatalogueRecord& record = catalogue.programRecord;
    record.type = ENTRY_PROGRAM;
    if (!NextEntryFileName(record.programFile, "prog") ||
        !WriteProgramFile(FieldText(record.programFile), programData)) {
        ReportError("Unable to create program data file");
        record.programFile.fill('\0');
        return false;
    }
    record.position = FindFreeRecord();
    if (!WriteRecord(record)) {
        platform::DeleteFile(HomePath(FieldText(record.programFile)));
        return false;
    }
    return true;
}

bool SaveEditedProgram() {
    CatalogueRecord& record = catalogue.programRecord;
    // The file goes first; if that fails, the record on disk is left untouched.
    if (!WriteProgramFile(FieldText(record.programFile), programData)) {
        ReportError("Unable to create program data file");
        return false;
    }
    return WriteRecord(record);
}

bool DeleteProgramEntry() {
    CatalogueRecord& record = catalogue.programRecord;
    // The slot is freed first: a program whose record cannot be written keeps its file.
    record.type = ENTRY_FREE;
    if (!WriteRecord(record)) {
        record.type = ENTRY_PROGRAM;
        return false;
    }
    if (auto path = HomeEntryPath(FieldText(record.programFile))) platform::DeleteFile(*path);
    return true;
}

int RunChosenProgram() {
    platform::ReplaceFile(HomePath("kv.run"), HomePath("tmp.run") + "\n", platform::FileType::Text);
    if (!ReadProgramFile(FieldText(catalogue.chosenProgram), programData)) {
        ReportError("Unable to open program data file");
        return 0;
    }
    if (!WriteTextFile(RunBatchText(programData), HomePath("tmp.run"))) {
        ReportError("Unable to create execution file");
        return 0;
    }
    const CatalogueRecord& record = catalogue.programRecord;
    if (!ConfigurationDiffers(record)) return 1;
    // Only the boot files the program's links name change, and with them their records.
    auto pair = PairOfRecord(record);
    if (!pair || ChangeBootPair(*pair) == BootChange::Failed) return 0;
    return 3;
}
