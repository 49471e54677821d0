// The unlock settings file reader: any bytes, no crash; whatever it accepts is a supported
// hash, and the file the command writes for it reads back the same.
#include "generate/UnlockCode.h"
#include "generate/UnlockCodeWriter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const auto hash = ParseUnlockFile(content);
    if (!hash)
        return 0;
    if (!IsSupportedHash(*hash) || content.find(*hash) == std::string_view::npos)
        std::abort();
    if (ParseUnlockFile(UnlockFileContent(*hash)) != hash)
        std::abort();
    return 0;
}
