// The bash completion of fixedpoint-tools, made from the command line's
// declarations: the subcommands, each one's options, the choices of an
// option that has them (--layer title|scroller|credits), folders for a
// folder, and files by their endings where an option or argument is a file
// (typed_options.h says how a type names them).
//
// Contract: pure text; the script defines _fixedpoint_tools and registers it
// for the command fixedpoint-tools.
#pragma once

#include <string>
#include <vector>

#include "tools/command_line.h"

// What the completion offers for a value of this type: "dirs", "files" and
// endings ("png") for a path; the choices for a choice; nothing for a number.
struct ValueCompletion {
    std::vector<std::string> paths;
    std::vector<std::string> words;
};
ValueCompletion value_completion(const std::string& type, bool positional);

std::string bash_completion(const ToolsCommandLine& line);
