#pragma once

#include <functional>
#include <string>

namespace pomwick::tools
{
// How the program reads data that a tool computes while the program is built.
struct CompiledData
{
    std::string symbol;   // the data's assembler name, unique in the program
    std::string element;  // the C++ type the data is read as, e.g. "float"
    std::string function; // e.g. "compiledExtendedBankTables"
    std::string header;   // e.g. "pomwick/voice/CompiledBankTables.h"
    std::string tool;     // the tool that writes it, named in the source
};

// Writes `bytes` to `dataPath` and, to `sourcePath`, a C++ source that compiles them into the program
// as constant data (the assembler includes the file as it is: nothing to parse or convert) and
// defines `std::span<const Element> function() noexcept` in namespace pomwick over them, as the
// header `header` declares it. The source names the bytes' checksum, so that when they change the
// source does too and no compiler cache hands back an object file holding the old ones. False when
// either file cannot be written.
bool writeCompiledData(const CompiledData& data, const std::string& bytes, const std::string& dataPath,
                       const std::string& sourcePath);

// The whole of such a tool: `tool DATA SOURCE` computes the bytes and writes both files. Returns the
// tool's exit code: 0 when written, 1 when a file cannot be written, 2 for other arguments.
int run(int argc, char** argv, const CompiledData& data, const std::function<std::string()>& bytes);
} // namespace pomwick::tools
