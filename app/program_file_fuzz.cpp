// Any program file: read without overrun, every field a text of at most 69 characters,
// and the run batch built from it has at most four lines of its own.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/fixed_text.h"
#include "app/program_file.h"
#include "app/settings.h"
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
    return 0;
}
