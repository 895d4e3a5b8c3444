#pragma once

#include <string>
#include <string_view>

namespace ui {

// The file the program was started by, whose folder holds the party file, in the system's own
// bytes: a folder whose name is not valid UTF-8 stays that folder, where a text would replace
// the bytes it cannot read. A first argument that names a path stands for itself, made absolute
// but not resolved: a link to the installed executable placed in a party's folder makes that
// folder the program's own. A bare name (found through the search path) or no first argument
// gives the running executable's file.
std::string fileNameStartedBy(std::string_view firstArgument);
// The same for this run, from the arguments the application object was given; the program
// passes its own first argument to fileNameStartedBy instead, as the application object keeps
// only its text.
std::string startedFileName();

} // namespace ui
