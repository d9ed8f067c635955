#pragma once
// The plug-in's processor as a host calls it, with the sampler window's holder opened on its engine
// over a private storage folder and a manual clock, Kit 1's project (the demo state) at hand and a
// copy the processor refuses, and what the processor plays when notes are struck.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "BridgeTestSupport.h"
#include "engine/Engine.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "Shared/SampleStore/SampleStore.h"
#include "tests/support/ProcessorStrikes.h"
#include "tests/support/TestPaths.h"
#include "tools/demo-state/DemoState.h"
#include "vst3/KepSampleProcessor.h"
#include "vst3/KepVst3EngineHookTable.h"
#include "vst3/support/HostProcessData.h"
#include "vst3/support/MemoryStream.h"

namespace kep::testing {

class ProcessorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_ = demo::makeDemoState(std::filesystem::path(test::buildDir()) / "resources-staging" / "Presets" / "Drums" /
                                   "Kit 1.json");
    }
    void TearDown() override { close(); }

    // A new processor in place of the old, its window closed first.
    void restart() {
        close();
        processor_ = vst3::IPtr<vst3::KepSampleProcessor>::adopt(new vst3::KepSampleProcessor);
    }
    vst3::tresult setState(const std::vector<uint8_t>& bytes) {
        auto stream = vst3::IPtr<vst3::MemoryStream>::adopt(new vst3::MemoryStream(bytes));
        return processor_->setState(stream->stream());
    }
    std::vector<uint8_t> getState() {
        auto stream = vst3::IPtr<vst3::MemoryStream>::adopt(new vst3::MemoryStream);
        EXPECT_EQ(processor_->getState(stream->stream()), vst3::kResultOk);
        return stream->bytes();
    }
    SampleStore& open() {
        holder_ = vst3::KepVst3EditorHolder::create(vst3::buildEngineHooks(&processor_->engine()), loop_, &defaults_);
        holder_->start(nullptr);
        loop_.runPending();
        return holder_->store();
    }
    void close() {
        if (holder_) holder_->invalidate();
        holder_.reset();
    }
    void tick() { loop_.advance(vst3::KepVst3EditorHolder::kPollInterval); }
    // Kit 1's project with the start of its blob written over: a state the processor refuses.
    std::vector<uint8_t> refusedKit() const {
        std::vector<uint8_t> damaged = kit_;
        std::fill(damaged.begin() + 12, damaged.begin() + 40, 'x');
        return damaged;
    }

    ScopedStorage storage_;
    platform::ManualRunLoop loop_;
    platform::UserDefaults defaults_{std::filesystem::path()};
    vst3::IPtr<vst3::KepSampleProcessor> processor_ = vst3::IPtr<vst3::KepSampleProcessor>::adopt(new vst3::KepSampleProcessor);
    std::shared_ptr<vst3::KepVst3EditorHolder> holder_;
    std::vector<uint8_t> kit_;
};

} // namespace kep::testing
