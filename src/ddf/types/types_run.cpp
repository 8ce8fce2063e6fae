// The modules' destructors are seen here, where every module is complete.
#include "ddf/types/types_run.h"

#include "ddf/types/anims.h"
#include "ddf/types/attacks.h"
#include "ddf/types/colmap.h"
#include "ddf/types/games.h"
#include "ddf/types/language.h"
#include "ddf/types/levels.h"
#include "ddf/types/lines.h"
#include "ddf/types/playlist.h"
#include "ddf/types/sectors.h"
#include "ddf/types/sounds.h"
#include "ddf/types/switches.h"
#include "ddf/types/things.h"
#include "ddf/types/weapons.h"

TypesRun::TypesRun(ConsoleSink& console_sink) : StatesRun(console_sink, *this) {}

TypesRun::~TypesRun() = default;
