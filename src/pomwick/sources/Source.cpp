#include "pomwick/sources/Source.h"

namespace pomwick
{
void prepareSource(Source&) {}
} // namespace pomwick
