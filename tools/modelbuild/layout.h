// Scenes described as cells: axis-aligned rectangles in x and z, each with a floor height, a
// ceiling height (none in the open) and textures. Cells of one layer that touch get the walls
// between their floors and between their ceilings; a cell's side that touches no cell of its
// layer is closed by a wall from floor to ceiling when the cell has a ceiling. Layers are
// independent storeys of one model.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/modelbuild/model.h"

namespace modelbuild {

constexpr double kOpenSky = 1e9;

struct Cell {
    double x0 = 0, x1 = 0, z0 = 0, z1 = 0;  // x0 < x1, z0 < z1
    double floor = 0;
    double ceiling = kOpenSky;
    std::string floorTexture, ceilingTexture, sideTexture;
    int layer = 0;
};

struct Rect {
    double x0, x1, z0, z1;
};

// How a texture is laid on a surface: world units per texture width, or stretched once over it.
using TextureScale = std::function<std::pair<double, bool>(const std::string&)>;

class Layout {
public:
    void add(const Cell& c) { cells_.push_back(c); }
    // Covers the part of the rectangle that no cell of the template's layer covers yet, and no
    // hole, with cells like the template.
    void fill(const Rect& r, const Cell& pattern, const std::vector<Rect>& holes = {});
    // Writes the cells' floors, ceilings and walls into the model. With a backing depth, every
    // face also gets a copy that far behind it, reaching past the hollow corners it forms with
    // its neighbours (for closed rooms, whose every pixel must be painted).
    void emit(Model& model, const TextureScale& scale, double backing = 0) const;
    const std::vector<Cell>& cells() const { return cells_; }

private:
    std::vector<Cell> cells_;
};

}  // namespace modelbuild
