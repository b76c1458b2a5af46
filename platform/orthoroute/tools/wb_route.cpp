// wb_route: routes the connectors of a layout file with the diagram's router settings and prints one route per
// connector, "x,y x,y ...", in the order of the file; with --svg FILE it also draws the layout and its routes.
//
//     wb_route [--svg FILE] LAYOUT
//
// Exit status: 0 routed, 1 wrong command line, 2 the layout or the picture could not be read or written.

#include "Layout.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: wb_route [--svg FILE] LAYOUT\n";
    return 1;
}

/// Writes the picture beside its place and renames it there, so a failed write leaves no half file.
bool savePicture(const std::string& path, const orthoroute::tools::Layout& layout,
                 const std::vector<orthoroute::Polygon>& routes, double buffer) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        orthoroute::tools::writeSvg(out, layout, routes, buffer);
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string svg;
    std::string input;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "--svg") {
            if (++k == argc)
                return usage();
            svg = argv[k];
        } else if (!argument.empty() && argument[0] == '-') {
            return usage();
        } else if (input.empty()) {
            input = argument;
        } else {
            return usage();
        }
    }
    if (input.empty())
        return usage();
    try {
        const orthoroute::tools::Layout layout = orthoroute::tools::readLayoutFile(input);
        const std::vector<orthoroute::Polygon> routes = orthoroute::tools::routeLayout(layout);
        for (const orthoroute::Polygon& route : routes)
            std::cout << orthoroute::tools::formatRoute(route) << '\n';
        if (!svg.empty()) {
            double buffer = 4.0;
            for (const auto& [parameter, value] : layout.parameters)
                if (parameter == orthoroute::shapeBufferDistance)
                    buffer = value;
            if (!savePicture(svg, layout, routes, buffer)) {
                std::cerr << "wb_route: " << svg << ": cannot be written\n";
                return 2;
            }
        }
    } catch (const orthoroute::tools::LayoutError& e) {
        std::cerr << "wb_route: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
