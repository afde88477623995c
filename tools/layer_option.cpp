// The --layer option over the layers' own names.
#include "tools/layer_option.h"

#include <utility>
#include <vector>

#include "tools/typed_options.h"

// Builds the values of --layer from the title, scroller and credits layers, asking layer_shape for
// each spelling, so the option follows any change of those names.
CLI::Option* add_layer_option(CLI::App& app, std::optional<LayerName>& layer,
                              const std::string& description) {
    std::vector<std::pair<std::string, std::optional<LayerName>>> choices;
    for (LayerName name : {LayerName::title, LayerName::scroller, LayerName::credits})
        choices.emplace_back(layer_shape(name).name, name);
    return add_choice_option(app, "--layer", layer, std::move(choices), description);
}
