/*
 * Exercises the host-side VST3 objects that plug-in tests drive instances with: event lists,
 * parameter changes, the memory stream and the helpers that read and write whole buffers through
 * it, the host application's messages and attribute lists, the connection proxy, and the process
 * data with its buses and context. Each test goes through the ABI interfaces or views over them,
 * as a plug-in would, and the fixture fails any test that leaves FObjects alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "vst3/support/ConnectionProxy.h"
#include "vst3/support/HostApplication.h"
#include "vst3/support/HostAttributeList.h"
#include "vst3/support/HostEventList.h"
#include "vst3/support/HostMessage.h"
#include "vst3/support/HostParameterChanges.h"
#include "vst3/support/HostProcessData.h"
#include "vst3/support/MemoryStream.h"
#include "vst3/support/ProcessData.h"
#include "vst3/support/StreamIO.h"

using namespace kep::vst3;

namespace {

// A connection point of the plug-in's kind, to see what a proxy delivers.
class RecordingPoint final : public FObject {
public:
    IConnectionPoint* point() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override {
        if (iid == IConnectionPoint::iid) return &slot_;
        return FObject::findInterface(iid);
    }
    tresult connect(IConnectionPoint*) { return kResultOk; }
    tresult disconnect(IConnectionPoint*) { return kResultOk; }
    // A message without an id is recorded as an empty string; lastValue changes only when the
    // message carries an int "value".
    tresult notify(IMessage* message) {
        ids.push_back(message->getMessageID() ? message->getMessageID() : "");
        int64 value = 0;
        if (message->getAttributes()->getInt("value", value) == kResultOk) lastValue = value;
        return kResultOk;
    }
    std::vector<std::string> ids;
    int64 lastValue = 0;

private:
    // Built with this, the slot passes the proxy's calls to the members above, which is how the
    // proxy test sees them in ids and lastValue.
    Slot<IConnectionPoint, RecordingPoint> slot_{this};
};

class HostObjects : public ::testing::Test {
protected:
    // The count is taken at the start rather than assumed zero, so objects alive before the test
    // do not count against it.
    void SetUp() override { baseline_ = FObject::liveObjects(); }
    void TearDown() override { EXPECT_EQ(FObject::liveObjects(), baseline_) << "objects leaked"; }

private:
    int64 baseline_ = 0;
};

} // namespace

TEST_F(HostObjects, EventListHandsOutEventsThroughTheAbi) {
    auto list = IPtr<HostEventList>::adopt(new HostEventList(4));
    list->addNoteOn(10, 0, 69, 0.5f);
    list->addNoteOff(200, 0, 69);
    EventListView view(list->eventList());
    ASSERT_EQ(view.count(), 2);
    Event e{};
    ASSERT_TRUE(view.get(0, e));
    EXPECT_EQ(e.type, kNoteOnEvent);
    EXPECT_EQ(e.sample_offset, 10);
    EXPECT_EQ(e.note_on.pitch, 69);
    EXPECT_FLOAT_EQ(e.note_on.velocity, 0.5f);
    ASSERT_TRUE(view.get(1, e));
    EXPECT_EQ(e.type, kNoteOffEvent);
    // An index past the last event or below zero reads nothing.
    EXPECT_FALSE(view.get(2, e));
    EXPECT_FALSE(view.get(-1, e));

    // A processor adding output events may fill the reserve, never grow it.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(list->eventList()->addEvent(e), kResultOk);
    // Four reserved: the host's two and two from addEvent fill them, so the fifth is refused with
    // kOutOfMemory instead of growing the list.
    EXPECT_EQ(list->eventList()->addEvent(e), kOutOfMemory);
    EXPECT_FALSE(EventListView(static_cast<IEventList*>(nullptr)).valid());
}

TEST_F(HostObjects, ParameterChangesKeepQueueOrderAndSortPoints) {
    auto changes = IPtr<HostParameterChanges>::adopt(new HostParameterChanges(2));
    changes->addPoint(200000, 64, 1.0);
    changes->addPoint(100005, 32, 0.25);
    changes->addPoint(200000, 0, 0.0);
    // The queue for 200000 ends as (0, 0.0) then (64, 0.5): points sort by offset whatever the
    // order added, and 0.5 replaces 1.0 at offset 64, leaving two points.
    changes->addPoint(200000, 64, 0.5);  // same offset: replaces

    ParameterChangesView view(changes->parameterChanges());
    ASSERT_EQ(view.count(), 2);
    ParamValueQueueView scene = view.queue(0);
    EXPECT_EQ(scene.parameterId(), 200000u);
    ASSERT_EQ(scene.pointCount(), 2);
    int32 offset = -1;
    double value = -1;
    ASSERT_TRUE(scene.point(0, offset, value));
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(value, 0.0);
    ASSERT_TRUE(scene.point(1, offset, value));
    EXPECT_EQ(offset, 64);
    EXPECT_EQ(value, 0.5);
    EXPECT_FALSE(scene.point(2, offset, value));
    // Queues keep the order their ids first came in, so 100005 is second though it is the smaller
    // id.
    EXPECT_EQ(view.queue(1).parameterId(), 100005u);
    EXPECT_FALSE(view.queue(2).valid());

    // A processor may add output changes into queues made up front, and no more.
    changes->clear();
    EXPECT_EQ(view.count(), 0);
    int32 index = -1;
    IParamValueQueue* q = changes->parameterChanges()->addParameterData(7, index);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(changes->parameterChanges()->addParameterData(7, index), q);
    EXPECT_NE(changes->parameterChanges()->addParameterData(8, index), nullptr);
    // Ids 7 and 8 took both queues the constructor made, so a third id gets nullptr.
    EXPECT_EQ(changes->parameterChanges()->addParameterData(9, index), nullptr);
}

TEST_F(HostObjects, MemoryStreamReadsWritesAndSeeks) {
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream);
    IBStream* s = stream->stream();
    char text[] = "hello world";
    int32 n = 0;
    ASSERT_EQ(s->write(text, 11, &n), kResultOk);
    EXPECT_EQ(n, 11);
    int64 pos = -1;
    ASSERT_EQ(s->seek(6, IBStream::kIBSeekSet, &pos), kResultOk);
    EXPECT_EQ(pos, 6);
    char back[16] = {};
    // From position 6 only five bytes remain; back is zero-filled, so they read as the string
    // world.
    ASSERT_EQ(s->read(back, 16, &n), kResultOk);
    EXPECT_EQ(n, 5);
    EXPECT_STREQ(back, "world");
    // At the end a read still succeeds, handing over zero bytes; the end is not an error.
    ASSERT_EQ(s->read(back, 16, &n), kResultOk);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(s->seek(-1, IBStream::kIBSeekSet, &pos), kResultFalse);
    // Five back from the end of eleven bytes is position 6.
    ASSERT_EQ(s->seek(-5, IBStream::kIBSeekEnd, &pos), kResultOk);
    EXPECT_EQ(pos, 6);
    ASSERT_EQ(s->tell(&pos), kResultOk);
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(s->read(back, -1, &n), kInvalidArgument);
}

TEST_F(HostObjects, StreamHelpersLoopOverShortCallsAndReportStalls) {
    std::vector<uint8> payload(10000);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8>(i * 7);

    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream);
    // At most 333 bytes a call: 10000 bytes take 30 full calls and one of 10, which writeAll must
    // loop through.
    stream->setChunkLimit(333);
    ASSERT_EQ(writeAll(stream->stream(), payload.data(), payload.size()), kResultOk);
    EXPECT_EQ(stream->bytes(), payload);

    stream->rewind();
    std::vector<uint8> back;
    // told is the length the stream reported, received what its reads handed over; both are 10000
    // here.
    const StreamReading whole = readToEnd(stream->stream(), back, 1 << 20);
    ASSERT_EQ(whole.result, kResultOk);
    EXPECT_EQ(back, payload);
    EXPECT_EQ(whole.received, payload.size());
    EXPECT_EQ(whole.told, payload.size());
    EXPECT_FALSE(whole.endedEarly());

    stream->rewind();
    std::vector<uint8> exact(payload.size());
    ASSERT_EQ(readExactly(stream->stream(), exact.data(), exact.size()), kResultOk);
    EXPECT_EQ(exact, payload);
    size_t got = 0;
    uint8 one = 0;
    // The earlier readExactly left the stream at its end, so one more byte fails and got stays
    // zero.
    EXPECT_EQ(readExactly(stream->stream(), &one, 1, &got), kResultFalse);  // at the end already
    EXPECT_EQ(got, 0u);

    stream->rewind();
    // A stream one byte over the limit fails and leaves back empty rather than holding a part.
    EXPECT_EQ(readToEnd(stream->stream(), back, payload.size() - 1).result, kResultFalse);
    EXPECT_TRUE(back.empty());

    // Megabytes, read from where the stream stands, however few bytes each call hands out.
    std::vector<uint8> large((size_t{5} << 19) + 3);
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8>(i * 13 + (i >> 12));
    auto big = IPtr<MemoryStream>::adopt(new MemoryStream(large));
    for (const std::optional<int32> perCall : {std::optional<int32>{}, std::optional<int32>{4093}}) {
        big->setChunkLimit(perCall);
        ASSERT_EQ(big->stream()->seek(1000, IBStream::kIBSeekSet, nullptr), kResultOk);
        // Reading starts at 1000, where the seek left the stream, so back holds the last 2620443
        // bytes.
        ASSERT_EQ(readToEnd(big->stream(), back, 1 << 22).result, kResultOk);
        EXPECT_TRUE(back == std::vector<uint8>(large.begin() + 1000, large.end()));
        // The same bytes handed over in pieces, none of them kept by the reader.
        ASSERT_EQ(big->stream()->seek(1000, IBStream::kIBSeekSet, nullptr), kResultOk);
        std::vector<uint8> pieces;
        size_t largest = 0;
        const auto take = [&](std::span<const uint8> piece) {
            largest = std::max(largest, piece.size());
            pieces.insert(pieces.end(), piece.begin(), piece.end());
        };
        ASSERT_EQ(readInPieces(big->stream(), 1 << 22, take).result, kResultOk);
        EXPECT_TRUE(pieces == back);
        // Even with no limit a call, no piece handed to take is larger than 64 KiB.
        EXPECT_LE(largest, size_t{1} << 16);
        ASSERT_EQ(big->stream()->seek(0, IBStream::kIBSeekSet, nullptr), kResultOk);
        // From the start the stream holds one byte more than the limit, so readInPieces fails.
        EXPECT_EQ(readInPieces(big->stream(), large.size() - 1, [](std::span<const uint8>) {}).result, kResultFalse);
    }

    // A stream that accepts only part of the bytes: the write must fail, not look done.
    auto full = IPtr<MemoryStream>::adopt(new MemoryStream);
    // The stream takes 4096 of the 10000 bytes and refuses the rest; writeAll reports failure and
    // the 4096 stay written.
    full->setSizeLimit(4096);
    EXPECT_NE(writeAll(full->stream(), payload.data(), payload.size()), kResultOk);
    EXPECT_EQ(full->bytes().size(), 4096u);
    EXPECT_EQ(writeAll(nullptr, payload.data(), 1), kInvalidArgument);
}

// Streams as hosts hand them over: a read may say kResultFalse beside the bytes it hands over
// (every short one, or the last), a stream may not seek or tell, or tell more than it hands over.
// Every byte that comes counts, both readers get the same bytes, and a stream that told its length
// and handed over fewer shows as ended early.
TEST_F(HostObjects, StreamHelpersCountEveryByteAReadHandsOverWhateverItSays) {
    // 132306 bytes, over two 64 KiB pieces, so readInPieces must hand over at least three.
    std::vector<uint8> payload((size_t{2} << 16) + 1234);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8>(i * 11 + (i >> 9));
    struct Row {
        const char* label;
        std::optional<int32> perRead;
        tresult shortRead;
        std::optional<tresult> seekRefusal;
        size_t extra;                  // bytes held beyond the payload, never handed over
        std::optional<size_t> stopAt;  // reads hand over nothing from here
    };
    const Row rows[] = {
        {"plain", {}, kResultOk, {}, 0, {}},
        {"kResultFalse on every short read", {}, kResultFalse, {}, 0, {}},
        {"333 a read, each saying kResultFalse", 333, kResultFalse, {}, 0, {}},
        {"one byte a read", 1, kResultOk, {}, 0, {}},
        {"no seek or tell", {}, kResultFalse, kNotImplemented, 0, {}},
        {"told more than it hands over", 4093, kResultFalse, {}, 700, {}},
        {"broke off", {}, kResultFalse, {}, 0, 70000},
        {"broke off without telling", 4093, kResultFalse, kResultFalse, 0, 70000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<uint8> held = payload;
        // The extra 0xAB bytes lie past the readable end: the stream counts them in the length it
        // tells but never hands them over.
        held.resize(payload.size() + row.extra, 0xAB);
        auto streamOf = [&] {
            auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(held));
            stream->setChunkLimit(row.perRead);
            stream->setShortReadResult(row.shortRead);
            stream->setSeekRefusal(row.seekRefusal);
            stream->setReadableEnd(row.stopAt ? *row.stopAt : payload.size());
            return stream;
        };
        // The bytes a reader can get: 70000 for the rows that break off, the whole payload for the
        // rest.
        const size_t came = row.stopAt ? *row.stopAt : payload.size();
        const std::vector<uint8> expected(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(came));
        std::vector<uint8> kept;
        const StreamReading whole = readToEnd(streamOf()->stream(), kept, 1 << 20);
        std::vector<uint8> handed;
        const auto take = [&](std::span<const uint8> piece) { handed.insert(handed.end(), piece.begin(), piece.end()); };
        const StreamReading pieces = readInPieces(streamOf()->stream(), 1 << 20, take);
        // Every row reads successfully, even those that break off: the shortfall shows in
        // endedEarly, not in the result.
        EXPECT_EQ(whole.result, kResultOk);
        EXPECT_TRUE(kept == expected) << kept.size() << " bytes of " << expected.size();
        EXPECT_EQ(whole.received, expected.size());
        // In the row told 700 more, told is 133006 while received is 132306.
        EXPECT_EQ(whole.told, row.seekRefusal ? std::nullopt : std::optional<uint64>(held.size()));
        // True for the told-more and broke-off rows, false for broke off without telling, since
        // that stream told no length.
        EXPECT_EQ(whole.endedEarly(), !row.seekRefusal && expected.size() < held.size());
        EXPECT_EQ(pieces.result, whole.result);
        EXPECT_TRUE(handed == kept);
        EXPECT_EQ(pieces.received, whole.received);
        EXPECT_EQ(pieces.told, whole.told);
    }
    // readExactly counts the bytes of a read that says kResultFalse too.
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(payload));
    stream->setShortReadResult(kResultFalse);
    // Each read hands over at most 1000 bytes and says kResultFalse; readExactly still counts
    // every byte, 5000 in five reads.
    stream->setChunkLimit(1000);
    std::vector<uint8> exact(5000);
    size_t got = 0;
    EXPECT_EQ(readExactly(stream->stream(), exact.data(), exact.size(), &got), kResultOk);
    EXPECT_EQ(got, exact.size());
    EXPECT_TRUE(std::equal(exact.begin(), exact.end(), payload.begin()));
}

TEST_F(HostObjects, HostApplicationMakesMessagesAndAttributeLists) {
    auto host = IPtr<HostApplication>::adopt(new HostApplication("test host"));
    IHostApplication* app = host->hostApplication();
    String128 name;
    ASSERT_EQ(app->getName(name), kResultOk);

    void* raw = nullptr;
    // Class id and interface id are both IMessage; raw receives a message whose reference the
    // adopt below takes over.
    ASSERT_EQ(app->createInstance(IMessage::iid.data(), IMessage::iid.data(), &raw), kResultOk);
    auto message = IPtr<IMessage>::adopt(static_cast<IMessage*>(raw));
    EXPECT_EQ(message->getMessageID(), nullptr);
    message->setMessageID("KepEngineHooks");
    EXPECT_STREQ(message->getMessageID(), "KepEngineHooks");

    IAttributeList* attributes = message->getAttributes();
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->setInt("enginePtr", int64(0x7FFF12345678)), kResultOk);
    EXPECT_EQ(attributes->setFloat("rate", 48000.5), kResultOk);
    EXPECT_EQ(attributes->setString("name", u"Slot 1"), kResultOk);
    const uint8 blob[3] = {1, 2, 3};
    EXPECT_EQ(attributes->setBinary("blob", blob, 3), kResultOk);

    int64 i = 0;
    double f = 0;
    EXPECT_EQ(attributes->getInt("enginePtr", i), kResultOk);
    EXPECT_EQ(i, 0x7FFF12345678);
    // rate was set as a float, and getInt does not convert it.
    EXPECT_EQ(attributes->getInt("rate", i), kResultFalse) << "kinds are kept apart";
    EXPECT_EQ(attributes->getInt("missing", i), kResultFalse);
    EXPECT_EQ(attributes->getFloat("rate", f), kResultOk);
    EXPECT_EQ(f, 48000.5);
    char16_t text[4];
    // The size is in bytes: 8 bytes hold four char16_t, so Slot 1 is cut to three characters and a
    // terminator.
    EXPECT_EQ(attributes->getString("name", text, sizeof text), kResultOk);
    EXPECT_EQ(std::u16string(text), u"Slo");  // cut to the buffer, terminated
    const void* data = nullptr;
    uint32 size = 0;
    EXPECT_EQ(attributes->getBinary("blob", data, size), kResultOk);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(data, blob, 3), 0);

    ASSERT_EQ(app->createInstance(IAttributeList::iid.data(), IAttributeList::iid.data(), &raw), kResultOk);
    // The list is released at once, as the adopting temporary is destroyed, so the leak check
    // still passes.
    IPtr<IAttributeList>::adopt(static_cast<IAttributeList*>(raw));
    // The host does not make streams: kResultFalse, and raw is set to null.
    EXPECT_EQ(app->createInstance(IBStream::iid.data(), IBStream::iid.data(), &raw), kResultFalse);
    EXPECT_EQ(raw, nullptr);
    // Asked for an interface the message does not have.
    EXPECT_EQ(app->createInstance(IMessage::iid.data(), IBStream::iid.data(), &raw), kResultFalse);
}

TEST_F(HostObjects, ProxyForwardsMessagesUntilDisconnected) {
    auto receiver = IPtr<RecordingPoint>::adopt(new RecordingPoint);
    auto proxy = IPtr<ConnectionProxy>::adopt(new ConnectionProxy);
    std::vector<std::string> seen;
    proxy->setObserver([&](IMessage* m) { seen.emplace_back(m->getMessageID()); });

    auto message = IPtr<HostMessage>::adopt(new HostMessage);
    message->setMessageID("Hello");
    message->attributes().setInt("value", 42);

    IConnectionPoint* p = proxy->connectionPoint();
    EXPECT_EQ(p->notify(message->message()), kResultFalse) << "not connected yet";
    ASSERT_EQ(p->connect(receiver->point()), kResultOk);
    EXPECT_EQ(p->connect(receiver->point()), kResultFalse);
    EXPECT_EQ(receiver->refCount(), 2u);
    ASSERT_EQ(p->notify(message->message()), kResultOk);
    EXPECT_EQ(receiver->ids, std::vector<std::string>{"Hello"});
    EXPECT_EQ(receiver->lastValue, 42);
    EXPECT_EQ(seen, std::vector<std::string>{"Hello"});
    EXPECT_EQ(proxy->forwardedCount(), 1);
    EXPECT_EQ(p->notify(nullptr), kInvalidArgument);

    EXPECT_EQ(p->disconnect(nullptr), kInvalidArgument);
    // Disconnecting drops the proxy's reference, back to the adopt's one, and later messages are
    // refused.
    ASSERT_EQ(p->disconnect(receiver->point()), kResultOk);
    EXPECT_EQ(receiver->refCount(), 1u);
    EXPECT_EQ(p->notify(message->message()), kResultFalse);
}

TEST_F(HostObjects, QueryInterfaceFollowsTheRules) {
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream);
    FUnknown* unknown = stream->stream();
    // obj starts non-null so the test can see a failed query set it to nullptr.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(unknown->queryInterface(IMessage::iid.data(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(unknown->queryInterface(nullptr, &obj), kInvalidArgument);
    EXPECT_EQ(unknown->queryInterface(IBStream::iid.data(), nullptr), kInvalidArgument);
    // Asking for FUnknown again gives the same pointer and adds a reference, making two.
    auto again = queryAs<FUnknown>(unknown);
    EXPECT_EQ(again.get(), unknown) << "identity";
    EXPECT_EQ(stream->refCount(), 2u);
    again.reset();
    // With the query's reference gone, a release by hand reaches zero and destroys the stream;
    // take makes the IPtr let go so it is not released twice.
    EXPECT_EQ(stream->release(), 0u);
    stream.take();
}

TEST_F(HostObjects, ProcessDataBuffersAndContext) {
    // One input bus of two channels, output buses of two and one, at most 64 frames a block, at
    // 48000 Hz.
    HostProcessData process({2}, {2, 1}, 64, 48000);
    ProcessData& data = process.data();
    EXPECT_EQ(data.num_input_buses, 1);
    EXPECT_EQ(data.num_output_buses, 2);
    EXPECT_EQ(outputBus(data, 1)->num_channels, 1);
    EXPECT_EQ(outputBus(data, 2), nullptr);
    EXPECT_EQ(inputBus(data, 0)->channel_buffers_32[1], process.channel(kInput, 0, 1));
    process.channel(kOutput, 0, 0)[3] = 1.0f;
    process.inputEvents().addNoteOn(0, 0, 60, 1.0f);
    process.inputChanges().addPoint(5, 0, 1.0);
    process.beginBlock(1000);
    EXPECT_EQ(data.nframes, 64) << "clamped to the maximum";
    // beginBlock clears the outputs: the 1.0 written before reads 0.
    EXPECT_EQ(process.channel(kOutput, 0, 0)[3], 0.0f);
    // Events and changes queued before beginBlock are seen during the block; endBlock empties
    // them.
    EXPECT_EQ(inputEvents(data).count(), 1);
    EXPECT_EQ(inputParameterChanges(data).count(), 1);
    process.endBlock();
    EXPECT_EQ(inputEvents(data).count(), 0);
    EXPECT_EQ(inputParameterChanges(data).count(), 0);
    const ProcessContext* ctx = processContext(data);
    ASSERT_NE(ctx, nullptr);
    // After one 64-frame block the project time is 64 samples, and 64 / 48000 * 2 quarters, two
    // quarters a second.
    EXPECT_EQ(ctx->project_time_in_samples, 64);
    EXPECT_DOUBLE_EQ(ctx->project_time_quarters, 64.0 / 48000 * 2);
    process.setPlaying(false);
    process.beginBlock(64);
    process.endBlock();
    // Stopped, the project time holds at 64 while the continuous time counts on to 128.
    EXPECT_EQ(ctx->project_time_in_samples, 64);
    EXPECT_EQ(ctx->continuous_time_in_samples, 128);
    process.setContextPresent(false);
    EXPECT_EQ(processContext(data), nullptr);
}
