#pragma once
// A value handed down the view tree (theme, pixel grid, zoom, accent colour ...). A view sees the
// value set on it or on its nearest ancestor, or the key's default. Keys are long-lived objects;
// their address is their identity.

#include <utility>

namespace kep::ui {

template <class T>
class EnvironmentKey {
public:
    explicit EnvironmentKey(T defaultValue) : default_(std::move(defaultValue)) {}
    EnvironmentKey(const EnvironmentKey&) = delete;
    EnvironmentKey& operator=(const EnvironmentKey&) = delete;
    const T& defaultValue() const { return default_; }

private:
    T default_;
};

// Device pixels per point of the root's coordinates; set by the root from its host. 0 until shown.
inline const EnvironmentKey<double> kPixelScaleKey{0.0};

} // namespace kep::ui
