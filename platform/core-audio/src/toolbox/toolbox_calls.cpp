// The audio unit and graph calls of the C interface. A status injected for a call (with the
// property or parameter ID as its selector) is answered in place of the call's work; set-up
// calls are written to the call log, the calls of every slice (render, parameters) are not.

#include <fmt/format.h>

#include "au_graph.hpp"
#include "components.hpp"
#include "core_audio/audio_toolbox.h"
#include "hal_system.hpp"

using core_audio::HalSystem;
using core_audio::toolbox::Graph;
using core_audio::toolbox::graphs;
using core_audio::toolbox::Unit;
using core_audio::toolbox::units;

namespace {

// Runs one call against the object behind a handle. The status starts as kAudio_ParamError and
// stays so when the table does not know the handle; otherwise it is the injected status or
// whatever the work returns. The work runs at most once, and not at all in the first two cases.
template <class Table, class Handle, class Work>
OSStatus onObject(Table& table, const char* call, Handle handle, UInt32 selector, bool logged,
                  Work work) {
    HalSystem& system = HalSystem::shared();
    OSStatus status = kAudio_ParamError;
    // Asked before the table, so an injected status is answered even for an unknown handle, and
    // the object is left untouched.
    if (auto injected = system.injections.find(call, selector)) {
        status = *injected;
    } else if (auto object = table.find(handle)) {
        status = work(*object);
    }
    // Written after the work so that the line carries the final status. A successful AUGraphStart
    // on a handle whose key prints as 3 gives "AUGraphStart 3 0: 0".
    if (logged)
        system.calls.append(
            fmt::format("{} {} {}: {}", call, Table::key(handle), selector, status));
    return status;
}

// Callers pass __func__ from the exported function itself; inside their lambdas it would name the
// lambda's operator instead, and neither injections nor log lines would match the call.
template <class Work>
OSStatus onUnit(const char* call, AudioUnit unit, UInt32 selector, Work work, bool logged = true) {
    return onObject(units(), call, unit, selector, logged, work);
}

// Graph calls have no property or parameter to tell apart, so their selector is 0 and they are
// logged each time.
template <class Work>
OSStatus onGraph(const char* call, AUGraph graph, Work work) {
    return onObject(graphs(), call, graph, 0, true, work);
}

}  // namespace

extern "C" {

// Neither injected nor logged: the search result goes straight back, and a null description finds
// nothing.
AudioComponent AudioComponentFindNext(AudioComponent inComponent,
                                      const AudioComponentDescription* inDesc) {
    if (!inDesc) return nullptr;
    return core_audio::toolbox::findComponent(inComponent, *inDesc);
}

// There is no handle to look up yet, so this keeps onObject's order by hand: injection first, then
// the work, then the log. outInstance is written only on success; a null outInstance or a
// component that yields no unit leaves kAudio_ParamError.
OSStatus AudioComponentInstanceNew(AudioComponent inComponent,
                                   AudioComponentInstance* outInstance) {
    HalSystem& system = HalSystem::shared();
    OSStatus status = kAudio_ParamError;
    if (auto injected = system.injections.find(__func__, 0)) {
        status = *injected;
    } else if (outInstance) {
        // The table takes over the unit, and the caller gets only the handle that add returns.
        if (auto unit = core_audio::toolbox::newUnit(inComponent)) {
            *outInstance = units().add(std::move(unit));
            status = 0;
        }
    }
    system.calls.append(
        fmt::format("{} {}: {}", __func__, reinterpret_cast<std::uintptr_t>(inComponent), status));
    return status;
}

OSStatus AudioUnitInitialize(AudioUnit inUnit) {
    return onUnit(__func__, inUnit, 0, [](Unit& unit) { return unit.initialize(); });
}

// The selector is the property ID alone. Scope and element are in neither the injection lookup nor
// the log line, so reading one property on two scopes logs the same text apart from the status.
OSStatus AudioUnitGetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, void* outData, UInt32* ioDataSize) {
    return onUnit(__func__, inUnit, inID, [&](Unit& unit) {
        return unit.getProperty(inID, inScope, inElement, outData, ioDataSize);
    });
}

OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void* inData, UInt32 inDataSize) {
    return onUnit(__func__, inUnit, inID, [&](Unit& unit) {
        return unit.setProperty(inID, inScope, inElement, inData, inDataSize);
    });
}

// The false at the end keeps this out of the log; an injection for the parameter ID still applies.
OSStatus AudioUnitGetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue* outValue) {
    return onUnit(
        __func__, inUnit, inID,
        [&](Unit& unit) { return unit.getParameter(inID, inScope, inElement, outValue); }, false);
}

// The unnamed last argument, the buffer offset in frames, is not handed to the unit.
OSStatus AudioUnitSetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue inValue,
                               UInt32) {
    return onUnit(
        __func__, inUnit, inID,
        [&](Unit& unit) { return unit.setParameter(inID, inScope, inElement, inValue); }, false);
}

OSStatus AudioUnitRender(AudioUnit inUnit, AudioUnitRenderActionFlags* ioActionFlags,
                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                         UInt32 inNumberFrames, AudioBufferList* ioData) {
    return onUnit(
        __func__, inUnit, 0,
        [&](Unit& unit) {
            // Both are dereferenced for the unit's reference parameters, so they must not be null;
            // the flags go on as a pointer. OSStatus{} gives both returns of the lambda the same
            // type, which its deduced return type requires.
            if (!inTimeStamp || !ioData) return OSStatus{kAudio_ParamError};
            return unit.render(ioActionFlags, *inTimeStamp, inOutputBusNumber, inNumberFrames,
                               *ioData);
        },
        false);
}

// The unit's own type decides what starting means, since start is virtual; for IoUnit it sets the
// IO procedure going on the device.
OSStatus AudioOutputUnitStart(AudioUnit ci) {
    return onUnit(__func__, ci, 0, [](Unit& unit) { return unit.start(); });
}

OSStatus AudioOutputUnitStop(AudioUnit ci) {
    return onUnit(__func__, ci, 0, [](Unit& unit) { return unit.stop(); });
}

// Like AudioComponentInstanceNew, this has no handle to look up. Its log line holds just the name
// and status, as in "NewAUGraph: 0".
OSStatus NewAUGraph(AUGraph* outGraph) {
    HalSystem& system = HalSystem::shared();
    OSStatus status = kAudio_ParamError;
    if (auto injected = system.injections.find(__func__, 0)) {
        status = *injected;
    } else if (outGraph) {
        *outGraph = graphs().add(std::make_shared<Graph>());
        status = 0;
    }
    system.calls.append(fmt::format("{}: {}", __func__, status));
    return status;
}

OSStatus AUGraphOpen(AUGraph inGraph) {
    return onGraph(__func__, inGraph, [](Graph& graph) { return graph.open(); });
}

OSStatus AUGraphAddNode(AUGraph inGraph, const AudioComponentDescription* inDescription,
                        AUNode* outNode) {
    return onGraph(__func__, inGraph, [&](Graph& graph) {
        // Checked inside the work, so an injected status or an unknown graph handle is answered
        // before a null argument is noticed.
        if (!inDescription || !outNode) return OSStatus{kAudio_ParamError};
        return graph.addNode(*inDescription, *outNode);
    });
}

OSStatus AUGraphNodeInfo(AUGraph inGraph, AUNode inNode, AudioComponentDescription* outDescription,
                         AudioUnit* outAudioUnit) {
    return onGraph(__func__, inGraph, [&](Graph& graph) {
        // Both out pointers go on as given; the graph decides what a null one means.
        return graph.nodeInfo(inNode, outDescription, outAudioUnit);
    });
}

OSStatus AUGraphConnectNodeInput(AUGraph inGraph, AUNode inSourceNode, UInt32 inSourceOutputNumber,
                                 AUNode inDestNode, UInt32 inDestInputNumber) {
    return onGraph(__func__, inGraph, [&](Graph& graph) {
        return graph.connect(inSourceNode, inSourceOutputNumber, inDestNode, inDestInputNumber);
    });
}

OSStatus AUGraphInitialize(AUGraph inGraph) {
    return onGraph(__func__, inGraph, [](Graph& graph) { return graph.initialize(); });
}

OSStatus AUGraphStart(AUGraph inGraph) {
    return onGraph(__func__, inGraph, [](Graph& graph) { return graph.start(); });
}

OSStatus AUGraphStop(AUGraph inGraph) {
    return onGraph(__func__, inGraph, [](Graph& graph) { return graph.stop(); });
}

// Logged like the other graph calls, so a client that polls it adds a line per poll.
OSStatus AUGraphIsRunning(AUGraph inGraph, Boolean* outIsRunning) {
    return onGraph(__func__, inGraph, [&](Graph& graph) {
        if (!outIsRunning) return OSStatus{kAudio_ParamError};
        *outIsRunning = graph.running();
        return OSStatus{0};
    });
}

}  // extern "C"
