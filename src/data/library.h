#pragma once

#include "data/app_database.h"

namespace mirl {

// What a closure on the library worker receives: the open library database. It lives on the
// worker thread and is valid only during the call; a restore replaces it.
struct Library
{
    AppDatabase &database;
};

} // namespace mirl
