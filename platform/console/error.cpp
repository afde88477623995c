// Error values and the thrown DynamicError; each form of the console shows
// them its own way (error_report.cpp).
#include <string>
#include <utility>

#include "platform/console/ptc.h"

namespace ptc {

Error::Error(std::string message) : text_(std::move(message)) {}

const std::string& Error::message() const { return text_; }

DynamicError::DynamicError(const Error& error) : error_(error) {}

const Error& DynamicError::error() const { return error_; }

}  // namespace ptc
