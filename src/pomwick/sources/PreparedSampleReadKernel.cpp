#include "pomwick/sources/PreparedSampleReadKernel.h"
