// Any program file: read without overrun, every field a text of at most 69 characters, and
// a file found whole gives a run batch of exactly its commands' lines: one for the program,
// one each for the pre- and post-execution commands that are set, and no other line end or
// control character. Whatever would give more is found damaged, so it is never run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "boot/fixed_text.h"
#include "boot/program_file.h"
#include "boot/settings.h"
#include "platform/dos_fuzz_support.h"

using platform::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::FuzzDrive();
    ResetSettings();
    platform::PutFuzzFile("kolvaran/prog000.kv", data, size);
    ProgramData read;
    Check(ReadProgramFile("prog000.kv", read));
    ProgramData decoded = DecodeProgramData(std::span<const std::uint8_t>(data, size));
    Check(EncodeProgramData(read) == EncodeProgramData(decoded));
    for (const ProgramField* field : {&read.preCommand, &read.options, &read.postCommand, &read.programPath})
        Check(FieldText(*field).size() < PROGRAM_FIELD_SIZE);
    Check(DecodeProgramData(EncodeProgramData(read)).programPath == read.programPath);
    std::string batch = RunBatchText(read);
    Check(batch.size() <= 4 * PROGRAM_FIELD_SIZE + 4);

    ProgramData loaded;
    const ProgramFileState state = LoadProgramFile("prog000.kv", loaded);
    Check(state != ProgramFileState::Missing);
    Check(EncodeProgramData(loaded) == EncodeProgramData(read));
    if (size < PROGRAM_FILE_SIZE) Check(state == ProgramFileState::Damaged);
    if (state == ProgramFileState::Whole) {
        const std::size_t expected =
            1 + (FieldEmpty(read.preCommand) ? 0 : 1) + (FieldEmpty(read.postCommand) ? 0 : 1);
        Check(static_cast<std::size_t>(std::count(batch.begin(), batch.end(), '\n')) == expected);
        Check(std::none_of(batch.begin(), batch.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return (byte < 0x20 && c != '\n') || byte == 0x7F;
        }));
        Check(batch.back() == '\n');
    }
    return 0;
}
