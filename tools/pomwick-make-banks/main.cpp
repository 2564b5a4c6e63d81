// pomwick-make-banks TABLES SOURCE: sums the extended wavetable bank with its own summing
// constructor and writes its tables to TABLES, with SOURCE compiling them into the program as
// constant data. Run by the build, so that a processor never sums them.

#include "CompiledData.h"
#include "pomwick/voice/PreparedExtendedBodyBank.h"

#include <cstdio>
#include <string>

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

    pomwick::tools::CompiledData data;
    data.bytes.reserve(std::size_t{PreparedExtendedBodyBank::families} * PreparedExtendedBodyBank::levels *
                       tableBytes);
    for (int family = 0; family < PreparedExtendedBodyBank::families; ++family)
        for (int level = 0; level < PreparedExtendedBodyBank::levels; ++level)
            data.bytes.append(reinterpret_cast<const char*>(bank.table(family, level)), tableBytes);
    data.symbol = "pomwick_extended_bank_tables";
    data.element = "float";
    data.function = "compiledExtendedBankTables";
    data.header = "pomwick/voice/CompiledBankTables.h";
    data.tool = "pomwick-make-banks";
    if (!pomwick::tools::writeCompiledData(data, argv[1], argv[2]))
    {
        std::fprintf(stderr, "pomwick-make-banks: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
