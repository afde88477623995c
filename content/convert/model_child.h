// Running the model library in a child process, so that whatever a damaged or
// hostile file does to it (a crash, an abort, a stack overflow, an endless
// loop, memory without end) ends the child and not the tool.
//
// read_model_in_child forks; the child sets its limits (address space
// `memory_bytes`, processor time a little over `seconds`, killed with its
// parent), runs read_model (model_reader.h) and hands the data back through a
// pipe; the parent waits at most `seconds` of wall time, then kills it. The
// parent writes nothing: it only gets the data or one line saying why not
// (the child's standard error goes nowhere, so that the library's own
// complaints, its assertions, do not break that line):
//   "the model library crashed on this file (signal 11)"
//   "the model library took longer than 20 s on this file"
//   "the model library needed more than 2048 MiB for this file"
// or the library's own refusal.
// Under AddressSanitizer the address-space limit is left off (the sanitizer
// reserves terabytes of address space).
// Threads: call from a process with one thread (fork copies only the caller).
#pragma once

#include <cstdint>
#include <string>

#include "content/convert/model_reader.h"

struct ModelLimits {
    int seconds = 20;
    uint64_t memory_bytes = uint64_t{2} << 30;
};

bool read_model_in_child(const std::string& path, const ModelLimits& limits, ModelData& data,
                         std::string* error);
