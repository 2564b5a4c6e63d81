#include "pomwick/voice/CuePlayer.h"
