#include "pomwick/voice/CharacterCue.h"
