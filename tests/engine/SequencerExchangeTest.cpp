/*
 * Checks that the configuration exchange, the launch exchange and the scene slot give a reader
 * only whole records while other threads keep rewriting them. For each publication, a writer
 * stamps every sampled field of a configuration with one token. consistent() rejects any copy
 * whose fields disagree, so a mix of two publications shows up as a failure. The tests also pin
 * down what a reader gets when nothing new was published: a null pointer, false, or a refused
 * copy.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/SequencerConfigExchange.h"
#include "engine/SequencerLaunchExchange.h"
#include "engine/SequencerSceneSlot.h"

using namespace kep;

namespace {

// A configuration whose every sampled field holds the same token, so a torn copy shows.
void stamp(SequencerConfig& config, int32_t token) {
    // swingPercent is the reference token that consistent() compares every other field against;
    // the launch test also matches launchBeat and trackMask to it.
    config.swingPercent = token;
    config.notePool.fill(token);
    for (SequencerTrackConfig& t : config.tracks) {
        t.gate.fill(token);
        t.ccB.fill(token);
    }
}

// Checks the whole note pool but only the first and last gate step and ccB[31] of each track,
// which is enough to catch a copy that mixes two publications.
bool consistent(const SequencerConfig& config) {
    const int32_t token = config.swingPercent;
    for (const int32_t v : config.notePool)
        if (v != token) return false;
    for (const SequencerTrackConfig& t : config.tracks)
        if (t.gate[0] != token || t.gate[63] != token || t.ccB[31] != token) return false;
    return true;
}

} // namespace

TEST(SequencerExchangeTest, ConfigurationExchangeHandsOverWholeConfigurationsFromManyProducers) {
    auto exchange = std::make_unique<SequencerConfigExchange>();
    // Nothing has been published yet, so take() has nothing to hand over.
    EXPECT_EQ(exchange->take(), nullptr);
    std::atomic<bool> done{false};
    std::vector<std::thread> producers;
    for (int p = 0; p < 2; ++p)
        producers.emplace_back([&, p] {
            auto config = std::make_unique<SequencerConfig>();
            for (int32_t i = 1; !done.load(); ++i) {
                // Producer 0 publishes even tokens from 2 up and producer 1 odd tokens from 3 up,
                // so no two publications share a token.
                stamp(*config, i * 2 + p);
                exchange->publish(*config);
            }
        });
    int taken = 0;
    // Spins until 500 non-null takes; empty polls are not counted.
    for (int i = 0; taken < 500; ++i) {
        if (const SequencerConfig* config = exchange->take()) {
            ++taken;
            ASSERT_TRUE(consistent(*config)) << "torn at take " << taken;
        }
    }
    done = true;
    for (auto& producer : producers) producer.join();
    EXPECT_GT(taken, 0);
    // After the producers stop, the newest publication is the one taken.
    auto last = std::make_unique<SequencerConfig>();
    stamp(*last, 7);
    exchange->publish(*last);
    const SequencerConfig* newest = exchange->take();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->swingPercent, 7);
    // A taken configuration is handed over once, so a second take with no new publication returns
    // null.
    EXPECT_EQ(exchange->take(), nullptr);
}

TEST(SequencerExchangeTest, LaunchExchangeNeverHandsOverATornRecord) {
    auto exchange = std::make_unique<SequencerLaunchExchange>();
    std::atomic<bool> done{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            auto record = std::make_unique<SequencerLaunchRecord>();
            for (int32_t i = 1; !done.load(); ++i) {
                const int32_t token = i * 2 + w;
                stamp(record->configuration, token);
                // launchBeat and trackMask carry the configuration's token, so a record torn
                // between its header and its configuration fails the equality checks below.
                record->launchBeat = token;
                record->trackMask = token;
                record->pending = true;
                exchange->publish(*record);
            }
        });
    auto out = std::make_unique<SequencerLaunchRecord>();
    int64_t lastTaken = -1;
    int taken = 0;
    for (int i = 0; taken < 500; ++i) {
        // The reader's own thread also publishes now and then, as the audio thread does.
        if (i % 97 == 0) {
            // Token 1 never comes from a writer, because their tokens start at 2.
            stamp(out->configuration, 1);
            out->launchBeat = 1;
            out->trackMask = 1;
            exchange->publish(*out);
        }
        if (exchange->take(lastTaken, *out)) {
            ++taken;
            ASSERT_TRUE(consistent(out->configuration));
            ASSERT_EQ(out->launchBeat, out->configuration.swingPercent);
            ASSERT_EQ(out->trackMask, out->configuration.swingPercent);
        }
    }
    done = true;
    for (auto& writer : writers) writer.join();
    EXPECT_GT(taken, 0);
    // Once the writers have stopped, at most one of two back-to-back takes may succeed, so one
    // record is never handed over twice.
    EXPECT_FALSE(exchange->take(lastTaken, *out) && exchange->take(lastTaken, *out));
}

TEST(SequencerExchangeTest, SceneSlotCopiesOnlyWholeRecordsWhileItIsRewritten) {
    auto slot = std::make_unique<SequencerSceneSlot>();
    auto out = std::make_unique<SequencerLaunchRecord>();
    // A slot that was never stored refuses a copy even at its current sequence.
    EXPECT_FALSE(slot->copyIfUnchanged(slot->sequence(), *out)); // never stored
    std::atomic<bool> done{false};
    std::atomic<int> attempts{0};
    std::thread writer([&] {
        auto record = std::make_unique<SequencerLaunchRecord>();
        for (int32_t i = 1; !done.load(); ++i) {
            stamp(record->configuration, i);
            record->trackMask = i;
            record->pending = true;
            // Now and then the scene is emptied, as a document without it does.
            slot->store(i % 5 == 0 ? nullptr : record.get());
            // Every other record stands still for two of the reader's tries, so copies succeed
            // however slowly the reader runs; the others are rewritten under it.
            if (i % 2 == 0) {
                const int seen = attempts.load();
                while (!done.load() && attempts.load() < seen + 2) std::this_thread::yield();
            }
        }
    });
    int copied = 0;
    int refused = 0;
    // The loop ends only after both outcomes have been seen: 500 whole copies and 5 refusals.
    while (copied < 500 || refused < 5) {
        // The sequence is read just before the copy, which leaves the writer a window to store in
        // between; this is the case the checks below guard.
        const bool whole = slot->copyIfUnchanged(slot->sequence(), *out);
        // Counted after every try, whole or refused, so the writer's wait on even records ends
        // after two tries.
        attempts.fetch_add(1);
        if (whole) {
            ++copied;
            ASSERT_TRUE(consistent(out->configuration)) << "torn at copy " << copied;
            ASSERT_EQ(out->trackMask, out->configuration.swingPercent);
            // Tokens divisible by 5 were stored as null, so a copy carrying one would mean an
            // emptied scene handed out data.
            ASSERT_NE(out->trackMask % 5, 0) << "an emptied scene was copied";
        } else {
            ++refused;
        }
    }
    done = true;
    writer.join();
    slot->store(nullptr);
    // After the slot is emptied, a copy at its current sequence is refused.
    EXPECT_FALSE(slot->copyIfUnchanged(slot->sequence(), *out));
}
