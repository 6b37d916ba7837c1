#pragma once
// A graph of units: nodes made from component descriptions (their units exist once the graph
// is open), connections from a node's output to another's input (made when the graph is
// initialized), and start, stop and running of its output units.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "audio_unit.hpp"
#include "handle_table.hpp"

namespace core_audio::toolbox {

class Graph {
  public:
    OSStatus open();
    OSStatus addNode(const AudioComponentDescription& description, AUNode& node);
    OSStatus nodeInfo(AUNode node, AudioComponentDescription* description, AudioUnit* unit) const;
    OSStatus connect(AUNode source, UInt32 sourceOutput, AUNode dest, UInt32 destInput);
    OSStatus initialize();
    OSStatus start();
    OSStatus stop();
    bool running() const;

  private:
    struct Node {
        AudioComponentDescription description;
        AudioUnit handle = nullptr;
        std::shared_ptr<Unit> unit;
    };
    struct Connection {
        AUNode source;
        UInt32 sourceOutput;
        AUNode dest;
        UInt32 destInput;
    };
    OSStatus instantiate(Node& node);
    std::vector<std::shared_ptr<Unit>> outputUnits() const;

    mutable std::mutex lock_;
    bool open_ = false;
    bool initialized_ = false;
    AUNode nextNode_ = 1;
    std::map<AUNode, Node> nodes_;
    std::vector<Connection> connections_;
};

HandleTable<Graph, AUGraph>& graphs();

}  // namespace core_audio::toolbox
