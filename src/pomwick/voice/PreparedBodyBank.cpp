#include "pomwick/voice/PreparedBodyBank.h"
#include "pomwick/voice/PreparedExtendedBodyBank.h"
