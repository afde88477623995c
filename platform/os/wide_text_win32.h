// Paths and texts at the Windows boundary: the program keeps UTF-8 in
// std::string, the system takes and gives UTF-16.
//
// Contract: pure conversions, any thread. Invalid input converts to "" (a
// path that no call will find), never to a truncated one.
#pragma once

#include <string>

std::wstring wide_text(const std::string& utf8);
std::string utf8_text(const std::wstring& wide);
// The system's message for a GetLastError() code, without the trailing line
// break: "The specified module could not be found. (error 126)".
std::string system_error_text(unsigned long code);
