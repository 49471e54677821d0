// SPDX-License-Identifier: GPL-3.0-or-later
// The unlock settings file reader: any bytes, no crash; whatever it accepts is a supported
// hash, and the file the command writes for it reads back the same.
#include "unlock/UnlockCode.h"
#include "unlock/UnlockCodeWriter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const ParsedUnlockFile parsed = ParseUnlockFile(content);
    if (parsed.problem != UnlockProblem::None)
        return 0;
    if (!IsSupportedHash(parsed.hash) || content.find(parsed.hash) == std::string_view::npos)
        std::abort();
    if (ParseUnlockFile(UnlockFileContent(parsed.hash)).hash != parsed.hash)
        std::abort();
    return 0;
}
