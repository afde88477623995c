// The manual page fixedpoint-tools(1), made from the command line's
// declarations: every subcommand with its usage line, description, options
// (each with its default and range or choices) and what it writes.
//
// Contract: pure text; the template holds the page's fixed parts and the
// markers @PROJECT_VERSION@ and @FP_TOOLS_SUBCOMMANDS@.
#pragma once

#include <string>

#include "tools/command_line.h"

// Roff text: backslashes and hyphens escaped, a line never taken as a request.
std::string roff_text(const std::string& text);

std::string tool_manual(const ToolsCommandLine& line, const std::string& page_template,
                        const std::string& version);
