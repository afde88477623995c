// The folder that holds the running program, so an installed program can find
// the files installed beside it wherever the install was unpacked or moved.
//
// Contract: any thread; nothing prints. Linux reads /proc/self/exe, which
// names the file itself with every symbolic link resolved; Windows asks
// GetModuleFileName.
#pragma once

#include <string>

// The absolute path of the executable's folder, without a trailing '/'; ""
// when the system does not say.
std::string executable_folder();
