// Storing a received register with an arbitrary register map, address, bus
// ID, status and data field, as a noisy line or a wrong module may deliver.
// Besides what the sanitizers watch: nothing is stored for a status other
// than 0 or a data field of the wrong length, and the file name keeps its
// 20 characters.
//
// Input: map, address (2 bytes), bus ID (2 bytes), status, then the data field.
#include "model/register_map.h"
#include "model/register_values.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::QuietSink quiet;
    if (size < 6)
        return 0;
    const int map = data[0] % 10 == 9 ? int(kv::UnknownModuleMap) : data[0] % 10;
    kv::SetRegMap(kv::RegAdd, map);
    const int address = qint16(data[1] | data[2] << 8);
    const int id = qint16(data[3] | data[4] << 8);
    const int status = data[5] % 4 == 0 ? 0 : data[5];
    const QByteArray field(reinterpret_cast<const char*>(data + 6), qsizetype(size - 6));

    const bool nothingStored = kv::UpdateRegValue(address, field, id, status);
    if (status != 0 || field.size() != 8)
        fuzz::check(nothingStored, "a refused reply stores nothing");
    fuzz::check(kv::RegVal.File_Text.isEmpty() || kv::RegVal.File_Text.size() == 20,
                "the file name keeps its length", kv::RegVal.File_Text);
    return 0;
}
