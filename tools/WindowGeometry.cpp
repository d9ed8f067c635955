/*
 * Reads window sizes from the X server itself: readWindowGeometry asks for the host window's
 * geometry, then its list of children, and sizes the first child; text formats the result for the
 * log.
 */
#include "tools/WindowGeometry.h"

#include <cstdlib>

#include "tools/HostError.h"

namespace kep {

namespace {

std::optional<std::pair<int, int>> sizeOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    // A null reply means the request failed, as when the window no longer exists; the caller
    // decides whether that is an error.
    if (reply == nullptr) return std::nullopt;
    const std::pair<int, int> size{reply->width, reply->height};
    std::free(reply);
    return size;
}

} // namespace

std::string WindowGeometry::text() const {
    std::string line = "the window is " + std::to_string(width) + "x" + std::to_string(height);
    if (!child) return line + ", no plug-in window";
    return line + ", the plug-in's window " + std::to_string(child->first) + "x" + std::to_string(child->second);
}

WindowGeometry readWindowGeometry(xcb_connection_t* connection, xcb_window_t window) {
    const auto size = sizeOf(connection, window);
    if (!size) throw HostError("cannot read the geometry: the editor window is gone");
    WindowGeometry geometry;
    geometry.width = size->first;
    geometry.height = size->second;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    // X lists children bottom to top in stacking order, so this is the lowest; with no child or no
    // reply, child stays empty.
    if (tree != nullptr && xcb_query_tree_children_length(tree) > 0) {
        geometry.child = sizeOf(connection, xcb_query_tree_children(tree)[0]);
    }
    std::free(tree);
    return geometry;
}

} // namespace kep
