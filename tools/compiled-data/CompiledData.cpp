#include "CompiledData.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace pomwick::tools
{
namespace
{
// FNV-1a, 64 bits.
std::uint64_t checksum(const std::string& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

std::string source(const CompiledData& data, const std::string& dataPath)
{
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(checksum(data.bytes)));
    const std::string& s = data.symbol;
    return "// Written by " + data.tool + ": do not edit. " + std::to_string(data.bytes.size()) +
           " bytes, FNV-1a " + sum + ".\n\n#include \"" + data.header +
           "\"\n\n#include <span>\n\n"
           "asm(\".section .rodata." + s + ",\\\"a\\\",@progbits\\n\"\n"
           "    \".balign 4096\\n\"\n"
           "    \".globl " + s + "\\n\"\n"
           "    \".hidden " + s + "\\n\"\n"
           "    \".type " + s + ", @object\\n\"\n"
           "    \"" + s + ":\\n\"\n"
           "    \".incbin \\\"" + dataPath + "\\\"\\n\"\n"
           "    \".size " + s + ", . - " + s + "\\n\"\n"
           "    \".previous\\n\");\n\n"
           "extern \"C\" __attribute__((visibility(\"hidden\"))) const " + data.element + " " + s +
           "[];\n\nnamespace pomwick\n{\nstd::span<const " + data.element + "> " + data.function +
           "() noexcept\n{\n    return {" + s + ", " + std::to_string(data.bytes.size()) + " / sizeof(" +
           data.element + ")};\n}\n} // namespace pomwick\n";
}
} // namespace

bool writeCompiledData(const CompiledData& data, const std::string& dataPath, const std::string& sourcePath)
{
    std::ofstream bytes(dataPath, std::ios::binary | std::ios::trunc);
    bytes.write(data.bytes.data(), static_cast<std::streamsize>(data.bytes.size()));
    bytes.close();
    std::ofstream out(sourcePath, std::ios::trunc);
    out << source(data, dataPath);
    out.close();
    return bytes.good() && out.good();
}
} // namespace pomwick::tools
