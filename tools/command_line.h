// The command line of fixedpoint-tools: every subcommand declared on one
// CLI11 application, the help and usage texts made from those declarations,
// and the run of one call.
//
// A call ends with 0 after its help (--help, -h, help SUBCOMMAND: nothing is
// read or written), with 2 after a wrong call (one line naming what is wrong,
// then the usage line, on standard error; nothing is read or written), and
// otherwise with what the subcommand's run returns. The manual page and the
// bash completion are made from the same declarations (tools/tool_manual.h,
// tools/tool_completion.h), at build time.
//
// Contract: one ToolsCommandLine per call; single-threaded.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "tools/subcommands.h"

struct DeclaredSubcommand {
    CLI::App* app;
    SubcommandRun run;
};

struct ToolsCommandLine {
    std::unique_ptr<CLI::App> app;
    std::vector<DeclaredSubcommand> subcommands;  // in the order of the help, "help" last
    std::shared_ptr<std::string> help_topic = std::make_shared<std::string>();  // help SUBCOMMAND's
};

// Every subcommand, declared.
ToolsCommandLine make_tools_command_line();

// The whole call: parse, then the help, the refusal or the subcommand's run.
int run_tools_command_line(ToolsCommandLine& line, int argc, char** argv);

// "usage: fixedpoint-tools frame [--data DIR] --tick N ..." (no newline).
std::string usage_line(const CLI::App& sub);

// The help of one subcommand, and the program's (its usage lines and every
// subcommand with its one sentence).
std::string subcommand_help(const CLI::App& sub);
std::string program_help(const ToolsCommandLine& line);

// What an option's help says besides its description: its default (none
// for a required option) as "default: X".
std::string option_default_text(const CLI::Option& option);

// Every option and argument a subcommand declares, in order, without --help.
std::vector<const CLI::Option*> declared_options(const CLI::App& sub);
