// pomwick-make-banks TABLES SOURCE: sums the extended wavetable bank with its own summing
// constructor, writes its tables' bytes to TABLES and, to SOURCE, a C++ source that compiles them
// into the program as constant data. Run by the build, so that a processor never sums them.
//
// The source names the bytes' checksum: when the tables change, so does the source, and no compiler
// cache hands back an object file holding the old ones.

#include "pomwick/voice/PreparedExtendedBodyBank.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// FNV-1a, 64 bits.
std::uint64_t checksum(const unsigned char* bytes, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

std::string source(const std::string& tablesPath, std::uint64_t sum, std::size_t bytes)
{
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum));
    return "// Written by pomwick-make-banks: do not edit.\n"
           "// The extended wavetable bank's tables, " +
           std::to_string(bytes) + " bytes, FNV-1a " + hex +
           ".\n\n"
           "#include \"pomwick/voice/CompiledBankTables.h\"\n"
           "#include \"pomwick/voice/PreparedExtendedBodyBank.h\"\n\n"
           "#include <cstddef>\n\n"
           "asm(\".section .rodata.pomwick_extended_bank,\\\"a\\\",@progbits\\n\"\n"
           "    \".balign 4096\\n\"\n"
           "    \".globl pomwick_extended_bank_tables\\n\"\n"
           "    \".hidden pomwick_extended_bank_tables\\n\"\n"
           "    \".type pomwick_extended_bank_tables, @object\\n\"\n"
           "    \"pomwick_extended_bank_tables:\\n\"\n"
           "    \".incbin \\\"" +
           tablesPath +
           "\\\"\\n\"\n"
           "    \".size pomwick_extended_bank_tables, . - pomwick_extended_bank_tables\\n\"\n"
           "    \".previous\\n\");\n\n"
           "extern \"C\" __attribute__((visibility(\"hidden\"))) const float pomwick_extended_bank_tables[];\n\n"
           "namespace pomwick\n"
           "{\n"
           "static_assert(std::size_t{PreparedExtendedBodyBank::families} * PreparedExtendedBodyBank::levels *\n"
           "                      PreparedExtendedBodyBank::tableSize * sizeof(float) ==\n"
           "                  " +
           std::to_string(bytes) +
           ",\n"
           "              \"the compiled tables are not the bank's size: build again\");\n\n"
           "const float* compiledExtendedBankTables() noexcept\n"
           "{\n"
           "    return pomwick_extended_bank_tables;\n"
           "}\n"
           "} // namespace pomwick\n";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: pomwick-make-banks TABLES SOURCE\n");
        return 2;
    }
    using pomwick::PreparedExtendedBodyBank;
    const PreparedExtendedBodyBank bank{PreparedExtendedBodyBank::Summed{}};
    constexpr auto tableBytes = static_cast<std::size_t>(PreparedExtendedBodyBank::tableSize) * sizeof(float);

    std::string bytes;
    bytes.reserve(std::size_t{PreparedExtendedBodyBank::families} * PreparedExtendedBodyBank::levels * tableBytes);
    for (int family = 0; family < PreparedExtendedBodyBank::families; ++family)
        for (int level = 0; level < PreparedExtendedBodyBank::levels; ++level)
            bytes.append(reinterpret_cast<const char*>(bank.table(family, level)), tableBytes);

    std::ofstream tables(argv[1], std::ios::binary | std::ios::trunc);
    tables.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    tables.close();
    const auto sum = checksum(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::ofstream out(argv[2], std::ios::trunc);
    out << source(argv[1], sum, bytes.size());
    out.close();
    if (!tables || !out)
    {
        std::fprintf(stderr, "pomwick-make-banks: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
