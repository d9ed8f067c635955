/*
 * Wraps a byte stream behind its C function table, in both directions. The IBStream struct lets
 * code hold a foreign stream and call read, write, seek and tell; each call looks up the stream's
 * table and passes the stream itself as the first argument. Slot<IBStream, Owner> does the
 * reverse. It exposes an owner's own read, write, seek and tell through a constant table of static
 * thunks, so the owner can be handed to C code as a stream.
 */
#pragma once
// A byte stream of the host or the plug-in (state, presets).

#include "travesty/bstream.h"
#include "vst3/support/FUnknown.h"

namespace kep::vst3 {

struct IBStream : FUnknown {
    static constexpr FUID iid{v3_bstream_iid};
    // The seek modes take the C header's constant values, so a mode passed to seek reaches the
    // table unchanged.
    enum SeekMode : int32 { kIBSeekSet = V3_SEEK_SET, kIBSeekCur = V3_SEEK_CUR, kIBSeekEnd = V3_SEEK_END };
    struct Table : v3_funknown {
        v3_bstream stream;
    };

    tresult read(void* buffer, int32 numBytes, int32* numBytesRead = nullptr) {
        return table<Table>().stream.read(this, buffer, numBytes, numBytesRead);
    }
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten = nullptr) {
        return table<Table>().stream.write(this, buffer, numBytes, numBytesWritten);
    }
    tresult seek(int64 pos, int32 mode, int64* result = nullptr) {
        return table<Table>().stream.seek(this, pos, mode, result);
    }
    tresult tell(int64* pos) { return table<Table>().stream.tell(this, pos); }
};

template <class Owner> class Slot<IBStream, Owner> : public SlotBase<IBStream, Owner> {
    using Base = SlotBase<IBStream, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API read(void* self, void* buffer, int32_t n, int32_t* done) {
        return Base::of(self).read(buffer, n, done);
    }
    static v3_result V3_API write(void* self, void* buffer, int32_t n, int32_t* done) {
        return Base::of(self).write(buffer, n, done);
    }
    static v3_result V3_API seek(void* self, int64_t pos, int32_t mode, int64_t* result) {
        return Base::of(self).seek(pos, mode, result);
    }
    static v3_result V3_API tell(void* self, int64_t* pos) { return Base::of(self).tell(pos); }
    // One compile-time table serves every slot of the same Owner; after the funknown section, the
    // four thunks must follow the field order of v3_bstream.
    static constexpr IBStream::Table kTable{Base::unknownTable, {&read, &write, &seek, &tell}};
};

} // namespace kep::vst3
