#include "boot/program_file.h"

#include <algorithm>
#include <iterator>

#include "boot/boot_transaction.h"
#include "boot/entry_files.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

ProgramData programData;

namespace {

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

ProgramFileState LoadProgramFile(std::string_view fileName, ProgramData& data) {
    auto path = HomeEntryPath(fileName);
    if (!path) return ProgramFileState::Missing;
    auto file = platform::DosFile::Open(*path, platform::FileMode::Read, platform::FileType::Binary);
    if (!file) return ProgramFileState::Missing;
    ProgramBytes bytes{};
    const std::size_t count = file->Read(std::span<char>(reinterpret_cast<char*>(bytes.data()), bytes.size()));
    data = DecodeProgramData(std::span<const std::uint8_t>(bytes.data(), count));
    if (count < PROGRAM_FILE_SIZE) return ProgramFileState::Damaged;
    for (std::size_t field = 0; field < std::size(fields); ++field) {
        const std::uint8_t* text = bytes.data() + field * PROGRAM_FIELD_SIZE;
        const std::uint8_t* end = std::find(text, text + PROGRAM_FIELD_SIZE, 0);
        if (end == text + PROGRAM_FIELD_SIZE) return ProgramFileState::Damaged;
        if (std::any_of(text, end, [](std::uint8_t c) { return c < 0x20 || c == 0x7F; }))
            return ProgramFileState::Damaged;
    }
    if (FieldEmpty(data.programPath)) return ProgramFileState::Damaged;
    return ProgramFileState::Whole;
}

std::string DamagedProgramText(std::string_view fileName) {
    return "The program file " + std::string(fileName) + " is damaged";
}

std::string ProgramPathProblem(std::string_view path) {
    if (path.size() <= PROGRAM_TEXT_LENGTH) return "";
    return "The program's path is longer than " + std::to_string(PROGRAM_TEXT_LENGTH) + " characters";
}

bool WriteProgramFile(std::string_view fileName, const ProgramData& data) {
    auto path = HomeEntryPath(fileName);
    if (!path) return false;
    ProgramBytes bytes = EncodeProgramData(data);
    return platform::ReplaceFile(*path, stored::AsText(bytes), platform::FileType::Binary);
}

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
        ReportError(CannotCreateText("Unable to create program data file"));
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
    DeleteEntryFile(FieldText(record.programFile));
    return true;
}
