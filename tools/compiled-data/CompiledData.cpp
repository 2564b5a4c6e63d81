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

// Every `name` in `text` replaced by `value` (the names are marked @NAME@, which no value holds).
void replace(std::string& text, const std::string& name, const std::string& value)
{
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
}

std::string source(const CompiledData& data, const std::string& bytes, const std::string& dataPath)
{
    std::string text = R"(// Written by @TOOL@: do not edit. @SIZE@ bytes, FNV-1a @SUM@.

#include "@HEADER@"

#include <span>

asm(".section .rodata.@SYMBOL@,\"a\",@progbits\n"
    ".balign 4096\n"
    ".globl @SYMBOL@\n"
    ".hidden @SYMBOL@\n"
    ".type @SYMBOL@, @object\n"
    "@SYMBOL@:\n"
    ".incbin \"@PATH@\"\n"
    ".size @SYMBOL@, . - @SYMBOL@\n"
    ".previous\n");

extern "C" __attribute__((visibility("hidden"))) const @ELEMENT@ @SYMBOL@[];

namespace pomwick
{
std::span<const @ELEMENT@> @FUNCTION@() noexcept
{
    return {@SYMBOL@, @SIZE@ / sizeof(@ELEMENT@)};
}
} // namespace pomwick
)";
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(checksum(bytes)));
    replace(text, "@TOOL@", data.tool);
    replace(text, "@SIZE@", std::to_string(bytes.size()));
    replace(text, "@SUM@", sum);
    replace(text, "@HEADER@", data.header);
    replace(text, "@SYMBOL@", data.symbol);
    replace(text, "@PATH@", dataPath);
    replace(text, "@ELEMENT@", data.element);
    replace(text, "@FUNCTION@", data.function);
    return text;
}
} // namespace

bool writeCompiledData(const CompiledData& data, const std::string& bytes, const std::string& dataPath,
                       const std::string& sourcePath)
{
    std::ofstream file(dataPath, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    std::ofstream out(sourcePath, std::ios::trunc);
    out << source(data, bytes, dataPath);
    out.close();
    return file.good() && out.good();
}

int run(int argc, char** argv, const CompiledData& data, const std::function<std::string()>& bytes)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s DATA SOURCE\n", data.tool.c_str());
        return 2;
    }
    if (!writeCompiledData(data, bytes(), argv[1], argv[2]))
    {
        std::fprintf(stderr, "%s: cannot write %s or %s\n", data.tool.c_str(), argv[1], argv[2]);
        return 1;
    }
    return 0;
}
} // namespace pomwick::tools
