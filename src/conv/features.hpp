// kestrin-conv's GeoJSON output: each converted point a Feature, its
// properties the input's own (a table's columns, a line's free text, a
// GeoJSON feature's properties) and then the results, named as the CSV
// header names them. The text is the file layer's (kestrin/geojson.hpp);
// here, which properties, and how the converter's CSV fields become
// values: a field that is a number is one (the leading zeros of a UTM
// metre taken off), any other a string. With --contour the geometry is the
// cell's outline, a Polygon, and the WKT field is not repeated.
#pragma once

#include "conv/options.hpp"
#include "kestrin/geojson.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace conv {

/// Calls `each(name)` for every name of a CSV header line (no quotes in it).
template <typename Each>
void for_each_name(std::string_view names, Each each) {
    while (!names.empty()) {
        const std::size_t comma = std::min(names.find(','), names.size());
        each(names.substr(0, comma));
        names.remove_prefix(std::min(comma + 1, names.size()));
    }
}

/// Whether `name` is one of the names of the CSV header line `names`.
bool among(std::string_view names, std::string_view name);

class Features {
public:
    explicit Features(const Options& options) : outline_(options.outline) {}

    /// The Feature of one converted point at (latitude, longitude),
    /// degrees: `own` properties first (those named like a result left
    /// out), then `fields`, the converter's CSV fields, named by `names`.
    /// Its text, valid until the next call.
    std::string_view feature(double latitude, double longitude, std::span<const kestrin::geojson::Property> own,
                             std::string_view names, std::string_view fields);

private:
    bool outline_;
    std::string text_;
    std::vector<kestrin::geojson::Property> properties_;
    std::vector<kestrin::geojson::Vertex> ring_;
};

}  // namespace conv
