// pomwick-make-banks DATA SOURCE: sums the extended wavetable bank with its own summing constructor
// and writes its tables to DATA, with SOURCE compiling them into the program as constant data. Run by
// the build, so that a processor never sums them.

#include "CompiledData.h"
#include "pomwick/voice/PreparedExtendedBodyBank.h"

#include <string>

int main(int argc, char** argv)
{
    return pomwick::tools::run(
        argc, argv,
        {.symbol = "pomwick_extended_bank_tables",
         .element = "float",
         .function = "compiledExtendedBankTables",
         .header = "pomwick/voice/CompiledBankTables.h",
         .tool = "pomwick-make-banks"},
        []
        {
            using pomwick::PreparedExtendedBodyBank;
            const PreparedExtendedBodyBank bank{PreparedExtendedBodyBank::Summed{}};
            constexpr auto tableBytes =
                static_cast<std::size_t>(PreparedExtendedBodyBank::tableSize) * sizeof(float);
            std::string bytes;
            for (int family = 0; family < PreparedExtendedBodyBank::families; ++family)
                for (int level = 0; level < PreparedExtendedBodyBank::levels; ++level)
                    bytes.append(reinterpret_cast<const char*>(bank.table(family, level)), tableBytes);
            return bytes;
        });
}
