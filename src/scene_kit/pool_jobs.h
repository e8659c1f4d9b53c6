#pragma once

// The pool jobs live with the platform layer, where the colour filter shares its rows through them too; the
// scene folders reach them through this name as well.
#include "platform/pool_jobs.h"
