// The run object's members are defined by the modules that own them; this
// file sees them all so that it can destroy them.
#include "support/kiln.h"

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/states/states.h"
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
#include "output/output_set.h"

Kiln::Kiln(ConsoleSink& console_sink) : Reporter(console_sink), Heap(static_cast<Reporter&>(*this)) {}

Kiln::~Kiln() = default;
