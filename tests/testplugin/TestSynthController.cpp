/*
 * Controller of the test instrument. initialize declares the level parameter. notify checks the
 * processor's hello attribute by attribute and answers with an ack holding how many checks passed.
 * createView hands out an editor only after all four passed. The view reports user gestures
 * through editLevel, setComponentState copies a saved level into the parameter, and MIDI CC 7 maps
 * to the level.
 */
#include "TestSynthController.h"

#include <cstring>
#include <string_view>

#include "TestSynthIds.h"
#include "TestSynthState.h"
#include "TestSynthView.h"
#include "vst3/support/RangeParameter.h"
#include "vst3/support/StreamIO.h"

namespace kep {

using namespace vst3;

FUnknown* TestSynthController::create(void*) { return (new TestSynthController)->unknown(); }

FUnknown* TestSynthController::findInterface(const FUID& iid) {
    // IMidiMapping comes from the slot member; every other interface is looked up by the base
    // class.
    if (iid == IMidiMapping::iid) return &midiMapping_;
    return EditControllerEx1::findInterface(iid);
}

tresult TestSynthController::initialize(FUnknown* context) {
    if (tresult result = EditControllerEx1::initialize(context); result != kResultOk) return result;
    addUnit(new Unit("Synth", kSynthUnitId));
    // Plain range 0 to 100 %, default kDefaultLevel * 100 = 50.
    parameters.addParameter(new RangeParameter("Level", kLevelId, "%", 0, 100, kDefaultLevel * 100, 0, kCanAutomate,
                                               kSynthUnitId, "Lvl"));
    return kResultOk;
}

tresult TestSynthController::notify(IMessage* message) {
    if (message == nullptr) return kInvalidArgument;
    const char* id = message->getMessageID();
    // Any message other than the hello goes to the base class.
    if (id == nullptr || std::string_view(id) != "KepTestHello") return EditControllerEx1::notify(message);
    IAttributeList* attributes = message->getAttributes();
    if (attributes == nullptr) return kResultOk;
    // Every kind of attribute is read back, through whatever list the host made.
    int64 checks = 0;
    int64 magic = 0;
    if (attributes->getInt("magic", magic) == kResultOk && magic == kStateMagic) ++checks;
    double level = -1;
    if (attributes->getFloat("level", level) == kResultOk && level >= 0 && level <= 1) ++checks;
    char16_t name[32] = {};
    // The name must fit in 32 UTF-16 units; sizeof name passes 64 bytes.
    if (attributes->getString("name", name, sizeof name) == kResultOk && std::u16string_view(name) == u"Kep Test Synth") {
        ++checks;
    }
    const void* data = nullptr;
    uint32 size = 0;
    const uint8_t expected[4] = {1, 2, 3, 4};
    if (attributes->getBinary("bytes", data, size) == kResultOk && size == 4 && std::memcmp(data, expected, 4) == 0) {
        ++checks;
    }
    // Each hello re-evaluates the flag, so a later hello that fails one check withdraws the
    // editor.
    helloReceived_ = checks == 4;
    IPtr<IMessage> ack = allocateMessage();
    if (ack) {
        ack->setMessageID("KepTestAck");
        // The count (0 to 4) tells the other side how many attributes came through intact.
        if (IAttributeList* list = ack->getAttributes()) list->setInt("checks", checks);
        sendMessage(ack.get());
    }
    return kResultOk;
}

tresult TestSynthController::setComponentState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    std::vector<uint8_t> bytes;
    // A failed read, or a block TestSynthState::read rejects, leaves the parameter as it was.
    if (readToEnd(state, bytes, 1 << 20).result != kResultOk) return kResultFalse;
    std::optional<TestSynthState> parsed = TestSynthState::read(bytes);
    if (!parsed) return kResultFalse;
    setParamNormalized(kLevelId, parsed->level);
    return kResultOk;
}

IPlugView* TestSynthController::createView(const char* name) {
    if (name == nullptr || std::string_view(name) != "editor" || !helloReceived_) return nullptr;
    return (new TestSynthView(this))->plugView();
}

tresult TestSynthController::getMidiControllerAssignment(int32 busIndex, int16 channel, int16 controller, ParamID* id) {
    if (id == nullptr) return kInvalidArgument;
    // Only bus 0, channels 0 to 15 and controller 7 map. CC 7 on channel 3 gives kLevelId, while
    // CC 1 gives kResultFalse.
    if (busIndex != 0 || channel < 0 || channel >= 16 || controller != 7) return kResultFalse;
    *id = kLevelId;
    return kResultOk;
}

void TestSynthController::editLevel(double normalized) {
    normalized = Parameter::sanitize(normalized);
    // The value is set before performEdit, so a redraw during the gesture shows it. beginEdit and
    // endEdit bracket the change so the host records it as one edit.
    beginEdit(kLevelId);
    setParamNormalized(kLevelId, normalized);
    performEdit(kLevelId, normalized);
    endEdit(kLevelId);
}

} // namespace kep
