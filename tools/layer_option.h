// --layer title|scroller|credits, the option raw and png share: the layer by
// its name, exactly as written.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "content/convert/layer_format.h"

CLI::Option* add_layer_option(CLI::App& app, std::optional<LayerName>& layer, const std::string& description);
