// Drawing an imported model smaller than the demo would: the demo's loader
// scales every scene to the same bounds (half-extent 512 on its longest
// axis), so a model meant to show at F times its size is scaled by F and
// keeps two vertices that no face uses at the ends of those bounds.
//
// Contract: scene as import_model makes it (one mesh, centred on the origin,
// half-extent 512 in whole units); 0 < factor <= 1 (1 changes nothing).
// Positions and the cameras' eyes and targets are scaled and rounded to
// whole units; normals stay. Pure; any thread.
#pragma once

#include "assets/scene_writer.h"

constexpr double smallest_model_scale = 0.1;

void shrink_model(SceneFile& scene, double factor);
