/*
 * Keeps nodes and their connections and drives the units behind them in stages. Opening makes a
 * unit for each node, initializing wires the recorded connections and initializes the units, and
 * starting needs an initialized graph. Start, stop and running act on the output units alone; the
 * other units are pulled through their connections. The graph's lock guards the maps and stage
 * flags but is released before output units are started, stopped or asked whether they run.
 */
#include "au_graph.hpp"

#include <algorithm>

#include "components.hpp"

namespace core_audio::toolbox {

HandleTable<Graph, AUGraph>& graphs() {
    static auto* table = new HandleTable<Graph, AUGraph>;  // outlives every IO thread
    return *table;
}

// Called with lock_ held. The unit is shared between the node and the units() table, whose key
// becomes the node's public handle.
OSStatus Graph::instantiate(Node& node) {
    const AudioComponent component = findComponent(nullptr, node.description);
    if (!component) return kAUGraphErr_NodeNotFound;
    node.unit = newUnit(component);
    node.handle = units().add(node.unit);
    return 0;
}

OSStatus Graph::open() {
    std::lock_guard hold(lock_);
    if (open_) return 0;
    for (auto& [id, node] : nodes_)
        if (OSStatus s = instantiate(node)) return s;
    open_ = true;
    return 0;
}

OSStatus Graph::addNode(const AudioComponentDescription& description, AUNode& node) {
    std::lock_guard hold(lock_);
    if (!findComponent(nullptr, description)) return kAUGraphErr_NodeNotFound;
    Node made{description, nullptr, nullptr};
    // On an open graph the unit is made at once, because open() does nothing a second time.
    if (open_)
        if (OSStatus s = instantiate(made)) return s;
    // The id is taken after everything that can fail, so a refused node uses none up; ids start at
    // 1.
    node = nextNode_++;
    nodes_.emplace(node, std::move(made));
    return 0;
}

OSStatus Graph::nodeInfo(AUNode node, AudioComponentDescription* description,
                         AudioUnit* unit) const {
    std::lock_guard hold(lock_);
    const auto found = nodes_.find(node);
    if (found == nodes_.end()) return kAUGraphErr_NodeNotFound;
    // Filled in before the check for an open graph, so a caller that asks for both gets the
    // description even when the unit is refused.
    if (description) *description = found->second.description;
    if (unit) {
        if (!open_) return kAUGraphErr_CannotDoInCurrentContext;
        *unit = found->second.handle;
    }
    return 0;
}

OSStatus Graph::connect(AUNode source, UInt32 sourceOutput, AUNode dest, UInt32 destInput) {
    std::lock_guard hold(lock_);
    if (!nodes_.contains(source) || !nodes_.contains(dest)) return kAUGraphErr_NodeNotFound;
    // Element 0 is the one input a unit here pulls.
    if (source == dest || destInput != 0 || sourceOutput != 0) return kAUGraphErr_InvalidConnection;
    // An input takes one connection at most, while one source may feed several nodes.
    const bool taken = std::any_of(
        connections_.begin(), connections_.end(),
        [&](const Connection& c) { return c.dest == dest && c.destInput == destInput; });
    if (taken) return kAUGraphErr_InvalidConnection;
    connections_.push_back({source, sourceOutput, dest, destInput});
    // Before initialization the connection is just recorded, and initialize() wires it.
    if (initialized_) nodes_.at(dest).unit->connectInput(nodes_.at(source).unit, sourceOutput);
    return 0;
}

OSStatus Graph::initialize() {
    std::lock_guard hold(lock_);
    if (!open_) return kAUGraphErr_CannotDoInCurrentContext;
    if (initialized_) return 0;
    for (const Connection& c : connections_)
        nodes_.at(c.dest).unit->connectInput(nodes_.at(c.source).unit, c.sourceOutput);
    for (auto& [id, node] : nodes_)
        if (OSStatus s = node.unit->initialize()) return s;
    initialized_ = true;
    return 0;
}

// Takes no lock itself, so callers hold lock_. The shared pointers it returns keep the units alive
// after the caller lets go.
std::vector<std::shared_ptr<Unit>> Graph::outputUnits() const {
    std::vector<std::shared_ptr<Unit>> outputs;
    for (const auto& [id, node] : nodes_)
        if (node.unit && node.description.componentType == kAudioUnitType_Output)
            outputs.push_back(node.unit);
    return outputs;
}

OSStatus Graph::start() {
    std::unique_lock hold(lock_);
    if (!initialized_) return kAUGraphErr_CannotDoInCurrentContext;
    const auto outputs = outputUnits();
    // Starting a unit reaches into its device, so the lock is dropped first and other graph calls
    // need not wait for that.
    hold.unlock();
    if (outputs.empty()) return kAUGraphErr_OutputNodeErr;
    for (const auto& unit : outputs)
        if (OSStatus s = unit->start()) return s;
    return 0;
}

OSStatus Graph::stop() {
    std::unique_lock hold(lock_);
    const auto outputs = outputUnits();
    hold.unlock();
    for (const auto& unit : outputs)
        if (OSStatus s = unit->stop()) return s;
    return 0;
}

bool Graph::running() const {
    std::unique_lock hold(lock_);
    const auto outputs = outputUnits();
    hold.unlock();
    return std::any_of(outputs.begin(), outputs.end(),
                       [](const auto& unit) { return unit->running(); });
}

}  // namespace core_audio::toolbox
