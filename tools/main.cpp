// fixedpoint-tools: the project's tools, one subcommand each; the command
// line that declares them is tools/command_line.h.
#include "tools/command_line.h"

int main(int argc, char** argv) {
    ToolsCommandLine line = make_tools_command_line();
    return run_tools_command_line(line, argc, argv);
}
