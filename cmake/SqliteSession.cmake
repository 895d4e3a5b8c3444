# The history of steps records the master's changes with SQLite's session extension, which
# needs the pre-update hook: the library the build finds must have both.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)
cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_LIBRARIES SQLite::SQLite3)
set(CMAKE_REQUIRED_DEFINITIONS -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_PREUPDATE_HOOK)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([[
#include <sqlite3.h>
int main()
{
    sqlite3_session* session = nullptr;
    sqlite3_preupdate_hook(nullptr, nullptr, nullptr);
    sqlite3session_create(nullptr, "main", &session);
    return sqlite3changeset_invert(0, nullptr, nullptr, nullptr) +
           sqlite3changeset_apply(nullptr, 0, nullptr, nullptr, nullptr, nullptr);
}
]] TAVRIX_SQLITE_HAS_SESSION)
cmake_pop_check_state()
if(NOT TAVRIX_SQLITE_HAS_SESSION)
    message(FATAL_ERROR
        "The SQLite library found (${SQLite3_LIBRARIES}, version ${SQLite3_VERSION}) lacks the "
        "session extension or the pre-update hook, with which Tavrix records the steps the master "
        "can undo. Install an SQLite built with SQLITE_ENABLE_SESSION and "
        "SQLITE_ENABLE_PREUPDATE_HOOK (Debian's libsqlite3-dev has both), or point "
        "SQLite3_INCLUDE_DIR and SQLite3_LIBRARY at one.")
endif()
