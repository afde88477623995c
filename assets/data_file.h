// Opening a data file for reading, without waiting on what is not a file.
//
// Contract: open_data_file() gives a stream opened "rb", or null. Where the
// system has FIFOs, the file is opened without blocking (a FIFO that no one
// writes would hold a plain open for ever), and anything but a regular file
// (a folder, a FIFO, a device) is refused before a byte is read: null with
// *not_regular true. Null with *not_regular false: the file cannot be opened.
// Any thread.
#pragma once

#include <cstdio>

std::FILE* open_data_file(const char* path, bool* not_regular);
