/*
 * Creates the default track and gives bounds-checked access to its patterns. Padding tops a
 * shorter pattern list up to eight default patterns.
 */
#include "Shared/Sequencer/Track.h"

#include "Shared/Sequencer/Skin.h"
#include "platform/Uuid.h"

namespace kep {

Track Track::makeDefault()
{
    Track track;
    track.id = platform::newUuidString();
    // Takes the default skin's accent for position 0.
    track.accentColorHex = Skin::defaultTrackAccentHex(0);
    track.patterns.assign(kPatternCount, Pattern::makeDefault());
    return track;
}

const Pattern* Track::patternAt(int64_t index) const
{
    // The unsigned cast is reached only after the negative test, so the size comparison is exact.
    if (index < 0 || static_cast<uint64_t>(index) >= patterns.size())
        return nullptr;
    return &patterns[static_cast<size_t>(index)];
}

Pattern* Track::patternAt(int64_t index)
{
    if (index < 0 || static_cast<uint64_t>(index) >= patterns.size())
        return nullptr;
    return &patterns[static_cast<size_t>(index)];
}

void Track::padPatterns()
{
    if (patterns.size() < kPatternCount)
        patterns.resize(kPatternCount, Pattern::makeDefault());
}

} // namespace kep
